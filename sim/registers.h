// Where the controller keeps each value, as the snapshot's register lists
// read it. Multi-byte values are little-endian across consecutive register
// numbers (low byte at the lower number); the names give the lowest.
#pragma once

#include <cstdint>

namespace zq::sim::reg {

inline constexpr uint8_t kCanvasDepth = 0x5E;  // bits 1..0
inline constexpr uint8_t kMainWindowControl =
    0x10;  // 7 PIP1 on, 6 PIP2 on, 4 PIP select, 3..2 depth
inline constexpr uint8_t kPanelWidthCoarse = 0x14;  // width = coarse x 8 + fine + 8
inline constexpr uint8_t kPanelWidthFine = 0x15;
inline constexpr uint8_t kPanelHeight = 0x1A;     // 16-bit, height - 1
inline constexpr uint8_t kMainImageStart = 0x20;  // 32-bit
inline constexpr uint8_t kMainImageWidth = 0x24;  // 16-bit
inline constexpr uint8_t kMainWindowX = 0x26;
inline constexpr uint8_t kMainWindowY = 0x28;
inline constexpr uint8_t kPipDisplayX = 0x2A;  // PIP registers 0x2A..0x3B are banked
inline constexpr uint8_t kPipDisplayY = 0x2C;
inline constexpr uint8_t kPipImageStart = 0x2E;  // 32-bit
inline constexpr uint8_t kPipImageWidth = 0x32;
inline constexpr uint8_t kPipImageX = 0x34;
inline constexpr uint8_t kPipImageY = 0x36;
inline constexpr uint8_t kPipWindowWidth = 0x38;
inline constexpr uint8_t kPipWindowHeight = 0x3A;
inline constexpr uint8_t kPipFirst = 0x2A;
inline constexpr uint8_t kPipLast = 0x3B;
inline constexpr uint8_t kCanvasStart = 0x50;  // 32-bit
inline constexpr uint8_t kCanvasWidth = 0x54;
inline constexpr uint8_t kActiveWindowX = 0x56;
inline constexpr uint8_t kActiveWindowY = 0x58;
inline constexpr uint8_t kActiveWindowWidth = 0x5A;
inline constexpr uint8_t kActiveWindowHeight = 0x5C;
inline constexpr uint8_t kGraphicCursorX = 0x5F;
inline constexpr uint8_t kGraphicCursorY = 0x61;
inline constexpr uint8_t kTextCursorX = 0x63;
inline constexpr uint8_t kTextCursorY = 0x65;
inline constexpr uint8_t kBteRop = 0x91;     // bits 7..4 ROP, 3..0 operation
inline constexpr uint8_t kBteDepths = 0x92;  // 6..5 S0, 4..2 S1, 1..0 destination
inline constexpr uint8_t kS0Start = 0x93;
inline constexpr uint8_t kS0Width = 0x97;
inline constexpr uint8_t kS0X = 0x99;
inline constexpr uint8_t kS0Y = 0x9B;
inline constexpr uint8_t kS1Start = 0x9D;
inline constexpr uint8_t kS1Width = 0xA1;
inline constexpr uint8_t kS1X = 0xA3;
inline constexpr uint8_t kS1Y = 0xA5;
inline constexpr uint8_t kDestStart = 0xA7;
inline constexpr uint8_t kDestWidth = 0xAB;
inline constexpr uint8_t kDestX = 0xAD;
inline constexpr uint8_t kDestY = 0xAF;
inline constexpr uint8_t kBteWidth = 0xB1;
inline constexpr uint8_t kBteHeight = 0xB3;
inline constexpr uint8_t kAlpha = 0xB5;
inline constexpr uint8_t kCharacterControl = 0xCC;  // 5..4 height, 1..0 CGROM set
inline constexpr uint8_t kGtRom = 0xCE;             // 7..5
inline constexpr uint8_t kGtCharset = 0xCF;         // 7..3 set, 1..0 width
inline constexpr uint8_t kForegroundRed = 0xD2;     // R, G, B
inline constexpr uint8_t kBackgroundRed = 0xD5;

}  // namespace zq::sim::reg
