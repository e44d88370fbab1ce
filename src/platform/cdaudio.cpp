/*
 * Plays sector ranges of an audio CD or disc image through the mixer, with libcdio as the reader.
 * cd_open loads the track table, cd_play starts the reader thread and attaches the device to the
 * mixer, and cd_stop takes both down again. The two sides meet in the ring under the device's
 * mutex and wake each other through one condition variable. When the last frame has been taken,
 * the finished flag lets cd_notify_pending post the end to the window given to cd_play.
 */
#include "platform/cdaudio.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/window.h"

namespace {

constexpr uint32_t kBytesPerSector = CDIO_CD_FRAMESIZE_RAW;  // 2,352
constexpr uint32_t kChunkSectors = 8;                        // one read of the drive
// Two seconds are 150 sectors at 75 a second, so a chunk of 8 fits many times over.
constexpr size_t kRingFrames = 2 * 44100;                   // two seconds read ahead

std::vector<CdAudio*> g_open;  // every open device, for the pump
uint32_t g_next_id = 1;

}  // namespace

// A device and its play: a reader thread reads the sectors ahead into a
// ring, and the mixer takes them from it.
struct CdAudio final : MixerSource {
  CdIo_t* cdio = nullptr;
  uint32_t id = 0;
  int first = 0, last = 0;
  std::vector<uint32_t> starts;  // first sector of each track, first..last, then the lead-out
  std::vector<bool> audio;       // each track, first..last: whether it holds sound

  // The play.
  HWND notify = nullptr;
  bool attached = false;  // the mixer reads this device
  bool notified = false;  // the end of this play has been posted
  // Atomic because it is set under the mutex in Read but tested without it by cd_playing and
  // cd_notify_pending.
  std::atomic<bool> finished{false};
  std::thread reader;
  std::mutex m;
  std::condition_variable cv;
  std::vector<int16_t> ring = std::vector<int16_t>(kRingFrames * 2);
  size_t head = 0, count = 0;  // in frames
  uint32_t next = 0, end = 0;  // sectors still to read
  bool reader_done = false, stop_request = false;

  int Read(int16_t* out, int frames, bool wait) override;
  void read_ahead();
};

// With wait set it blocks until the whole request is in the ring or the reader is done; otherwise
// it takes what is there. The return value may be short of frames.
int CdAudio::Read(int16_t* out, int frames, bool wait) {
  std::unique_lock<std::mutex> lock(m);
  if (wait) cv.wait(lock, [&] { return count >= size_t(frames) || reader_done; });
  size_t n = std::min(count, size_t(std::max(frames, 0)));
  for (size_t i = 0; i < n; i++) {
    out[2 * i] = ring[2 * head];
    out[2 * i + 1] = ring[2 * head + 1];
    head = (head + 1) % kRingFrames;
  }
  count -= n;
  // The reader being done is not enough: frames read ahead must still be played out.
  if (count == 0 && reader_done) finished = true;
  cv.notify_all();
  return int(n);
}

void CdAudio::read_ahead() {
  std::vector<uint8_t> chunk(kChunkSectors * kBytesPerSector);
  for (;;) {
    uint32_t sectors;
    {
      std::unique_lock<std::mutex> lock(m);
      // The last chunk may be shorter: 10 sectors are read as 8 and then 2.
      sectors = std::min(kChunkSectors, end - next);
      cv.wait(lock, [&] { return stop_request || kRingFrames - count >= sectors * kCdFramesPerSector; });
      if (stop_request) break;
    }
    // The drive is read outside the lock; a failed read ends the play there.
    bool ok = cdio_read_audio_sectors(cdio, chunk.data(), lsn_t(next), sectors) == DRIVER_OP_SUCCESS;
    std::lock_guard<std::mutex> lock(m);
    if (ok) {
      // Worked out only after the lock is taken again, since Read may have moved head during the
      // drive access. Read only lowers count, so the room checked before is still there.
      size_t tail = (head + count) % kRingFrames;
      for (uint32_t i = 0; i < sectors * kCdFramesPerSector; i++) {
        const uint8_t* p = chunk.data() + 4 * i;  // little-endian samples, left then right
        ring[2 * tail] = int16_t(uint16_t(p[0] | p[1] << 8));
        ring[2 * tail + 1] = int16_t(uint16_t(p[2] | p[3] << 8));
        tail = (tail + 1) % kRingFrames;
      }
      count += sectors * kCdFramesPerSector;
      next += sectors;
    }
    if (!ok || next >= end) {
      reader_done = true;
      cv.notify_all();
      break;
    }
    cv.notify_all();
  }
  // A stop request leaves the loop without setting reader_done, so it is set here to release a
  // Read that is still waiting.
  std::lock_guard<std::mutex> lock(m);
  reader_done = true;
  cv.notify_all();
}

CdAudio* cd_open(const char* source) {
  cdio_loglevel_default = CDIO_LOG_ERROR;  // no warnings about odd but playable images
  CdIo_t* cdio = cdio_open(source && *source ? source : nullptr, DRIVER_UNKNOWN);
  if (!cdio) return nullptr;
  track_t first = cdio_get_first_track_num(cdio), last = cdio_get_last_track_num(cdio);
  if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || last < first) {
    cdio_destroy(cdio);
    return nullptr;
  }
  auto* cd = new CdAudio;
  cd->cdio = cdio;
  cd->first = first;
  cd->last = last;
  // One step past the last track adds the lead-out as an end mark: tracks 1 to 3 give four starts
  // and three audio flags.
  for (int t = first; t <= last + 1; t++) {
    lsn_t lsn = cdio_get_track_lsn(cdio, t > last ? track_t(CDIO_CDROM_LEADOUT_TRACK) : track_t(t));
    if (lsn == CDIO_INVALID_LSN || lsn < 0 || (!cd->starts.empty() && uint32_t(lsn) < cd->starts.back())) {
      cdio_destroy(cdio);
      delete cd;
      return nullptr;
    }
    cd->starts.push_back(uint32_t(lsn));
    if (t <= last) cd->audio.push_back(cdio_get_track_format(cdio, track_t(t)) == TRACK_FORMAT_AUDIO);
  }
  cd->id = g_next_id++;
  g_open.push_back(cd);
  return cd;
}

void cd_close(CdAudio* cd) {
  if (!cd) return;
  cd_stop(cd);
  g_open.erase(std::remove(g_open.begin(), g_open.end(), cd), g_open.end());
  cdio_destroy(cd->cdio);
  delete cd;
}

uint32_t cd_device_id(const CdAudio* cd) { return cd ? cd->id : 0; }
int cd_first_track(const CdAudio* cd) { return cd ? cd->first : 0; }
int cd_last_track(const CdAudio* cd) { return cd ? cd->last : 0; }

bool cd_track_audio(const CdAudio* cd, int track) {
  return cd && track >= cd->first && track <= cd->last && cd->audio[size_t(track - cd->first)];
}

bool cd_track_start(const CdAudio* cd, int track, uint32_t* sector) {
  if (!cd || !sector || track < cd->first || track > cd->last + 1) return false;
  *sector = cd->starts[size_t(track - cd->first)];
  return true;
}

bool cd_play(CdAudio* cd, uint32_t from, uint32_t to, HWND notify) {
  if (!cd) return false;
  cd_stop(cd);
  // The range runs from the first sector up to but not including the second. A refused range has
  // already stopped the earlier play.
  if (from >= to || from < cd->starts.front() || to > cd->starts.back()) return false;
  cd->head = cd->count = 0;
  cd->next = from;
  cd->end = to;
  cd->reader_done = cd->stop_request = false;
  cd->finished = false;
  cd->notified = false;
  cd->notify = notify;
  cd->reader = std::thread([cd] { cd->read_ahead(); });
  dsound_source_attach(cd);
  cd->attached = true;
  return true;
}

void cd_stop(CdAudio* cd) {
  // A play that ran to its end stays attached until here, so its thread is joined as well.
  if (!cd || !cd->attached) return;
  dsound_source_detach(cd);  // first, so that no mix waits on the reader
  cd->attached = false;
  {
    std::lock_guard<std::mutex> lock(cd->m);
    cd->stop_request = true;
  }
  cd->cv.notify_all();
  cd->reader.join();
}

bool cd_playing(const CdAudio* cd) { return cd && cd->attached && !cd->finished; }

void cd_notify_pending() {
  for (CdAudio* cd : g_open) {
    // A play ended by cd_stop is no longer attached and posts nothing; notified limits each play
    // to one message.
    if (!cd->attached || !cd->finished || cd->notified) continue;
    cd->notified = true;
    if (cd->notify) PostMessageA(cd->notify, MM_MCINOTIFY, kCdNotifySuccessful, LPARAM(cd->id));
  }
}
