// The scene machine's display switch seen from outside the front end.
#pragma once
#include <cstdint>

void scene_disp_switch_set(int32_t on);
int32_t scene_disp_switch_get();
