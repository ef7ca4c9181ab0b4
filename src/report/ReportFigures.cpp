#include "report/ReportFigures.h"

#include <algorithm>
#include <map>

#include "areas/Sections.h"
#include "platform/Calendar.h"
#include "report/ReportSentences.h"

namespace numora {

namespace {

constexpr int64_t WeekDays = 7;
// An area played alone counts as going well from this share right at the first try.
constexpr unsigned StrongPercent = 75;

int64_t mondayOf(int64_t day) { return day - weekdayOf(day); }

// The problems missed in these visits, most often first and then in the order of their numbers.
std::vector<std::string> mostMissed(const std::vector<const VisitEntry*>& visits) {
    std::map<std::string, unsigned> times;
    for (const VisitEntry* visit : visits)
        for (const std::string& name : visit->missed) ++times[name];
    std::vector<std::pair<std::string, unsigned>> ordered(times.begin(), times.end());
    auto numbersOf = [](const std::string& name) {
        const std::size_t sign = name.find_first_of("+-");
        return std::make_pair(std::stoi(name.substr(0, sign)), sign == std::string::npos ? 0 : std::stoi(name.substr(sign + 1)));
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return numbersOf(a.first) < numbersOf(b.first);
    });
    std::vector<std::string> names;
    for (const auto& [name, count] : ordered) names.push_back(name);
    return names;
}

void figureArea(AreaFigures& figures, const std::vector<const VisitEntry*>& visits, int64_t firstMonday, int64_t today) {
    std::map<int64_t, WeekFigures> weeks;
    std::vector<const VisitEntry*> known;  // the visits whose first tries are known, oldest first
    for (const VisitEntry* visit : visits) {
        ++figures.visits;
        if (!visit->finished) ++figures.leftEarly;
        const int64_t monday = mondayOf(dayOfMoment(visit->startedAt));
        WeekFigures& week = weeks[monday];
        week.monday = monday;
        ++week.visits;
        week.solved += visit->problems;
        week.seconds += visit->seconds;
        if (!visit->finished) ++week.leftEarly;
        if (std::optional<FirstTries> tries = firstTriesOf(*visit)) {
            week.firstTries += *tries;
            // A visit left before any problem was solved says nothing of the first tries.
            if (tries->problems > 0) known.push_back(visit);
        }
    }
    if (!visits.empty())
        for (int64_t monday = firstMonday; monday <= mondayOf(today); monday += WeekDays) {
            auto found = weeks.find(monday);
            WeekFigures empty;
            empty.monday = monday;
            figures.weeks.push_back(found != weeks.end() ? found->second : empty);
        }
    // The latest visits against as many before them, half of them while there are fewer than twice
    // TrendVisits: four visits, one a week, already show a change. Fewer are taken together.
    if (known.size() >= 2 * LeastTrendVisits) {
        figures.latestCount = static_cast<unsigned>(std::min(TrendVisits, known.size() / 2));
        figures.earlierCount = figures.latestCount;
    } else {
        figures.latestCount = static_cast<unsigned>(known.size());
        figures.earlierCount = 0;
    }
    std::vector<const VisitEntry*> latest(known.end() - figures.latestCount, known.end());
    for (const VisitEntry* visit : latest) {
        figures.latest += *firstTriesOf(*visit);
        figures.wrongTries += visit->wrongTries;
        if (!visit->finished) ++figures.latestLeftEarly;
    }
    for (auto visit = known.end() - figures.latestCount - figures.earlierCount; visit != known.end() - figures.latestCount; ++visit)
        figures.earlier += *firstTriesOf(**visit);
    figures.missesKept = !latest.empty() && std::all_of(latest.begin(), latest.end(), [](const VisitEntry* v) { return v->triesKept; });
    figures.missedLately = mostMissed(latest);
}

}  // namespace

std::optional<FirstTries> firstTriesOf(const VisitEntry& visit) {
    if (visit.triesKept) {
        const unsigned missed = static_cast<unsigned>(visit.missed.size());
        return FirstTries{visit.problems > missed ? visit.problems - missed : 0, visit.problems};
    }
    if (visit.area == AreaSandBrushing) return std::nullopt;
    return FirstTries{visit.coins, visit.problems};
}

std::vector<ChildFigures> childFigures(const std::vector<KeptVisit>& unordered, int64_t today) {
    // Visits of several computers, or of a clock set back, stand in the files out of order.
    std::vector<KeptVisit> visits = unordered;
    std::stable_sort(visits.begin(), visits.end(),
                     [](const KeptVisit& a, const KeptVisit& b) { return a.visit.startedAt < b.visit.startedAt; });
    std::vector<std::string> names;
    for (const KeptVisit& kept : visits)
        if (std::find(names.begin(), names.end(), kept.visit.child) == names.end()) names.push_back(kept.visit.child);
    std::vector<ChildFigures> children;
    for (const std::string& name : names) {
        ChildFigures child;
        child.name = name;
        std::array<std::vector<const VisitEntry*>, AreaCount + 1> byArea;
        int64_t firstDay = today;
        for (const KeptVisit& kept : visits) {
            const VisitEntry& visit = kept.visit;
            if (visit.child != name) continue;
            const int64_t day = dayOfMoment(visit.startedAt);
            if (day > today) {
                child.futureVisits.push_back(kept);
                continue;
            }
            firstDay = std::min(firstDay, day);
            child.lastVisitDay = std::max(child.lastVisitDay.value_or(day), day);
            byArea[visit.area].push_back(&visit);
            child.latestVisits.push_back(kept);
            if (day > today - RecentDays) {
                ++child.recentVisits;
                child.recentSeconds += visit.seconds;
                if (!visit.finished) ++child.recentLeftEarly;
            }
        }
        std::reverse(child.latestVisits.begin(), child.latestVisits.end());
        if (child.latestVisits.size() > LatestVisitsShown) child.latestVisits.resize(LatestVisitsShown);
        const int64_t firstMonday = std::max(mondayOf(firstDay), mondayOf(today) - (ChartWeeks - 1) * WeekDays);
        for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
            AreaFigures& figures = child.areas[area - 1];
            figures.area = area;
            figureArea(figures, byArea[area], firstMonday, today);
            figures.sentence = areaSentence(figures);
        }
        // The strongest area and the one to practise, by the share of their latest visits.
        std::vector<const AreaFigures*> judged;
        for (const AreaFigures& figures : child.areas)
            if (figures.latest.problems > 0) judged.push_back(&figures);
        std::stable_sort(judged.begin(), judged.end(), [](const AreaFigures* a, const AreaFigures* b) {
            return a->latest.percent() > b->latest.percent();
        });
        if (judged.size() > 1 && judged.back()->latest.percent() < judged.front()->latest.percent())
            child.toPractise = judged.back()->area;
        // One area alone is the strongest only when it goes well, and otherwise the one to practise.
        if (judged.size() == 1 && judged.front()->latest.percent() < StrongPercent) child.toPractise = judged.front()->area;
        else if (!judged.empty()) child.strongest = judged.front()->area;
        child.summary = childSummary(child);
        children.push_back(std::move(child));
    }
    return children;
}

}  // namespace numora
