/*
 * Stores key-frame curves in a table of slots and evaluates them by time. After Initialize, Alloc
 * claims a slot with zeroed keys, SetKey fills them one at a time, and Evaluate finds the interval
 * with FindKey and interpolates by the kind asked for. An index out of range or naming an unused
 * slot is refused: Evaluate then returns the caller's default.
 */
#include "engine3d/AnimationTable.h"

#include "engine3d/TableBlock.h"

namespace AnimationTable {

uint32_t ConfiguredCount = 0;

namespace {

constexpr uint32_t kDefaultSlots = 65536;
AnimCurve* g_slots = nullptr;
uint32_t g_count = 0;

AnimCurve* curve_at(int32_t index) {
  if (!g_slots || index < 0 || uint32_t(index) >= g_count) return nullptr;
  return &g_slots[index];
}

// A tangent whose keys share one time has no slope to take: 0.
float slope(float rise, float span, float across) { return across == 0.0f ? 0.0f : rise * span / across; }

}  // namespace

bool Initialize() {
  if (g_slots) Release();
  return table_make(g_slots, g_count, ConfiguredCount, kDefaultSlots);
}

void Release() {
  table_free(g_slots, g_count, [](uint32_t i) { Free(int32_t(i)); });
}

uint32_t SlotCount() { return g_count; }
const AnimCurve* Slot(int32_t index) { return curve_at(index); }

int32_t Alloc(uint32_t n) {
  if (!g_slots || n == 0) return -1;
  for (uint32_t i = 0; i < g_count && i <= 0x7FFFFFFFu; ++i) {
    AnimCurve& c = g_slots[i];
    if (c.used) continue;
    auto* keys = static_cast<AnimKey*>(MemAllocZero(size_t(n) * sizeof(AnimKey)));
    auto* coefficients = keys ? static_cast<float*>(MemAllocZero(size_t(n) * sizeof(float))) : nullptr;
    if (!coefficients) {
      MemFree(keys);
      return -1;
    }
    for (uint32_t k = 0; k < n; ++k) {
      // With n = 3, key 0 has key 1 next and key 2 before it; a single key is its own neighbour on
      // both sides.
      keys[k].next = &keys[(k + 1) % n];
      keys[k].previous = &keys[(k + n - 1) % n];
    }
    c = AnimCurve{1, coefficients, keys, n, 0.0f};
    return int32_t(i);
  }
  return -1;
}

void SetKey(int32_t curve, uint32_t key, float time, float value, float in_tangent, float out_tangent) {
  AnimCurve* c = curve_at(curve);
  if (!c || !c->used) return;
  AnimKey& k = c->keys[key % c->count];
  k.time = time;
  k.value = value;
  k.in_tangent = in_tangent;
  k.out_tangent = out_tangent;
  // With these flags at 0, kind 3 derives its tangents from the neighbouring keys and does not
  // read the two stored above.
  k.in_given = k.out_given = 0;
  // This is the time of the last key in the array, not the largest one, so keys have to be in time
  // order.
  c->last_time = c->keys[c->count - 1].time;
}

AnimKey* FindKey(AnimKey* keys, uint32_t n, float t) {
  if (!keys || n == 0) return nullptr;
  // Written as a negation so that a t that is not a number also ends here, at the first key.
  if (!(keys[0].time < t)) return &keys[0];
  if (!(t < keys[n - 1].time)) return &keys[n - 1];
  int64_t lo = 0, hi = int64_t(n) - 1;
  while (lo <= hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (keys[mid].time > t) {
      hi = mid - 1;
    } else {
      // Keys out of time order can bring the search to the last key, which
      // starts no interval.
      if (mid + 1 >= int64_t(n)) return nullptr;
      if (t > keys[mid + 1].time)
        lo = mid + 1;
      else
        return &keys[mid];
    }
  }
  return nullptr;
}

float Evaluate(int32_t curve, uint32_t kind, float t, float default_value) {
  AnimCurve* c = curve_at(curve);
  if (!c || !c->used) return default_value;
  const AnimKey* keys = c->keys;
  uint32_t n = c->count;
  if (t <= 0.0f) return keys[0].value;
  if (t >= c->last_time) return keys[n - 1].value;
  const AnimKey* k = FindKey(c->keys, n, t);
  if (!k) return default_value;
  const AnimKey* k1 = k->next;
  float a = k->value, b = k1->value;
  // Equal values give u = 0, so kinds 1 and 3 hold that value and the time span is not divided by.
  float u = a == b ? 0.0f : (t - k->time) / (k1->time - k->time);
  switch (kind) {
    case 0:
      return a;
    case 1:
      return a + (b - a) * u;
    case 2: {
      // Nested evaluation from the last coefficient down. With key times 0 and 1, coefficients 2
      // and 3 and t = 0.5, r starts at 3 and becomes 3 * 0.5 + 2 = 3.5.
      float r = c->coefficients[n - 1];
      for (int64_t i = int64_t(n) - 2; i >= 0; --i) r = r * (t - keys[i].time) + c->coefficients[i];
      return r;
    }
    case 3: {
      float span = k1->time - k->time;
      const AnimKey* p = k->previous;
      const AnimKey* q = k1->next;
      // The slope across both neighbours, scaled to this interval: with p at time 0 value 0, k at
      // 1 and k1 at 3 value 6, it is 6 * 2 / 3 = 4.
      float m0 = k->out_given ? k->out_tangent : slope(b - p->value, span, k1->time - p->time);
      float m1 = k1->in_given ? k1->in_tangent : slope(q->value - a, span, q->time - k->time);
      float u2 = u * u, u3 = u2 * u;
      float h = 3 * u2 - 2 * u3;
      return (1 - h) * a + h * b + (u3 - 2 * u2 + u) * m0 + (u3 - u2) * m1;
    }
    default:
      return default_value;
  }
}

bool Free(int32_t curve) {
  AnimCurve* c = curve_at(curve);
  if (!c || !c->used) return false;
  MemFree(c->keys);
  MemFree(c->coefficients);
  *c = AnimCurve{};
  return true;
}

}  // namespace AnimationTable
