#pragma once
// The scoreboard for teachers and parents: the coins of the run, and for each area the coins out of
// the problems of its latest and of its best visit. Reset asks for a new child's name and starts the
// record afresh.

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

// The page, until Return or Esc.
void runScoreboard(Program& program);
// Composes the page on the workSurface and presents it.
void drawScoreboard(Program& program);

}  // namespace numora
