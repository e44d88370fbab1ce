// The event player's current picture: the front end writes "CID_" and the
// script's picture name here before it asks the texture registry for it.
#pragma once

inline constexpr int kEvtCgLabelSize = 64;
extern char evt_cg_label[kEvtCgLabelSize];
