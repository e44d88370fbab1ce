// The framework's name for the Direct3D 9-shaped graphics interface.
#pragma once
#include "platform/d3d9_api.h"
