#pragma once
// The scoreboard for teachers and parents: the coins of the run, and for each area the coins out of
// the problems of its latest and of its best visit. Reset asks for a new child's name and starts the
// record afresh. runScoreboard itself is declared with the other sections; this header holds its rules.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "program/Progress.h"

namespace numora {

struct Program;

inline constexpr std::size_t ScoreboardTitleLimit = 64;

// "<name> has no coins!", "<name> has 1 coin!" or "<name> has N coins!", cut to 64 characters.
std::string scoreboardTitle(std::string_view playerName, uint16_t coinsEarnedTotal);

struct ScoreboardRow {
    std::string_view name;
    std::string_view subtitle;
};
inline constexpr std::array<ScoreboardRow, AreaCount> ScoreboardRows = {{
    {"Waves", "(Counting)"},
    {"Seahorses", "(Sequencing)"},
    {"Penguins", "(Addition)"},
    {"Ice Fishing", "(Subtraction)"},
    {"Sand Brushing", "(Number Words)"},
}};

// What an area's Recent or Best column shows for a visit in lastVisit or bestVisit: its coins and
// problems as "coins/problems", or the coins alone for Sand Brushing, which counts no problems.
std::string scoreboardResult(const std::array<uint8_t, 12>& visits, uint8_t area);

// Every pixel of colour from in the workSurface rectangle (x1, y1)..(x2, y2), corners inclusive,
// becomes colour to; an empty rectangle changes nothing.
void recolourRect(Program& program, uint8_t from, uint8_t to, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// What the scoreboard shares with the information pages on screen 9: the small font's ink set to grey
// in the gamePalette, and the button plank along y 168..180, lit in each button's columns.
inline constexpr uint8_t PageFontInk = 254;
inline constexpr int16_t PageButtonTop = 168;
inline constexpr int16_t PageButtonBottom = 180;
inline constexpr int16_t PageButtonLabelY = 170;
void setPageInkGrey(Program& program);
void lightPageButton(Program& program, int16_t x1, int16_t x2);

// Composes the page on the workSurface and presents it.
void drawScoreboard(Program& program);
// One poll: 0 for Return or Esc, 1 for Reset, else 255.
void scoreboardStep(Program& program, uint8_t& choice);
void runScoreboard(Program& program);

}  // namespace numora
