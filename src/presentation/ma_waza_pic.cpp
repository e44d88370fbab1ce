// The cut-in picture name of a technique, from the table the data builder
// generates with the pictures themselves.
#include "presentation/ma_serifu.h"
#include "waza_pics.h"

const char* waza_pic_name(int waza_id) {
  if (waza_id < 0 || waza_id >= kWazaPicNum || !waza_pic_tbl[waza_id][0]) return nullptr;
  return waza_pic_tbl[waza_id];
}
