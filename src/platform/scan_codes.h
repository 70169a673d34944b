// The PC keyboard's codes for the keys the program reads: the characters of the plain
// keys and the scan codes that follow a 0 for the extended ones. Every backend delivers
// keys in these terms and every screen reads them from here.
#pragma once

#include <cstdint>

namespace bacsim::platform {

// Characters.
inline constexpr uint8_t kCharBackspace = 8;
inline constexpr uint8_t kCharTab = 9;
inline constexpr uint8_t kCharEnter = 13;
inline constexpr uint8_t kCharEsc = 27;

// Shift+Tab.
inline constexpr uint8_t kScanShiftTab = 15;

// Scan codes of the cursor block.
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPageUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPageDown = 81;
inline constexpr uint8_t kScanInsert = 82;
inline constexpr uint8_t kScanDelete = 83;

// The arrows with Ctrl held, the PC keyboard's own codes for them.
inline constexpr uint8_t kScanCtrlLeft = 115;
inline constexpr uint8_t kScanCtrlRight = 116;
inline constexpr uint8_t kScanCtrlUp = 141;
inline constexpr uint8_t kScanCtrlDown = 145;

// F1 to F10 lie in runs of ten, one run for each modifier; F11 and F12 in pairs.
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF2 = kScanF1 + 1;
inline constexpr uint8_t kScanShiftF1 = 84;
inline constexpr uint8_t kScanCtrlF1 = 94;
inline constexpr uint8_t kScanAltF1 = 104;
inline constexpr uint8_t kScanF11 = 133;
inline constexpr uint8_t kScanShiftF11 = 135;
inline constexpr uint8_t kScanCtrlF11 = 137;
inline constexpr uint8_t kScanAltF11 = 139;

// A key the PC keyboard had no code for (a key of no character, a character outside the
// PC's code page): 0, then this. Every reader takes it as just another key.
inline constexpr uint8_t kScanNone = 0;

// Ctrl with a letter gave that letter's control character, 1 for A to 26 for Z.
inline constexpr uint8_t CtrlLetter(char32_t letter) {
  if (letter >= 'a' && letter <= 'z') return uint8_t(letter - 'a' + 1);
  if (letter >= 'A' && letter <= 'Z') return uint8_t(letter - 'A' + 1);
  return 0;
}

// The PC's character for a character beyond ASCII, in its code page 437 (the Nordic
// letters, the other accented Latin ones and a few signs); 0 for a character it lacked.
inline constexpr uint8_t PcCharacter(char32_t c) {
  // Code points 0xA0 to 0xFF in order; 0 where code page 437 has no such character.
  // clang-format off
  constexpr uint8_t kLatin1[96] = {
      0xFF, 0xAD, 0x9B, 0x9C, 0,    0x9D, 0,    0,    0,    0,    0xA6, 0xAE, 0xAA, 0,    0,    0,
      0xF8, 0xF1, 0xFD, 0,    0,    0xE6, 0,    0xFA, 0,    0,    0xA7, 0xAF, 0xAC, 0xAB, 0,    0xA8,
      0,    0,    0,    0,    0x8E, 0x8F, 0x92, 0x80, 0,    0x90, 0,    0,    0,    0,    0,    0,
      0,    0xA5, 0,    0,    0,    0,    0x99, 0,    0,    0,    0,    0,    0x9A, 0,    0,    0xE1,
      0x85, 0xA0, 0x83, 0,    0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
      0,    0xA4, 0x95, 0xA2, 0x93, 0,    0x94, 0xF6, 0,    0x97, 0xA3, 0x96, 0x81, 0,    0,    0x98,
  };
  // clang-format on
  return c >= 0xA0 && c <= 0xFF ? kLatin1[c - 0xA0] : 0;
}

}  // namespace bacsim::platform
