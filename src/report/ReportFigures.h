#pragma once
// The figures a parent or a teacher acts on, per child and area: the weeks of the charts (ending
// today), the share right at the first try of the latest visits against the visits before them, the
// problems missed lately, the visits left early; and per child the last four weeks, the strongest
// area and the area to practise. Visits dated after today are set apart: the computer's clock was wrong.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/Progress.h"
#include "report/ReportHistories.h"

namespace numora {

// The weeks a chart shows, the last being today's.
inline constexpr int ChartWeeks = 12;
// The visits in a child's table, newest first.
inline constexpr std::size_t LatestVisitsShown = 10;
// The span of the line at the top of a child's part.
inline constexpr int64_t RecentDays = 28;
// A change compares the latest visits of an area, at most this many, with as many before them, and
// needs at least LeastTrendVisits on each side: one visit alone says too little.
inline constexpr std::size_t TrendVisits = 3;
inline constexpr std::size_t LeastTrendVisits = 2;

// Shares of the first tries this close read as the same.
inline constexpr unsigned SameSharePoints = 5;

// Problems right at the first try out of problems: in Sand Brushing pictures found at the first try.
struct FirstTries {
    unsigned right = 0;
    unsigned problems = 0;
    unsigned percent() const { return problems == 0 ? 0 : (right * 100 + problems / 2) / problems; }
    FirstTries& operator+=(const FirstTries& other) {
        right += other.right;
        problems += other.problems;
        return *this;
    }
};

// What a visit says of the first tries; nothing for a Sand Brushing visit written before wrong
// pictures were kept, when every uncovered picture counted as found at the first try.
std::optional<FirstTries> firstTriesOf(const VisitEntry& visit);

struct WeekFigures {
    int64_t monday = 0;  // days since 1970-01-01
    unsigned visits = 0;
    unsigned solved = 0;  // problems, or in Sand Brushing pictures uncovered
    FirstTries firstTries;
    unsigned seconds = 0;
    unsigned leftEarly = 0;
};

struct AreaFigures {
    uint8_t area = 1;
    unsigned visits = 0;
    unsigned leftEarly = 0;
    unsigned wrongTries = 0;          // in the latest visits
    std::vector<WeekFigures> weeks;   // the chart's weeks, empty for an area never played
    // The latest visits whose first tries are known, and the visits before them.
    unsigned latestCount = 0, earlierCount = 0;
    FirstTries latest, earlier;
    unsigned latestLeftEarly = 0;
    // The problems missed in the latest visits, most often missed first.
    std::vector<std::string> missedLately;
    bool missesKept = false;  // the latest visits were written with their missed problems
    std::string sentence;
};

struct ChildFigures {
    std::string name;
    std::array<AreaFigures, AreaCount> areas;
    unsigned recentVisits = 0, recentSeconds = 0, recentLeftEarly = 0;
    std::optional<int64_t> lastVisitDay;
    std::optional<uint8_t> strongest, toPractise;
    std::string summary;
    std::vector<KeptVisit> latestVisits;  // newest first
    std::vector<KeptVisit> futureVisits;  // dated after today, oldest first
};

// The children in the order of their first visit; today in days since 1970-01-01.
std::vector<ChildFigures> childFigures(const std::vector<KeptVisit>& visits, int64_t today);

}  // namespace numora
