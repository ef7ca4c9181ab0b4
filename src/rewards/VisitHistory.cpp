/*
 * Reads, writes and trims the tab-separated visit history. A visit becomes a line through
 * formatVisitLine and is checked back into a VisitEntry by parseVisitLine, which the small parsers
 * here feed field by field. keepVisit turns the running visit into a line and queues it on
 * program.unsavedVisitLines. keepUnsavedVisits then hands the queue to addToHistory, which, under
 * the folder's lock, reads the old text with readHistoryText, merges it with historyWithLines and
 * writes the whole file again. Queued lines are kept only when another copy held the lock past the
 * wait.
 */
#include "rewards/VisitHistory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

#include "platform/Calendar.h"
#include "platform/common/CommonMachine.h"
#include "program/Program.h"

namespace numora {

namespace {

// Larger figures than these are no visit of this program.
constexpr unsigned MostProblems = 255;
// A week in seconds, 604800. A line with a longer visit is refused, and keepVisit clamps to this
// value.
constexpr unsigned MostSeconds = 7 * 24 * 60 * 60;
constexpr unsigned MostWrongTries = 9999;
// Lines written with the tries have nine fields; older ones have seven.
constexpr std::size_t ShortFieldCount = 7, FieldCount = 9;
// A missed problem is a number or a sum of two ("10", "3+4", "10-7").
constexpr std::size_t LongestProblemName = 5;

// Splits on every tab, so empty fields count: "a\t\tb" gives three fields. When no tab is left,
// npos minus start still reaches the end of the line, so the last field is taken whole.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// A value comes back only when from_chars reads the whole text as a number no larger than most.
// "12a" stops at 'a' and is refused, as are "" and anything over most.
std::optional<unsigned> parseCount(std::string_view text, unsigned most) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

// YYYY-MM-DD HH:MM:SS
std::optional<int64_t> parseMoment(std::string_view text) {
    // The separators sit at fixed positions. Each part is then range-checked, and isRealDate
    // catches the days the ranges let through, such as day 31 of a 30-day month.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto part = [&](std::size_t at, std::size_t length, unsigned most) { return parseCount(text.substr(at, length), most); };
    auto year = part(0, 4, 9999), month = part(5, 2, 12), day = part(8, 2, 31);
    auto hour = part(11, 2, 23), minute = part(14, 2, 59), second = part(17, 2, 59);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    CalendarDate date{static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
    if (!isRealDate(date)) return std::nullopt;
    // Whole days times DaySeconds, plus the time of day: 01:02:03 adds 3723 seconds.
    return daysFromDate(date) * DaySeconds + (*hour * 60 + *minute) * 60 + *second;
}

std::string formatMoment(int64_t seconds) {
    // Splits the seconds into whole days and the seconds within the day; 3723 seconds into a day
    // print as 01:02:03.
    int64_t days = dayOfMoment(seconds);
    int64_t ofDay = seconds - days * DaySeconds;
    CalendarDate date = dateFromDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return text;
}

// A name keeps its characters; only what would break a line or a column becomes a space, and a name
// with nothing to show is the nameless child's.
std::string nameForLine(std::string_view name) {
    std::string clean(name);
    // Tab, newline and the other control bytes would start a new field or line, so they become
    // spaces. Bytes from 128 up are kept, which leaves UTF-8 characters whole.
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    // A name of nothing but spaces, including one that held only control bytes such as a lone tab,
    // is written as NamelessChild.
    if (clean.find_first_not_of(' ') == std::string::npos) return std::string(NamelessChild);
    return clean;
}

bool isProblemName(std::string_view name) {
    // A name is digits with at most one sign, and that sign needs digits on both sides. "3+4"
    // passes; "+4", "3+" and "3+-4" fail, and so does anything longer than five characters.
    if (name.empty() || name.size() > LongestProblemName || name.find_first_not_of("0123456789+-") != std::string_view::npos)
        return false;
    const std::size_t sign = name.find_first_of("+-");
    return sign == std::string_view::npos || (sign > 0 && sign + 1 < name.size() && name.find_first_of("+-", sign + 1) == std::string_view::npos);
}

// The missed column: the names separated by single spaces, or NothingMissed.
std::optional<std::vector<std::string>> parseMissed(std::string_view text) {
    std::vector<std::string> names;
    // NothingMissed stands for the whole empty list, so an empty list comes back unchanged from
    // missedText.
    if (text == NothingMissed) return names;
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        const std::string_view name = text.substr(start, space - start);
        // Two spaces in a row give an empty name, which isProblemName refuses, so the whole line
        // is refused.
        if (!isProblemName(name)) return std::nullopt;
        names.emplace_back(name);
        if (space == std::string_view::npos) return names;
        start = space + 1;
    }
}

void note(Program& program, std::string_view message) {
    // Every message goes out through the machine's reportProblem, with the program and file name
    // in front.
    program.machine.reportProblem("numora: " + std::string(HistoryFileName) + ": " + std::string(message));
}

}  // namespace

std::string formatVisitLine(const VisitEntry& visit) {
    // A visit without its tries gives seven fields and one with them gives nine, in
    // HistoryHeader's order. The name passes through nameForLine so that it cannot split the line.
    return formatMoment(visit.startedAt) + '\t' + nameForLine(visit.child) + '\t' + std::to_string(visit.area) + '\t' +
           std::to_string(visit.problems) + '\t' + std::to_string(visit.coins) + '\t' +
           (visit.finished ? "yes" : "no") + '\t' + std::to_string(visit.seconds) +
           // A visit of an earlier version, carried into another history, says no more than it knew.
           (visit.triesKept ? '\t' + std::to_string(visit.wrongTries) + '\t' + missedText(visit.missed) : "");
}

std::string missedText(const std::vector<std::string>& missed) {
    if (missed.empty()) return std::string(NothingMissed);
    std::string text;
    // The names are joined by single spaces, the form that parseMissed splits again.
    for (const std::string& name : missed) text += (text.empty() ? "" : " ") + name;
    return text;
}

std::optional<VisitEntry> parseVisitLine(std::string_view line) {
    // A CR left over from a CR LF line ending would otherwise stay on the last field.
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::vector<std::string_view> fields = splitFields(line);
    // Any other count of fields, eight for example, is not a visit.
    if (fields.size() != FieldCount && fields.size() != ShortFieldCount) return std::nullopt;
    VisitEntry visit;
    auto started = parseMoment(fields[0]);
    // The area must be 1..5. Zero passes parseCount, so it is refused in the next check.
    auto area = parseCount(fields[2], 5);
    auto problems = parseCount(fields[3], MostProblems);
    auto coins = parseCount(fields[4], MostProblems);
    auto seconds = parseCount(fields[6], MostSeconds);
    // A visit cannot earn more coins than it had problems, and the finished field must be exactly
    // "yes" or "no".
    if (!started || !area || *area < 1 || !problems || !coins || *coins > *problems ||
        (fields[5] != "yes" && fields[5] != "no") || !seconds)
        return std::nullopt;
    visit.startedAt = *started;
    // Earlier versions wrote an empty name as it was.
    visit.child = nameForLine(fields[1]);
    visit.area = static_cast<uint8_t>(*area);
    visit.problems = *problems;
    visit.coins = *coins;
    visit.finished = fields[5] == "yes";
    visit.seconds = *seconds;
    // Only the nine-field form carries wrong tries and missed problems. A seven-field line leaves
    // triesKept false and those members at their defaults.
    if (fields.size() == FieldCount) {
        auto wrong = parseCount(fields[7], MostWrongTries);
        auto missed = parseMissed(fields[8]);
        // Each missed problem was one of the visit's problems and cost at least one wrong try, so
        // the list can be no longer than either count.
        if (!wrong || !missed || missed->size() > *problems || missed->size() > *wrong) return std::nullopt;
        visit.triesKept = true;
        visit.wrongTries = *wrong;
        visit.missed = std::move(*missed);
    }
    return visit;
}

VisitHistory parseVisitHistory(std::string_view text, std::ostream& notes, std::string_view source) {
    VisitHistory history;
    std::size_t lineNumber = 0;
    // A last line without a newline still runs to the end of the text.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted from 1 over every line, blank and header lines included, so the note names the
        // line where an editor would show it.
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Either header is skipped wherever it stands, as are blank lines, and neither counts
        // towards linesLeftOut.
        if (line == HistoryHeader || line == ShortHistoryHeader || line.empty()) continue;
        if (std::optional<VisitEntry> visit = parseVisitLine(line)) {
            history.visits.push_back(std::move(*visit));
        } else {
            ++history.linesLeftOut;
            notes << "numora: " << source << " line " << lineNumber << " is not a visit; it is left out\n";
        }
    }
    return history;
}

std::optional<std::string> readHistoryText(Folder& folder, std::string_view name) {
    // A missing file is an empty history, not a failure. nullopt is kept for a file that exists
    // but cannot be read.
    if (!folder.nameTaken(name)) return std::string();
    std::unique_ptr<PlatformFile> file = folder.openFile(name);
    uint64_t size = 0;
    if (!file || !file->size(size)) return std::nullopt;
    // Of a file grown past the limit only its newest lines are read: they are all it keeps.
    const uint64_t from = size > HistoryByteLimit ? size - HistoryByteLimit : 0;
    // seek takes 32 bits. For example, a 5 MiB file under the 4 MiB limit is read from 1 MiB on.
    if (from > UINT32_MAX || !file->seek(static_cast<uint32_t>(from))) return std::nullopt;
    std::string text(size - from, '\0');
    // A short read is treated as a failure rather than as a shorter history.
    bool whole = file->read(std::span(reinterpret_cast<uint8_t*>(text.data()), text.size())) == text.size();
    file->close();
    if (!whole) return std::nullopt;
    if (from > 0) text.erase(0, std::min(text.size(), text.find('\n') + 1));  // a line cut in two
    return text;
}

std::string historyWithLines(std::string_view text, const std::vector<std::string>& newLines) {
    std::string body(text);
    // The header is written afresh at the end, so an old one of either form is taken off the top
    // rather than kept inside the body.
    const std::string_view firstLine = std::string_view(body).substr(0, body.find_first_of("\r\n"));
    if (firstLine == HistoryHeader || firstLine == ShortHistoryHeader)
        body.erase(0, std::min(body.size(), body.find('\n') + 1));
    // Without this, a last line missing its newline would run into the first new line.
    if (!body.empty() && !body.ends_with('\n')) body += '\n';
    for (const std::string& line : newLines) body += line + '\n';
    // Every line now ends in a newline, so counting newlines counts lines.
    const std::size_t lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    // The new lines themselves are short, so the cutting stops before them.
    std::size_t cut = 0;
    // Each pass moves cut past the oldest remaining line. Lines are dropped until
    // HistoryVisitLimit remain (36502 lines lose two), then more go while the rest is larger than
    // HistoryByteLimit.
    for (std::size_t drop = lines > HistoryVisitLimit ? lines - HistoryVisitLimit : 0;
         drop > 0 || body.size() - cut > HistoryByteLimit; drop -= drop > 0 ? 1 : 0)
        cut = body.find('\n', cut) + 1;
    return std::string(HistoryHeader) + '\n' + body.substr(cut);
}

void keepVisit(Program& program, uint8_t area) {
    const VisitState& state = program.visit;
    VisitEntry visit;
    visit.startedAt = state.startedAt;
    // The file keeps names in UTF-8.
    visit.child = pcTextToUtf8(program.playerName);
    visit.area = area;
    visit.problems = state.problemsAttempted;
    visit.coins = state.visitCoins;
    // Only a visit that reached ActionVisitComplete counts as finished; leaving any other way
    // writes "no".
    visit.finished = program.nextAction == ActionVisitComplete;
    // Clamped so that a clock set back gives 0 and a visit left open past a week gives
    // MostSeconds, both values that parseVisitLine accepts.
    visit.seconds = static_cast<unsigned>(std::clamp<int64_t>(program.machine.localSeconds() - state.startedAt, 0, MostSeconds));
    visit.triesKept = true;
    visit.wrongTries = std::min<unsigned>(state.wrongTries, MostWrongTries);
    visit.missed = state.missedProblems;
    // parseVisitLine refuses more missed names than problems, so the list is cut to fit.
    if (visit.missed.size() > visit.problems) visit.missed.resize(visit.problems);
    // The line is queued first, so any lines still waiting from an earlier held save go out with
    // it, in order.
    program.unsavedVisitLines.push_back(formatVisitLine(visit));
    keepUnsavedVisits(program);
}

HistorySave addToHistory(Folder& folder, const std::vector<std::string>& lines, std::chrono::milliseconds lockWait) {
    // Another copy of the game may be between reading the history and replacing it.
    std::unique_ptr<FolderLock> lock = folder.lockFolder(lockWait);
    // Held means the other copy kept the lock past lockWait. Otherwise the lock lives until the
    // function returns, so both the read and the write happen under it.
    if (!lock) return HistorySave::Held;
    std::optional<std::string> old = readHistoryText(folder);
    // An old file that cannot be read is not written over, so its visits stay in it.
    if (!old) return HistorySave::Unreadable;
    std::string text = historyWithLines(*old, lines);
    // createFile replaces the file with the whole merged text.
    std::unique_ptr<PlatformFile> file = folder.createFile(HistoryFileName);
    if (!file || !file->write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) || !file->close())
        return HistorySave::Unwritable;
    return HistorySave::Saved;
}

void keepUnsavedVisits(Program& program, std::chrono::milliseconds lockWait) {
    std::vector<std::string>& lines = program.unsavedVisitLines;
    if (lines.empty()) return;
    switch (addToHistory(program.machine, lines, lockWait)) {
    case HistorySave::Held:
        note(program, "is being saved by another copy of the game; this visit is added at the next save");
        // Held leaves the lines queued for the next call. Every other outcome clears them, so
        // after a failed read or write the note is all that remains of them.
        return;
    case HistorySave::Unreadable: note(program, "cannot be read; this visit is not added to it"); break;
    case HistorySave::Unwritable: note(program, "cannot be written; this visit is not added to it"); break;
    case HistorySave::Saved: break;
    }
    lines.clear();
}

}  // namespace numora
