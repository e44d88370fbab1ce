// Whether a slot file is a whole, sound game save: the size the game writes,
// not zeros only, every field the game reads inside the range the game
// writes it in, and, when its check file lies beside it, the very bytes the
// check lists. A slot that is not is shown as damaged, is never continued
// and is kept aside under another name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What is wrong with a save image of `size` bytes, or "" when it is sound
// (its check file is not read here).
std::string save_image_fault(const uint8_t* img, uint64_t size);
// Reads the file of `slot` into `buf` (kGameflagSize bytes, zeroed first)
// and checks it: "" when it is sound, else what is wrong. A missing file
// reads as "" with the buffer zero, as the game loads a missing slot.
std::string save_slot_read(int32_t slot, uint8_t* buf);
// The same check without keeping the bytes.
bool save_slot_sound(int32_t slot);
// Keeps the damaged file of `slot` aside once, logs it and returns the name
// it is kept under ("" when it could not be kept).
std::string save_slot_keep(int32_t slot);
