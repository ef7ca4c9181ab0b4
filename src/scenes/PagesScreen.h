#pragma once
// Screen 9, which the information pages and the scoreboard share: the small font's ink shown grey,
// and the wooden plank along y 168..180 on which each page lights its own buttons.

#include <cstdint>

namespace numora {

struct Program;

inline constexpr uint8_t PagesScreen = 9;
inline constexpr uint8_t PageFontInk = 254;
inline constexpr int16_t PageButtonTop = 168;
inline constexpr int16_t PageButtonBottom = 180;
inline constexpr int16_t PageButtonLabelY = 170;

// Sets the ink's entry of the gamePalette to grey; it shows with the next fade and stays for the run.
void setPageInkGrey(Program& program);
// Lights the plank's columns x1..x2 in the workSurface: its edge and its face take the lit colours.
void lightPageButton(Program& program, int16_t x1, int16_t x2);

}  // namespace numora
