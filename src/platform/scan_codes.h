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

// F1 to F10 lie in runs of ten, one run for each modifier; F11 and F12 in pairs.
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanShiftF1 = 84;
inline constexpr uint8_t kScanCtrlF1 = 94;
inline constexpr uint8_t kScanAltF1 = 104;
inline constexpr uint8_t kScanF11 = 133;
inline constexpr uint8_t kScanShiftF11 = 135;
inline constexpr uint8_t kScanCtrlF11 = 137;
inline constexpr uint8_t kScanAltF11 = 139;

}  // namespace bacsim::platform
