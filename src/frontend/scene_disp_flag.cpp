// The scene machine's display switch, for the window menu: the menu's
// display change sets it, the next scene clears it, and while it is set the
// render layers are drawn straight onto the screen.
#include "frontend/scene_disp_flag.h"

#include "frontend/scene_services.h"

void scene_disp_switch_set(int32_t on) { disp_switch = on; }
int32_t scene_disp_switch_get() { return disp_switch; }
