// The effect list: creation, release by reference count, loss and reset in
// list order; and the rectangle fill through the fade quad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Managers.h"
#include "framework/VexaShaderFx.h"
#include "test_device.h"

namespace {

// Filled by the loss and reset hooks in the order they run, so one comparison checks both who was
// called and when.
std::vector<std::string> g_calls;
int g_destroyed = 0;

// Create returns the preset flag, which lets a test choose whether Adopt succeeds. The destructor
// counts itself, so deletions made inside the framework become visible.
class TestShader : public CShader {
 public:
  TestShader(const char* name, bool ok) : name_(name), ok_(ok) {}
  ~TestShader() override { ++g_destroyed; }
  bool Create(uint32_t, uint32_t, uint32_t, ShaderParamMask*) override { return ok_; }
  void OnLostDevice() override { g_calls.push_back(std::string("lost ") + name_); }
  void OnResetDevice() override { g_calls.push_back(std::string("reset ") + name_); }

 private:
  const char* name_;
  bool ok_;
};

class EffectListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both globals outlive a single test, so each test starts them afresh.
    g_calls.clear();
    g_destroyed = 0;
  }
};

}  // namespace

TEST_F(EffectListTest, LossAndResetReachEveryEffectOldestFirst) {
  CShader* a = VexaShaderFx::Adopt(new TestShader("a", true), 0, 0, 0, nullptr);
  CShader* b = VexaShaderFx::Adopt(new TestShader("b", true), 0, 0, 0, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Later counts are compared with this value, which already includes a and b, so effects listed
  // earlier don't matter.
  uint32_t listed = EffectList.Count();
  EXPECT_EQ(VexaShaderFx::Adopt(new TestShader("c", false), 0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(EffectList.Count(), listed);  // a failed create never enters the list
  // The one destroyed is c: Adopt deletes a shader whose Create fails, so the caller has nothing
  // to free.
  EXPECT_EQ(g_destroyed, 1);
  VexaShaderFx::OnLostDevice();
  VexaShaderFx::OnResetDevice();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"lost a", "lost b", "reset a", "reset b"}));

  a->AddRef();
  VexaShaderFx::Release(a);  // held twice: stays listed with one reference
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(EffectList.Count(), listed);
  VexaShaderFx::Release(a);
  VexaShaderFx::Release(b);
  VexaShaderFx::Release(nullptr);
  EXPECT_EQ(EffectList.Count(), listed - 2);
  // The rejected c, then a and b on their last release; the null release adds nothing.
  EXPECT_EQ(g_destroyed, 3);
  // The framework's own create generates the effect and lists it.
  ShaderParamMask mask = 0;
  CShader* made = VexaShaderFx::Create(1, 0, 0, &mask);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->effect, nullptr);
  EXPECT_EQ(mask, 0x8E1u);
  EXPECT_EQ(EffectList.Count(), listed - 1);
  VexaShaderFx::Release(made);
  EXPECT_EQ(EffectList.Count(), listed - 2);
}

TEST_F(EffectListTest, FillRectPushesTwoTrianglesToTheFadeQuad) {
  const float screen[4] = {0, 0, 1280, 720};
  g_fade_primitive = nullptr;
  FillRect2D(screen, 0.0f, 0x80000000u);  // no quad yet: nothing happens
  TestDevice dev;
  auto* mgr = new CPrimitive2DMgr(dev.device);
  g_fade_primitive = mgr->Create(16, 0, false);
  ASSERT_NE(g_fade_primitive, nullptr);
  FillRect2D(screen, 0.0f, 0x80000000u);
  // Two triangles of three separate vertices, with the diagonal's corners stored twice.
  ASSERT_EQ(g_fade_primitive->Used(), 6u);
  const uint8_t* s = g_fade_primitive->Store();
  const float want[6][2] = {{0, 0}, {1280, 0}, {1280, 720}, {1280, 720}, {0, 720}, {0, 0}};
  for (int i = 0; i < 6; ++i) {
    // A vertex takes 20 bytes: four floats, then the colour at byte 16.
    const float* f = reinterpret_cast<const float*>(s + i * 20);
    // Positions are stored half a pixel up and left, so x = 1280 becomes 1279.5.
    EXPECT_FLOAT_EQ(f[0], want[i][0] - 0.5f);
    EXPECT_FLOAT_EQ(f[1], want[i][1] - 0.5f);
    EXPECT_FLOAT_EQ(f[3], 1.0f);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(s + i * 20 + 16), 0x80000000u);
  }
  // The global outlives the test, so it is cleared before the manager that made the quad goes.
  g_fade_primitive = nullptr;
  delete mgr;
}
