/*
 * Holds the lock objects in one array and gives 17 of its elements a name through references. An
 * element's constructor must have run before its lock is entered.
 */
#include "framework/CCriticalSection.h"

CCriticalSection g_critical_sections[kCriticalSectionCount];

// Each name is tied to its element by index alone, so two names with the same index would share
// one lock.
CCriticalSection& TerrainLock = g_critical_sections[1];
CCriticalSection& FileLock = g_critical_sections[2];
CCriticalSection& FontLock = g_critical_sections[3];
CCriticalSection& Line2DLock = g_critical_sections[6];
CCriticalSection& Line3DLock = g_critical_sections[7];
CCriticalSection& HeapLogLock = g_critical_sections[8];
CCriticalSection& Point2DLock = g_critical_sections[13];
CCriticalSection& Point3DLock = g_critical_sections[14];
CCriticalSection& Primitive2DLock = g_critical_sections[15];
CCriticalSection& Primitive3DLock = g_critical_sections[16];
CCriticalSection& RandomLock = g_critical_sections[17];
CCriticalSection& EffectLock = g_critical_sections[18];
CCriticalSection& SoundLock = g_critical_sections[20];
CCriticalSection& Sprite2DLock = g_critical_sections[21];
CCriticalSection& Sprite3DLock = g_critical_sections[22];
CCriticalSection& SurfaceLock = g_critical_sections[23];
CCriticalSection& TextureLock = g_critical_sections[24];
