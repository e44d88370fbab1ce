// Frames and animation tracks on their own: the base split, the update
// chain, the walks and the log, and what a track samples with missing
// channels, between rotation keys and when two sets blend.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine3d/AnimationTable.h"
#include "engine3d/CAnimation.h"
#include "engine3d/CBaseMesh.h"
#include "engine3d/CFrame.h"
#include "framework/GameLog.h"

namespace {

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimationTable::ConfiguredCount = 64;
    ASSERT_TRUE(AnimationTable::Initialize());
  }
  void TearDown() override {
    AnimationTable::Release();
    AnimationTable::ConfiguredCount = 0;
  }
  static CFrame* Make(const char* name, float x) {
    auto* f = new CFrame;
    f->SetName(name);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
    f->SetTransform(m);
    return f;
  }
  // A curve over the keys (time, value).
  static int32_t Curve(std::initializer_list<std::pair<float, float>> keys) {
    const int32_t c = AnimationTable::Alloc(uint32_t(keys.size()));
    uint32_t i = 0;
    for (const auto& [t, v] : keys) AnimationTable::SetKey(c, i++, t, v, 0, 0);
    return c;
  }
};

TEST_F(Frames, TheBaseSplitsIntoTranslationScaleAndRotation) {
  CFrame f;
  const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  f.SetTransform(m);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(f.BaseTranslation()[k], float(k + 1));
    EXPECT_FLOAT_EQ(f.BaseScale()[k], 2.0f);
    EXPECT_FLOAT_EQ(f.BaseRotation().at(k, k), 1.0f);
  }
  EXPECT_FLOAT_EQ(f.Animated().at(3, 2), 3.0f);
}

TEST_F(Frames, UpdateChainsAndWalksGoInPreOrder) {
  CFrame* root = Make("R", 1);
  CFrame* c1 = Make("C1", 1);
  CFrame* g = Make("G", 1);
  CFrame* c2 = Make("C2", 0);
  c1->AddChild(g);
  root->AddChild(c1);
  root->AddChild(c2);
  CMatrix identity;
  identity.Identity();
  root->Update(&identity, &identity);
  EXPECT_FLOAT_EQ(g->GetCombinedMatrix()->at(3, 0), 3.0f);

  CFrame* frames[8];
  uint32_t n = 0;
  root->CollectFrames(frames, &n, 8);
  ASSERT_EQ(n, 4u);
  const char* order[] = {"R", "C1", "G", "C2"};
  for (uint32_t i = 0; i < n; ++i) EXPECT_STREQ(frames[i]->Name(), order[i]);
  n = 0;
  root->CollectFrames(frames, &n, 2);
  EXPECT_EQ(n, 2u);

  // The first mesh stays; the log indents children once and meshes one
  // level below their frame.
  auto* first = new CMesh(2, 0);
  first->SetName("M");
  auto* second = new CMesh(2, 0);
  c2->SetMesh(first);
  c2->SetMesh(second);
  EXPECT_EQ(c2->Mesh(), first);
  second->Release();
  std::string log;
  GameLog::SetConsoleSink(&log);
  GameLog::SetConsoleEcho(true);
  GameLog::SetFileName("/dev/null");
  GameLog::Open();
  root->Dump();
  GameLog::Close();
  GameLog::SetFileName(nullptr);
  GameLog::SetConsoleEcho(false);
  GameLog::SetConsoleSink(nullptr);
  const std::string sp = "\x81\x40";
  for (const std::string& line : {std::string("[ R ]"), sp + "[ C1 ]", sp + sp + "[ G ]", sp + "[ C2 ]", sp + sp + "[ M ]"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_LT(log.find(sp + "[ C1 ]"), log.find(sp + sp + "[ G ]"));
  root->Release();
}

TEST_F(Frames, TracksSampleTheirChannelsOrTheDefaults) {
  const float t0[3] = {7, 8, 9}, s0[3] = {2, 3, 4};
  CMatrix r0;
  r0.Identity();
  CMatrix out;
  // No curves: the defaults, scale then rotation then translation.
  CAnimation none;
  none.SampleMatrix(&out, 5, 1, t0, s0, &r0);
  EXPECT_FLOAT_EQ(out.at(0, 0), 2.0f);
  EXPECT_FLOAT_EQ(out.at(2, 2), 4.0f);
  EXPECT_FLOAT_EQ(out.at(3, 0), 7.0f);
  // Two of three translation curves count as none.
  CAnimation partial;
  partial.curves[0] = Curve({{0, 100}});
  partial.curves[1] = Curve({{0, 200}});
  partial.SampleMatrix(&out, 0, 1, t0, s0, &r0);
  EXPECT_FLOAT_EQ(out.at(3, 0), 7.0f);
  EXPECT_FLOAT_EQ(out.at(3, 1), 8.0f);

  // Rotation keys at 0, 10, 20: halfway between the last two at 15, the
  // last exactly at 20 and after.
  CAnimation turn;
  turn.curves[6] = Curve({{0, 0}, {10, 1}, {20, 2}});
  ASSERT_TRUE(turn.AllocQuaternions(3));
  const float h = std::sqrt(0.5f);
  turn.quaternions[0] = {0, 0, 0, 1};
  turn.quaternions[1] = {0, h, 0, h};
  turn.quaternions[2] = {0, 1, 0, 0};
  turn.quaternions[3] = turn.quaternions[2];
  float tr[3], sc[3];
  D3DXQUATERNION q;
  turn.SampleParts(tr, sc, &q, 15, 1, t0, s0, &r0);
  EXPECT_NEAR(q.y, std::sin(3.14159265f * 3 / 8), 1e-5);
  EXPECT_NEAR(q.w, std::cos(3.14159265f * 3 / 8), 1e-5);
  for (float t : {20.0f, 25.0f}) {
    turn.SampleParts(tr, sc, &q, t, 1, t0, s0, &r0);
    EXPECT_FLOAT_EQ(q.y, 1.0f);
    EXPECT_FLOAT_EQ(q.w, 0.0f);
  }
  EXPECT_FLOAT_EQ(sc[1], 3.0f);
  EXPECT_FLOAT_EQ(tr[2], 9.0f);

  // A first key at 10: before it the curve runs on below 0, and the turn
  // with it, back past the first quaternion; at 0 the first key's value.
  CAnimation late;
  late.curves[6] = Curve({{10, 0}, {20, 1}});
  ASSERT_TRUE(late.AllocQuaternions(2));
  late.quaternions[0] = {0, 0, 0, 1};
  late.quaternions[1] = {0, h, 0, h};
  late.quaternions[2] = late.quaternions[1];
  const struct {
    float t, half_angle;  // of the turn about y
  } cases[] = {{5, -3.14159265f / 8}, {0, 0}, {15, 3.14159265f / 8}, {20, 3.14159265f / 4}};
  for (const auto& c : cases) {
    late.SampleParts(tr, sc, &q, c.t, 1, t0, s0, &r0);
    EXPECT_NEAR(q.y, std::sin(c.half_angle), 1e-5) << c.t;
    EXPECT_NEAR(q.w, std::cos(c.half_angle), 1e-5) << c.t;
  }
}

TEST_F(Frames, TwoSetsBlendByTheWeight) {
  CFrame* f = Make("F", 0);
  CAnimationSet* sets[2] = {new CAnimationSet, new CAnimationSet};
  for (int s = 0; s < 2; ++s) {
    auto* track = new CAnimation;
    track->SetName("F");
    track->curves[0] = Curve({{0, s ? 10.0f : 0.0f}});
    track->curves[1] = Curve({{0, 0}});
    track->curves[2] = Curve({{0, 0}});
    sets[s]->AddChild(track);
  }
  auto* stranger = new CAnimation;
  stranger->SetName("Other");
  sets[1]->AddChild(stranger);
  f->AllocAnimations(2);
  f->BindAnimation(0, sets[0]);
  f->BindAnimation(1, sets[1]);
  f->BindAnimation(2, sets[1]);  // past the tracks: nothing
  EXPECT_EQ(f->FindAnimation("F"), 0);
  EXPECT_EQ(f->FindAnimation("Other"), -1);
  CAnimation* got = nullptr;
  EXPECT_FALSE(f->GetAnimation(1, g_tag_frame, &got));
  ASSERT_TRUE(f->GetAnimation(1, g_tag_animation_set, &got));
  EXPECT_EQ(got->RefCount(), 3);  // the set, the frame and this look-up
  got->Release();
  f->SetAnimationBlend(0, 1, 0.5f);
  f->Animate(0, 0, 1);
  EXPECT_FLOAT_EQ(f->Animated().at(3, 0), 5.0f);
  f->SetAnimationBlend(0, 1, 1.0f);
  f->Animate(0, 0, 1);
  EXPECT_FLOAT_EQ(f->Animated().at(3, 0), 10.0f);
  // A set without a track for the frame keeps its base matrix.
  f->SetAnimationBlend(1, 5, 1.0f);
  f->Animate(0, 0, 1);
  EXPECT_FLOAT_EQ(f->Animated().at(3, 0), 0.0f);
  // The curves go back to the table with the last reference.
  f->Release();
  sets[0]->Release();
  sets[1]->Release();
  for (uint32_t i = 0; i < AnimationTable::SlotCount(); ++i) EXPECT_FALSE(AnimationTable::Slot(int32_t(i))->used) << i;
}

}  // namespace
