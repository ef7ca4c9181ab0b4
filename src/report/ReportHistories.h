#pragma once
// The visit histories a report is made from: one copy's history.tsv, or the histories of several
// computers (a family's, a class's) read together, the same child under one name however each
// computer spelt it.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "rewards/VisitHistory.h"

namespace numora {

// One history's text and what the report calls it (its file's path).
struct HistoryText {
    std::string source;
    std::string text;
};

struct KeptVisit {
    VisitEntry visit;     // child: the name the report shows for that child
    std::size_t history;  // index into ReportHistories::sources
};

struct ReportHistories {
    std::vector<std::string> sources;
    std::vector<KeptVisit> visits;   // oldest first
    std::size_t linesLeftOut = 0;    // lines of any history that are not visits
    std::size_t copiesDropped = 0;   // visits found in two histories (a history loaded into another)
};

// Names that differ only in case or in spaces before or after are one child.
std::string childKey(std::string_view name);

// The visits of every history; each line left out is named on notes with its history's source. A visit
// found in more than one history (the same child, area and start) is kept once. A child is shown as
// the name of the latest visit spells it, spaces around it trimmed.
ReportHistories readHistories(const std::vector<HistoryText>& histories, std::ostream& notes);

// The lines of another history's visits that ours lacks (the same child, area and start), to add to
// ours: a child's history carried from one computer to another. Its lines that are not visits are
// counted in leftOut.
std::vector<std::string> visitLinesToAdd(std::string_view ours, std::string_view theirs, std::size_t& leftOut);

}  // namespace numora
