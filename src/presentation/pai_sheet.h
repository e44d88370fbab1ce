// Layout of the tile sheet "CID_MA_PAI_FULL", shared by the data builder
// that draws it and the board that cuts it. Five size classes, one band
// each: cells 0 (back) and 1..34 (faces) in a row, then below them the
// face-up edge strip and the face-down edge strip. A last band holds the
// side pieces of hands seen from the side or from across the table.
#pragma once
#include <cstdint>

struct pai_class {
  int16_t w, h;   // face
  int16_t eh;     // edge strip height (width = face width)
  int16_t y;      // band top
  uint8_t turned; // drawn lying (rotated a quarter turn)
};

enum { PAI_C48 = 0, PAI_C30 = 1, PAI_C40 = 2, PAI_C24 = 3, PAI_C32 = 4, PAI_CLASSES = 5 };

inline constexpr pai_class pai_classes[PAI_CLASSES] = {
    {48, 64, 24, 0, 0},    // the two-seat hands and melds
    {30, 40, 15, 88, 0},   // four-seat own and opposite
    {40, 30, 15, 143, 1},  // four-seat sides
    {24, 32, 12, 188, 0},  // two-seat rivers
    {32, 24, 12, 232, 1},  // two-seat riichi tiles
};
inline constexpr int PAI_SIDE_Y = 268;
inline constexpr int PAI_SHEET_W = 1680;
inline constexpr int PAI_SHEET_H = 512;

// Side pieces in the last band: {x, w, h}, index 42..47 (44 and 45 have a
// narrow form for the hands and a wide form for the laid-down tiles).
struct pai_side { int16_t x, w, h; };
inline constexpr pai_side pai_side_42{0, 22, 40};
inline constexpr pai_side pai_side_43{22, 22, 30};
inline constexpr pai_side pai_side_44n{44, 30, 15};
inline constexpr pai_side pai_side_45n{74, 30, 40};
inline constexpr pai_side pai_side_44w{104, 32, 15};
inline constexpr pai_side pai_side_45w{136, 32, 40};
inline constexpr pai_side pai_side_46{168, 22, 40};
inline constexpr pai_side pai_side_47{190, 22, 30};
