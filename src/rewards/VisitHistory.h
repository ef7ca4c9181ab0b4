#pragma once
// Every visit of an area, kept between runs for the grown-ups' report: one tab-separated line per
// visit in history.tsv beside QIL.CFG. The file is replaced whole on every visit, as QIL.CFG is,
// under the folder's lock so that copies of the game ending visits at once keep every line, and
// keeps only the newest HistoryVisitLimit lines.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace numora {

struct Program;

inline constexpr std::string_view HistoryFileName = "history.tsv";
inline constexpr std::string_view HistoryHeader =
    "started\tchild\tarea\tproblems\tcoins\tfinished\tseconds\twrong\tmissed";
// The header of the files written before the wrong tries were kept, whose lines end at seconds.
inline constexpr std::string_view ShortHistoryHeader = "started\tchild\tarea\tproblems\tcoins\tfinished\tseconds";
// The missed column of a visit that missed nothing.
inline constexpr std::string_view NothingMissed = "-";
// Ten visits a day for ten years; the oldest lines go first.
inline constexpr std::size_t HistoryVisitLimit = 36500;
// A file this large holds more than visits; its oldest lines go too.
inline constexpr std::size_t HistoryByteLimit = 4 * 1024 * 1024;
// A visit of a child whose name is empty, as the report shows it.
inline constexpr std::string_view NamelessChild = "(no name)";
// How long a copy waits for another to finish saving the history before it keeps its visit for the
// next save.
inline constexpr std::chrono::milliseconds HistoryLockWait{3000};

struct VisitEntry {
    int64_t startedAt = 0;  // local seconds since 1970-01-01 00:00
    std::string child;      // UTF-8, as typed
    uint8_t area = 1;       // 1..5
    unsigned problems = 0;
    unsigned coins = 0;     // the problems right at the first try
    bool finished = false;  // false: left with Esc, Alt-X or a closed window
    unsigned seconds = 0;
    // Lines written before the wrong tries were kept say nothing of them.
    bool triesKept = false;
    unsigned wrongTries = 0;
    // The problems solved after a wrong try (in Sand Brushing the pictures), as the area names them:
    // "7" counting seven or the word for seven, "4" the seahorse of 4, "3+4", "7-3".
    std::vector<std::string> missed;
    bool operator==(const VisitEntry&) const = default;
};

std::string formatVisitLine(const VisitEntry& visit);
// The missed column of the visit history.
std::string missedText(const std::vector<std::string>& missed);
// Nothing for a line that is not a visit in this form.
std::optional<VisitEntry> parseVisitLine(std::string_view line);

struct VisitHistory {
    std::vector<VisitEntry> visits;  // in the file's order
    std::size_t linesLeftOut = 0;    // lines that are not visits, the header and blank lines aside
};

// The visits of the file's text; each line left out is named on notes, with source as the file's name.
VisitHistory parseVisitHistory(std::string_view text, std::ostream& notes, std::string_view source = HistoryFileName);
// The file's text, empty when there is none; of a file beyond HistoryByteLimit only its newest lines.
std::optional<std::string> readHistoryText(Folder& folder, std::string_view name = HistoryFileName);
// The file with the lines added, its oldest lines dropped beyond the limits.
std::string historyWithLines(std::string_view text, const std::vector<std::string>& lines);

// How adding lines to the history went: Held, when another copy of the game held it past the wait.
enum class HistorySave { Saved, Held, Unreadable, Unwritable };
// The lines added to folder's history, read and replaced under the folder's lock.
HistorySave addToHistory(Folder& folder, const std::vector<std::string>& lines, std::chrono::milliseconds lockWait);

// The visit now being recorded, into the history; a history that cannot be read or written is
// named on standard error and the game goes on.
void keepVisit(Program& program, uint8_t area);
// The visits not yet in the history (those that waited while another copy of the game saved it), into
// it; they wait on when the other copy still holds the history after lockWait.
void keepUnsavedVisits(Program& program, std::chrono::milliseconds lockWait = HistoryLockWait);

}  // namespace numora
