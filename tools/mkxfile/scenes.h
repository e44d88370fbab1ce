// The project's .x test models, each a list of top-level objects that
// xwrite turns into a text or a binary file.
#pragma once
#include <string>
#include <vector>

#include "mkxfile/xwrite.h"

namespace xscenes {

struct Scene {
  std::string name;
  std::vector<xwrite::Object> top;
};

// "rig": frames Root > Body (a cube of two materials, one textured) > Arm
// (a bar), Root > Bone0 > Bone1 and a skinned strip on those two bones; the sets
// "Swing" (rotation, position and scale keys) and "Pose" (matrix keys).
// "loose": top-level meshes without a frame, unnamed objects and a key
// block without keys.
// "bones48", "bones49": skins of 48 and 49 bones on a chain of frames.
// "orphan": a skin naming a bone no frame carries.
std::vector<Scene> all();
Scene by_name(const std::string& name);

// A strip of `bones` bones, one frame each (B0 > B1 > ...), every vertex
// pair on its own bone; `missing` names a bone left without a frame.
Scene chain(const std::string& name, int bones, const std::string& missing = {});

}  // namespace xscenes
