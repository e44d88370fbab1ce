// The framework's 3D tables started and released with the application:
// animation curves, cameras, lights, model slots and terrain entries.
#pragma once
#include "engine3d/AnimationTable.h"
#include "engine3d/Camera.h"
#include "engine3d/Light.h"
#include "engine3d/ModelTable.h"
#include "engine3d/Terrain.h"
