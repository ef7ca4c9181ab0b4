#pragma once
// The report's words: the names of the areas and their skills, dates, and the sentences made of the
// figures, each written for a parent reading quickly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportFigures.h"

namespace numora {

// "Ice Fishing (taking away)".
std::string areaTitle(uint8_t area);
// "taking away".
std::string skillName(uint8_t area);
// "Ice Fishing".
std::string areaName(uint8_t area);
// "9 March 2026", "9 Mar", "Mon 9 March 2026, 09:05".
std::string dayText(int64_t day);
std::string shortDayText(int64_t day);
std::string momentText(int64_t seconds);
std::string durationText(unsigned seconds);
// A missed problem as a parent reads it: "7 - 3", "3 + 4", the word "Seven".
std::string problemText(uint8_t area, std::string_view name);
// "18 of 20 right at the first try (90%)", or in Sand Brushing "... found at the first try ...".
std::string firstTriesText(uint8_t area, const FirstTries& tries);
// What the figures say of one area of one child, from "not played yet" to the change, the missed
// problems and what to practise next.
std::string areaSentence(const AreaFigures& figures);
// The child's line at the top of the report.
std::string childSummary(const ChildFigures& child);

}  // namespace numora
