/*
 * Builds the test models in memory as trees of .x objects, which the writer then stores as text
 * and binary. Small helpers make the meshes, and each scene function hangs them in frames and adds
 * its animation sets beside them. rig covers the ordinary features together, loose the nameless
 * and frameless cases, and chain a skinned strip with a chosen number of bones. Bone offsets,
 * frame positions and vertex places are written out separately and have to agree, so a change to
 * one needs the others changed too.
 */
#include "mkxfile/scenes.h"

#include <cmath>

namespace xscenes {

using namespace xwrite;

namespace {

// Row-vector layout: the offset sits in the last row, elements 12 to 14.
void translation(float m[16], float x, float y, float z) {
  for (int k = 0; k < 16; ++k) m[k] = kIdentity[k];
  m[12] = x, m[13] = y, m[14] = z;
}

Object cube() {
  const std::vector<Vec3> p = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                               {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
  // The corners of each quad run so that the cross product of its first edges points outwards; for
  // {0, 3, 2, 1} that is (0, 0, -1). The normals below follow the same face order.
  const std::vector<std::vector<uint32_t>> quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                    {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
  Object m = mesh("Box", p, quads);
  const std::vector<Vec3> n = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  std::vector<std::vector<uint32_t>> nf;
  // All four corners of face f use normal f, which keeps the faces flat although the corner points
  // are shared.
  for (uint32_t f = 0; f < 6; ++f) nf.push_back({f, f, f, f});
  m.add(normals(n, nf));
  std::vector<std::pair<float, float>> uv;
  // The picture is laid on from the front: corner (-0.5, -0.5) gets (0, 1), so the top edge is at
  // v 0.
  for (const Vec3& v : p) uv.push_back({v.x + 0.5f, 0.5f - v.y});
  m.add(texcoords(uv));
  // The first three quads take material 0 and the last three material 1, whose alpha is 0.5.
  Object list = material_list(2, {0, 0, 0, 1, 1, 1});
  const float red[4] = {0.8f, 0.2f, 0.1f, 1.0f}, blue[4] = {0.1f, 0.3f, 0.9f, 0.5f};
  const float spec[3] = {0.5f, 0.5f, 0.5f}, emit[3] = {0.0f, 0.1f, 0.0f};
  list.add(material("Wood", red, 8.0f, spec, emit, "textures\\wood.bmp"));
  list.add(material("Paint", blue, 20.0f, spec, emit, ""));
  m.add(list);
  return m;
}

// A bar from x 0 to `length` on the arm, one material, no texture.
Object hand(float length) {
  const float h = 0.2f;
  const std::vector<Vec3> p = {{0, -h, -h}, {length, -h, -h}, {length, h, -h}, {0, h, -h},
                               {0, -h, h},  {length, -h, h},  {length, h, h},  {0, h, h}};
  Object m = mesh("Hand", p, {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
  // One index stands for all six faces here, where the cube lists one for each face. The mesh also
  // comes without normals and texture coordinates.
  Object list = material_list(1, {0});
  const float green[4] = {0.3f, 0.8f, 0.4f, 1.0f}, spec[3] = {0, 0, 0}, emit[3] = {0, 0, 0};
  list.add(material("Leaf", green, 4.0f, spec, emit, ""));
  m.add(list);
  return m;
}

// Two bones: the bottom pair on Bone0 (which stands at x -2), the middle
// pair shared, the top pair on Bone1 (one unit above Bone0).
Object skinned_strip() {
  const float l = -2.4f, r = -1.6f;
  const std::vector<Vec3> p = {{l, 0, 0}, {r, 0, 0}, {l, 1, 0}, {r, 1, 0}, {l, 2, 0}, {r, 2, 0}};
  Object m = mesh("Skin", p, {{0, 2, 3, 1}, {2, 4, 5, 3}});
  m.add(normals({{0, 0, -1}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}));
  m.add(texcoords({{0, 1}, {1, 1}, {0, 0.5f}, {1, 0.5f}, {0, 0}, {1, 0}}));
  m.add(vertex_colors({{0, {1, 0, 0, 1}}, {1, {0, 1, 0, 1}}, {2, {0, 0, 1, 1}},
                       {3, {1, 1, 0, 1}}, {4, {1, 0, 1, 1}}, {5, {0, 1, 1, 1}}}));
  Object list = material_list(1, {0, 0});
  const float white[4] = {1, 1, 1, 1}, spec[3] = {0, 0, 0}, emit[3] = {0, 0, 0};
  list.add(material("SkinMat", white, 1.0f, spec, emit, "skin.png"));
  m.add(list);
  m.add(skin_header(2, 2, 2));
  float offset0[16], offset1[16];
  // Each offset undoes its bone's rest position, taking mesh points into bone space: x -2.4
  // becomes -0.4 for both bones, and Bone1 also loses its height of 1.
  translation(offset0, 2, 0, 0);
  translation(offset1, 2, -1, 0);
  // Points 2 and 3 appear in both lists with 0.5 each, so the weights of every point add up to 1.
  m.add(skin_weights("Bone0", {0, 1, 2, 3}, {1, 1, 0.5f, 0.5f}, offset0));
  m.add(skin_weights("Bone1", {2, 3, 4, 5}, {0.5f, 0.5f, 1, 1}, offset1));
  return m;
}

Scene rig() {
  float body[16], arm[16], bone0_at[16], bone1[16];
  translation(body, 0, 1, 0);
  translation(arm, 2, 0, 0);
  translation(bone0_at, -2, 0, 0);
  translation(bone1, 0, 1, 0);
  Object root = frame("Root", kIdentity);
  Object b = frame("Body", body);
  b.add(cube());
  Object a_frame = frame("Arm", arm);
  a_frame.add(hand(1.5f));
  b.add(a_frame);
  root.add(b);
  Object bone0 = frame("Bone0", bone0_at);
  bone0.add(frame("Bone1", bone1));
  root.add(bone0);
  // The skin hangs under Root, which is at identity, so its points and the bones below Root share
  // one space at rest.
  root.add(skinned_strip());

  const float h = std::sqrt(0.5f);
  Object swing = animation_set("Swing");
  Object a = animation("", "Arm");
  // Key type 0 is rotation, a quaternion with w first: the arm turns about y by 90 degrees at time
  // 10 and 180 at time 20.
  a.add(animation_key(0, {{0, {1, 0, 0, 0}}, {10, {h, 0, h, 0}}, {20, {0, 0, 1, 0}}}));
  swing.add(a);
  Object bend = animation("", "Bone1");
  bend.add(animation_key(0, {{0, {1, 0, 0, 0}}, {20, {h, 0, 0, h}}}));
  swing.add(bend);
  Object move = animation("", "Root");
  move.add(animation_key(2, {{0, {0, 0, 0}}, {20, {4, 0, 0}}}));
  swing.add(move);
  Object grow = animation("", "Body");
  grow.add(animation_key(1, {{0, {1, 1, 1}}, {20, {2, 2, 2}}}));
  // Body has scale keys too; these position keys repeat its rest offset (0, 1, 0), so it grows in
  // place.
  grow.add(animation_key(2, {{0, {0, 1, 0}}, {20, {0, 1, 0}}}));
  swing.add(grow);

  Object pose = animation_set("Pose");
  Object still = animation("", "Arm");
  // m1 scales by 2, turns 90 degrees about y and moves to (1, 2, 3), all in a single matrix key of
  // type 4.
  std::vector<float> m0(kIdentity, kIdentity + 16), m1 = {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1};
  still.add(animation_key(4, {{0, m0}, {30, m1}}));
  pose.add(still);
  return {"rig", {root, swing, pose}};
}

Scene loose() {
  Object first = mesh("", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  Object second = mesh("Second", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, {{0, 2, 1}});
  float up[16];
  translation(up, 0, 3, 0);
  Object unnamed = frame("", up);
  Object set = animation_set("");
  // No frame of this scene bears the name the animation refers to.
  Object a = animation("", "FRAME_ROOT");
  // A position key without entries comes before a filled one of the same type.
  a.add(animation_key(2, {}));
  a.add(animation_key(2, {{0, {0, 0, 0}}, {40, {0, 5, 0}}}));
  set.add(a);
  return {"loose", {first, second, unnamed, set}};
}

}  // namespace

Scene chain(const std::string& name, int bones, const std::string& missing) {
  std::vector<Vec3> p;
  std::vector<std::vector<uint32_t>> faces;
  for (int b = 0; b <= bones; ++b) {
    p.push_back({-0.1f, float(b), 0});
    p.push_back({0.1f, float(b), 0});
    // With 3 bones there are 4 rows of points and 3 quads, each joining row b to row b + 1.
    if (b < bones) faces.push_back({uint32_t(2 * b), uint32_t(2 * b + 2), uint32_t(2 * b + 3), uint32_t(2 * b + 1)});
  }
  Object m = mesh("Chain", p, faces);
  m.add(skin_header(1, 2, uint32_t(bones)));
  for (int b = 0; b < bones; ++b) {
    float offset[16];
    translation(offset, 0, -float(b), 0);
    const std::string bone = "B" + std::to_string(b);
    std::vector<uint32_t> vs = {uint32_t(2 * b), uint32_t(2 * b + 1)};
    // There is one more row than bones, so the last bone takes the top two rows; with 3 bones, B2
    // holds points 4 to 7.
    if (b == bones - 1) vs.insert(vs.end(), {uint32_t(2 * b + 2), uint32_t(2 * b + 3)});
    // Only the weights are renamed to Ghost, a name no frame has; the frame called `missing` is
    // still built.
    m.add(skin_weights(bone == missing ? "Ghost" : bone, vs, std::vector<float>(vs.size(), 1.0f), offset));
  }
  float step[16];
  translation(step, 0, 1, 0);
  Object top = frame("B0", kIdentity);
  Object* at = &top;
  for (int b = 1; b < bones; ++b) {
    at->add(frame("B" + std::to_string(b), step));
    // Each new frame goes into the newest one, so the list that `at` points into does not change
    // while it is in use.
    at = &at->children.back();
  }
  top.add(m);
  return {name, {top}};
}

// The tool picks its seeds from this list by name and numbers them in this order, so rig, loose
// and orphan become seeds 0, 1 and 2.
std::vector<Scene> all() {
  return {rig(), loose(), chain("bones48", 48), chain("bones49", 49), chain("orphan", 3, "B1")};
}

// Builds all the scenes on each call; an unknown name gives an empty Scene.
Scene by_name(const std::string& name) {
  for (Scene& s : all())
    if (s.name == name) return s;
  return {};
}

}  // namespace xscenes
