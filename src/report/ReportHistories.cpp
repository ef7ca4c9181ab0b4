/*
 * Merges several visit histories into one list, and finds another history's visits that ours
 * lacks. readHistories parses each history, tags each visit with its history's index and sorts all
 * of them by start. It then keeps the first copy of each child, start and area triple and gives
 * each child the trimmed spelling of their latest visit. visitLinesToAdd matches on the same
 * triple, keyed by childKey, to pick the lines of theirs that ours lacks.
 */
#include "report/ReportHistories.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

namespace numora {

namespace {

// Only spaces at both ends are cut; a name made only of spaces becomes empty.
std::string_view trimmed(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string childKey(std::string_view name) {
    std::string key(trimmed(name));
    for (std::size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        // Only ASCII letters and the two-byte Latin-1 capitals are folded; every other byte keeps
        // its value.
        if (c >= 'A' && c <= 'Z') {
            key[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < key.size()) {
            // The capitals of Latin-1 (À to Þ, but for ×) are two bytes in UTF-8, their small letters 32 on.
            unsigned char next = static_cast<unsigned char>(key[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) key[i + 1] = static_cast<char>(next + 32);
            // Steps over the second byte so it is never taken as the start of a character.
            ++i;
        }
    }
    return key;
}

ReportHistories readHistories(const std::vector<HistoryText>& histories, std::ostream& notes) {
    ReportHistories report;
    for (std::size_t h = 0; h < histories.size(); ++h) {
        report.sources.push_back(histories[h].source);
        VisitHistory history = parseVisitHistory(histories[h].text, notes, histories[h].source);
        report.linesLeftOut += history.linesLeftOut;
        for (VisitEntry& visit : history.visits) report.visits.push_back({std::move(visit), h});
    }
    // The sort is stable, so visits with the same start keep the order of their histories and
    // lines, and the earliest history's copy survives the duplicate check below.
    std::stable_sort(report.visits.begin(), report.visits.end(),
                     [](const KeptVisit& a, const KeptVisit& b) { return a.visit.startedAt < b.visit.startedAt; });
    // One child's name: the latest spelling; one visit: the first history that holds it.
    std::map<std::string, std::string> shownName;
    // Visits run oldest first, so the last write for each key leaves the latest spelling.
    for (const KeptVisit& kept : report.visits) shownName[childKey(kept.visit.child)] = std::string(trimmed(kept.visit.child));
    std::map<std::tuple<std::string, int64_t, uint8_t>, bool> seen;
    std::vector<KeptVisit> kept;
    for (KeptVisit& each : report.visits) {
        const std::string key = childKey(each.visit.child);
        // emplace fails for a triple already seen, and that later copy is dropped.
        if (!seen.emplace(std::make_tuple(key, each.visit.startedAt, each.visit.area), true).second) {
            ++report.copiesDropped;
            continue;
        }
        each.visit.child = shownName[key];
        kept.push_back(std::move(each));
    }
    report.visits = std::move(kept);
    return report;
}

std::vector<std::string> visitLinesToAdd(std::string_view ours, std::string_view theirs, std::size_t& leftOut) {
    std::ostringstream unheard;
    const VisitHistory kept = parseVisitHistory(ours, unheard);
    const VisitHistory brought = parseVisitHistory(theirs, unheard);
    leftOut = brought.linesLeftOut;
    std::map<std::tuple<std::string, int64_t, uint8_t>, bool> known;
    for (const VisitEntry& visit : kept.visits) known[{childKey(visit.child), visit.startedAt, visit.area}] = true;
    std::vector<std::string> lines;
    for (const VisitEntry& visit : brought.visits)
        if (known.emplace(std::make_tuple(childKey(visit.child), visit.startedAt, visit.area), true).second)
            lines.push_back(formatVisitLine(visit));
    return lines;
}

}  // namespace numora
