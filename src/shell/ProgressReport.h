#pragma once
// The grown-ups' report of the visit history: per child, a picture per area over the weeks, one
// plain sentence per area and the latest visits, as one page of HTML that needs nothing else.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program/Progress.h"
#include "rewards/VisitHistory.h"

namespace numora {

inline constexpr std::string_view ReportFileName = "progress-report.html";
// The weeks a chart shows, up to the child's latest week.
inline constexpr int ChartWeeks = 12;
// The visits in a child's table, newest first.
inline constexpr std::size_t LatestVisitsShown = 10;

struct WeekFigures {
    int64_t monday = 0;  // days since 1970-01-01
    unsigned visits = 0;
    unsigned problems = 0;
    unsigned coins = 0;
    unsigned seconds = 0;
    // One visit is too few to count as a trend.
    bool trend() const { return visits >= 2; }
};

struct AreaSummary {
    uint8_t area = 1;
    unsigned visits = 0;
    std::vector<WeekFigures> weeks;  // every week of the child's chart span, empty ones too
    std::string sentence;
};

struct ChildSummary {
    std::string name;
    std::array<AreaSummary, AreaCount> areas;
    std::vector<VisitEntry> latestVisits;
};

// The children in the order they first appear; today in days since 1970-01-01.
std::vector<ChildSummary> summariseVisits(const std::vector<VisitEntry>& visits, int64_t today);
// The page; linesLeftOut: the history's lines that were not visits.
std::string progressReportHtml(const std::vector<ChildSummary>& children, int64_t today, std::size_t visitCount,
                               std::size_t linesLeftOut);
// Text for HTML, its five special characters escaped.
std::string escapeHtml(std::string_view text);

}  // namespace numora
