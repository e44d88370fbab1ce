// The managers' creation pattern: the class tag, the object's own creation,
// then "Success!" or "Failed!"; a failed object gives its reference back.
#pragma once
#include "framework/GameLog.h"

template <class T, class Op>
T* CreateLogged(const char* tag, T* object, Op&& create) {
  GameLog::PrintBlue("%s", tag);
  if (!object) return nullptr;
  if (create(object)) {
    GameLog::PrintGreen("Success!");
    GameLog::NewLine();
    return object;
  }
  GameLog::PrintRed("Failed!");
  GameLog::NewLine();
  object->Release();
  return nullptr;
}
