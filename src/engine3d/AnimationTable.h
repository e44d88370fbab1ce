// The framework's store of key-frame curves, addressed by slot index; -1
// stands for no curve everywhere.
#pragma once
#include <cstdint>

struct AnimKey {
  float time;
  float value;
  uint8_t in_given;
  uint8_t out_given;
  float in_tangent;
  float out_tangent;
  AnimKey* previous;  // the keys of a curve form a ring
  AnimKey* next;
};

struct AnimCurve {
  uint8_t used;
  float* coefficients;  // one per key, read by the polynomial kind
  AnimKey* keys;
  uint32_t count;
  float last_time;
};

namespace AnimationTable {

// Slots made by the next Initialize; 0 means the default of 65,536.
extern uint32_t ConfiguredCount;

bool Initialize();
void Release();
uint32_t SlotCount();
const AnimCurve* Slot(int32_t index);

int32_t Alloc(uint32_t key_count);
void SetKey(int32_t curve, uint32_t key, float time, float value, float in_tangent, float out_tangent);
// Kinds: 0 step, 1 linear, 2 polynomial in Newton form, 3 cubic Hermite.
float Evaluate(int32_t curve, uint32_t kind, float t, float default_value);
bool Free(int32_t curve);
AnimKey* FindKey(AnimKey* keys, uint32_t count, float t);

}  // namespace AnimationTable
