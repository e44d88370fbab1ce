// Whether a slot file is a whole, sound game save: the size the game writes,
// not zeros only, every field the game reads inside the range the game
// writes it in, and, when its check file lies beside it, the very bytes the
// check lists. A slot that is not is shown as damaged, is never continued
// and is kept aside under another name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What is wrong with a save image of `size` bytes, or "" when it is sound
// (its check file is not read here).
std::string save_image_fault(const uint8_t* img, uint64_t size);
// What the file of a slot is: none, a sound save, one that is not (kept
// aside, never continued), or one that cannot be read at all (a folder in
// its place, a file the user may not read), which is neither loaded nor
// kept aside: its bytes may be sound.
enum class SlotState { kEmpty, kSound, kDamaged, kUnreadable };
struct SlotRead {
  SlotState state = SlotState::kEmpty;
  std::string path;  // the file's full path (host text)
  std::string why;   // what is wrong, for the run log
  int error = 0;     // kUnreadable: the errno (EISDIR for a folder)
};
// Reads the file of `slot` into `buf` (kGameflagSize bytes, zeroed first;
// zero again unless it was read) and checks it. A missing file reads as
// kEmpty with the buffer zero, as the game loads a missing slot.
SlotRead save_slot_read(int32_t slot, uint8_t* buf);
// Why a slot of kUnreadable cannot be read, as the player is told (game
// text: "アクセスが拒否されました。").
std::string save_unreadable_reason(const SlotRead& r);
// The same check without keeping the bytes: false for a damaged or an
// unreadable slot.
bool save_slot_sound(int32_t slot);
// Keeps the damaged file of `slot` aside once, logs it and returns the name
// it is kept under ("" when it could not be kept).
std::string save_slot_keep(int32_t slot);
