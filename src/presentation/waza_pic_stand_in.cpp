// Stand-in: the technique picture names come with the character pictures;
// until then a technique's cut-in has no picture and shows nothing.
#include "presentation/ma_serifu.h"

const char* waza_pic_name(int) { return nullptr; }
