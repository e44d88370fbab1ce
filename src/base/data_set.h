// The archives of the game's own data set, as the data builder writes them
// into the boot list. The start names any of them that the list lacks, so a
// list cut short is not taken for a whole one.
#pragma once

inline constexpr const char* kBootListFile = "QM_BOOT.DAT";
inline constexpr const char* kArchivePictures = "QM_CG.DAT";
inline constexpr const char* kArchiveData = "QM_DATA.DAT";
inline constexpr const char* kArchiveSounds = "QM_SE.DAT";
inline constexpr const char* kArchiveUi = "QM_UI.DAT";
inline constexpr const char* kArchivePortraits = "QM_CHR.DAT";
inline constexpr const char* kArchiveVoices = "QM_VOICE.DAT";
inline constexpr const char* kDataSetArchives[] = {kArchivePictures, kArchiveData,      kArchiveSounds,
                                                   kArchiveUi,       kArchivePortraits, kArchiveVoices};
