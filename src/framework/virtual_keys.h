#pragma once

#include <cstdint>

namespace quadrata {

// Key and button flags as the window handlers receive them, in the platform's bits.
enum KeyFlag : uint32_t {
  kFlagLeftButton = 1,
  kFlagRightButton = 2,
  kFlagShift = 4,
  kFlagControl = 8,
};

// Virtual-key codes the handlers compare against (the values of the platform's key codes).
enum VirtualKey : int {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkF1 = 0x70,
};

// The virtual-key code of a Qt key (Qt::Key value); 0 for keys the handlers do not know. Letters map
// to their upper-case code, digits to theirs, F1..F24 in order.
int VirtualKeyFromQt(int qtKey);

}  // namespace quadrata
