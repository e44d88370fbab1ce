// Stand-ins for the screens and services the scene machine and the title
// call before they exist; each does the least its callers rely on.
#include <cstring>

#include "base/file_io.h"
#include "base/gameflag.h"
#include "base/sys_save.h"
#include "frontend/scene.h"
#include "frontend/scene_services.h"

int32_t saveload_slot = -1;
int32_t chrsel_no = 0, chrsel_step = 0, chrsel_ret = -1, chrsel_p4_back = 0;

// stand-in: the save and load screen chooses slot 1 at once.
void saveload_init(int32_t) { saveload_slot = 1; }
int32_t saveload_main() { return 1; }
void saveload_free() {}

// stand-in: no event script plays yet.
void evt_end() {}

