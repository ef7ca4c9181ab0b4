#pragma once
// Key codes as the keyboard reads them; an extended key arrives as 0 and then its scan code.

#include <cstdint>

namespace numora {

inline constexpr uint8_t KeyExtended = 0;
inline constexpr uint8_t KeyBackspace = 8;
inline constexpr uint8_t KeyTab = 9;
inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEsc = 27;
inline constexpr uint8_t KeySpace = 32;
inline constexpr uint8_t ScanShiftTab = 15;
inline constexpr uint8_t ScanAltQ = 16;
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanDown = 80;
inline constexpr uint8_t ScanAltX = 45;

}  // namespace numora
