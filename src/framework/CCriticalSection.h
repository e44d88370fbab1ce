// The engine's lock objects and the scoped guard through which every lock is
// taken. The 25 instances exist for the whole run; 17 of them are ever entered.
#pragma once
#include "platform/sync.h"

class CCriticalSection {
 public:
  CCriticalSection() { InitializeCriticalSection(&section_); }
  virtual ~CCriticalSection() { DeleteCriticalSection(&section_); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class ScopedLock {
 public:
  explicit ScopedLock(CCriticalSection* cs) : cs_(cs) { cs_->Enter(); }
  ~ScopedLock() { cs_->Leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CCriticalSection* cs_;
};

// All 25 in construction order; the named ones are the ones ever taken.
inline constexpr int kCriticalSectionCount = 25;
extern CCriticalSection g_critical_sections[kCriticalSectionCount];

extern CCriticalSection& TerrainLock;
extern CCriticalSection& FileLock;
extern CCriticalSection& FontLock;
extern CCriticalSection& Line2DLock;
extern CCriticalSection& Line3DLock;
extern CCriticalSection& HeapLogLock;
extern CCriticalSection& Point2DLock;
extern CCriticalSection& Point3DLock;
extern CCriticalSection& Primitive2DLock;
extern CCriticalSection& Primitive3DLock;
extern CCriticalSection& RandomLock;
extern CCriticalSection& EffectLock;
extern CCriticalSection& SoundLock;
extern CCriticalSection& Sprite2DLock;
extern CCriticalSection& Sprite3DLock;
extern CCriticalSection& SurfaceLock;
extern CCriticalSection& TextureLock;
