/*
 * Turns the report's figures into English phrases: area and skill names, dates, times and
 * durations, missed problems as a parent reads them, and the sentences for each area and each
 * child. Problem names are strings such as "7-3" or "3+4" that begin with a number, and the
 * helpers in the unnamed namespace read them that way. areaSentence is built in a fixed order:
 * title, first-try share in the latest visits, comparison with earlier visits, missed problems and
 * what to practise, a help hint, and the left-early note last. Days count from 1970-01-01 and are
 * turned into dates by the platform calendar.
 */
#include "report/ReportSentences.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "areas/Sections.h"
#include "areas/sandbrushing/BuriedPictures.h"
#include "platform/Calendar.h"

namespace numora {

namespace {

// Indexed directly by area number. Index 0 is blank because areas count from 1, as
// child.areas[area - 1] in childSummary shows.
constexpr std::array<std::string_view, AreaCount + 1> Skills = {"", "counting", "numbers in order", "adding",
                                                                "taking away", "number words"};
// Indexed by date.month - 1, so month 1 gives "January".
constexpr std::array<std::string_view, 12> Months = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
// Indexed by weekdayOf's result, with index 0 read as Monday.
constexpr std::array<std::string_view, 7> Weekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// Below this share at the first try a sentence suggests playing together.
constexpr unsigned HelpBelowPercent = 50;
// Missed problems named in a sentence; the others are counted.
constexpr std::size_t MissedNamed = 4;

// The count picks the form: 1 gives "1 visit", while 0 and 3 give "0 visits" and "3 visits".
std::string plural(unsigned n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "7", "7 and 9", "7, 8 and 9".
std::string listText(const std::vector<std::string>& items) {
    std::string text;
    // The separator is empty before the first item, " and " before the last, and ", " elsewhere.
    // An empty vector gives an empty string.
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// Parses up to the first '+' or '-', so "7-3" gives 7. A name without a sign is parsed whole. The
// name must begin with a number for std::stoi to succeed.
int firstNumber(std::string_view name) { return std::stoi(std::string(name.substr(0, name.find_first_of("+-")))); }

// Used for Penguins names of the form a+b: "3+4" gives 3 + 4 = 7.
int sumOf(std::string_view name) {
    const std::size_t sign = name.find('+');
    return firstNumber(name) + std::stoi(std::string(name.substr(sign + 1)));
}

// Plain ASCII lowercasing, with no locale: adding 32 maps 'A'..'Z' onto 'a'..'z'.
std::string lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// The numbers a skill turns on, each once and in order: the counts, the sums, the first numbers.
std::vector<std::string> skillNumbers(uint8_t area, const std::vector<std::string>& missed) {
    // The std::set keeps each number once, in ascending order. Ice Fishing misses "8-2", "7-3",
    // "7-5" give 7 and 8. Penguins uses the sums instead, so "3+4" and "5+2" both give 7.
    std::set<int> numbers;
    for (const std::string& name : missed) numbers.insert(area == AreaPenguins ? sumOf(name) : firstNumber(name));
    std::vector<std::string> texts;
    for (int number : numbers)
        texts.push_back(area == AreaSandBrushing ? lowercase(problemText(area, std::to_string(number))) : std::to_string(number));
    return texts;
}

// "taking away from 7 and 8"
std::string skillText(uint8_t area, const std::vector<std::string>& numbers) {
    const std::string list = listText(numbers);
    switch (area) {
    case AreaWaves: return "counting " + list + " things";
    case AreaSeahorses: return "finding " + list + " among the numbers 1 to 10";
    case AreaPenguins: return "adding up to " + list;
    case AreaIceFishing: return "taking away from " + list;
    // The default branch serves Sand Brushing. It chooses "word" or "words" by how many distinct
    // numbers there are.
    default: return "reading the " + std::string(numbers.size() == 1 ? "word " : "words ") + list;
    }
}

// Takes the same numbers as skillText, so the advice names exactly the numbers just listed. Each
// branch ends the sentence with its own full stop.
std::string practiceText(uint8_t area, const std::vector<std::string>& numbers) {
    const std::string list = listText(numbers);
    switch (area) {
    case AreaWaves: return "count " + list + " spoons, steps or toys together, touching each one as you say its number.";
    case AreaSeahorses: return "count from 1 to 10 together, pointing at each number, and look for " + list + " on a clock or a door.";
    case AreaPenguins: return "make " + list + " from two little heaps of buttons or fingers, and count them all.";
    case AreaIceFishing: return "take a few away from " + list + " buttons or fingers, and count what is left.";
    default: return "read " + list + " together and hold up as many fingers.";
    }
}

// With one visit there is no number: (1, true) gives "the latest visit", and (3, false) gives "the
// 3 visits before".
std::string visitsText(unsigned n, bool latest) {
    if (n == 1) return latest ? "the latest visit" : "the visit before";
    return latest ? "the latest " + std::to_string(n) + " visits" : "the " + std::to_string(n) + " visits before";
}

}  // namespace

std::string areaName(uint8_t area) { return std::string(section(area).name); }

// area must lie in 0..AreaCount to index Skills.
std::string skillName(uint8_t area) { return std::string(Skills[area]); }

std::string areaTitle(uint8_t area) { return areaName(area) + " (" + skillName(area) + ")"; }

std::string dayText(int64_t day) {
    CalendarDate date = dateFromDays(day);
    return std::to_string(date.day) + " " + std::string(Months[date.month - 1]) + " " + std::to_string(date.year);
}

std::string shortDayText(int64_t day) {
    CalendarDate date = dateFromDays(day);
    // Keeps the first three letters of the month name, so March gives "9 Mar".
    return std::to_string(date.day) + " " + std::string(Months[date.month - 1].substr(0, 3));
}

// Splits seconds into a day and the seconds within it. With ofDay 32700, 32700 / 3600 = 9 and
// 32700 / 60 % 60 = 5, which prints as "09:05".
std::string momentText(int64_t seconds) {
    int64_t day = dayOfMoment(seconds);
    int64_t ofDay = seconds - day * DaySeconds;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60));
    return std::string(Weekdays[weekdayOf(day)]) + " " + dayText(day) + ", " + time;
}

// 59 gives "59 s", 60 gives "1 min", and 125 gives "2 min 5 s".
std::string durationText(unsigned seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    return std::to_string(seconds / 60) + " min" + (seconds % 60 == 0 ? "" : " " + std::to_string(seconds % 60) + " s");
}

std::string problemText(uint8_t area, std::string_view name) {
    // A number with no entry in NumberWords falls back to the raw name.
    if (area == AreaSandBrushing) {
        const int number = firstNumber(name);
        return number >= 0 && number <= HighestBrushNumber ? std::string(NumberWords[number]) : std::string(name);
    }
    std::string text;
    // Puts a space on each side of every '+' or '-': "7-3" becomes "7 - 3".
    for (char c : name) text += c == '+' || c == '-' ? std::string(" ") + c + " " : std::string(1, c);
    return text;
}

std::string firstTriesText(uint8_t area, const FirstTries& tries) {
    return std::to_string(tries.right) + " of " + std::to_string(tries.problems) +
           (area == AreaSandBrushing ? " found at the first try (" : " right at the first try (") +
           std::to_string(tries.percent()) + "%)";
}

std::string areaSentence(const AreaFigures& figures) {
    const uint8_t area = figures.area;
    std::string sentence = areaTitle(area) + ": ";
    if (figures.visits == 0) return sentence + "not played yet.";
    // Built once and appended to every later return. The verb follows the visit count: 2 left
    // early of 5 gives " 2 of its 5 visits were left early."
    const std::string leftEarly =
        figures.leftEarly == 0 ? ""
                               : " " + std::to_string(figures.leftEarly) + " of its " + plural(figures.visits, "visit was", "visits were") +
                                     " left early.";
    // Visits exist, but no problem was counted in the latest ones. For Sand Brushing, a week with
    // solved problems means pictures were found, but first tries were not recorded then.
    if (figures.latestCount == 0) {
        if (area == AreaSandBrushing && figures.weeks.size() > 0 &&
            std::any_of(figures.weeks.begin(), figures.weeks.end(), [](const WeekFigures& w) { return w.solved > 0; }))
            return sentence + plural(figures.visits, "visit", "visits") +
                   ", kept before wrong pictures were noted: how many were found at the first try is not known." + leftEarly;
        return sentence + plural(figures.visits, "visit", "visits") + ", left before a problem was solved." + leftEarly;
    }
    // Reads, for example, "18 of 20 right at the first try (90%) in the latest 3 visits".
    sentence += firstTriesText(area, figures.latest) + " in " + visitsText(figures.latestCount, true);
    if (figures.earlierCount == 0) {
        sentence += "; too few visits yet to show a change.";
    } else {
        // Compares whole percentages. A gap smaller than SameSharePoints reads as about the same;
        // otherwise the sign picks up or down.
        const int now = static_cast<int>(figures.latest.percent()), then = static_cast<int>(figures.earlier.percent());
        sentence += std::abs(now - then) < static_cast<int>(SameSharePoints) ? ", about the same as "
                    : now > then                                               ? ", up from "
                                                                               : ", down from ";
        sentence += std::to_string(figures.earlier.right) + " of " + std::to_string(figures.earlier.problems) + " (" +
                    std::to_string(then) + "%) in " + visitsText(figures.earlierCount, false) + ".";
    }
    // At most MissedNamed problems are named and the rest are counted, so six misses give four
    // names plus "2 more".
    if (figures.missesKept && !figures.missedLately.empty()) {
        std::vector<std::string> named;
        for (std::size_t i = 0; i < figures.missedLately.size() && i < MissedNamed; ++i)
            named.push_back(problemText(area, figures.missedLately[i]));
        if (figures.missedLately.size() > MissedNamed)
            named.push_back(std::to_string(figures.missedLately.size() - MissedNamed) + " more");
        // Only the named misses feed skillNumbers, so the skill and practice text match the
        // problems shown.
        std::vector<std::string> kept(figures.missedLately.begin(),
                                      figures.missedLately.begin() + static_cast<long>(std::min(MissedNamed, figures.missedLately.size())));
        const std::vector<std::string> numbers = skillNumbers(area, kept);
        sentence += " Missed " + listText(named) + ": " + skillText(area, numbers) + ". Practise next: " +
                    practiceText(area, numbers);
    } else if (figures.missesKept && figures.latest.right == figures.latest.problems) {
        sentence += " Nothing was missed in " + visitsText(figures.latestCount, true) + ".";
    }
    // Added after any comparison or missed list. The visits == 0 and latestCount == 0 cases have
    // already returned.
    if (figures.latest.percent() < HelpBelowPercent) sentence += " Doing a few problems together may help.";
    return sentence + leftEarly;
}

std::string childSummary(const ChildFigures& child) {
    std::string line;
    if (child.recentVisits == 0) {
        line = "no visits in the last four weeks" +
               (child.lastVisitDay ? " (the latest on " + dayText(*child.lastVisitDay) + ")" : std::string()) + ".";
    } else {
        // Rounds to the nearest minute: 89 s gives 119 / 60 = 1, and 90 s gives 2.
        const unsigned minutes = (child.recentSeconds + 30) / 60;
        line = plural(child.recentVisits, "visit", "visits") + " and " + plural(minutes, "minute", "minutes") +
               " in the last four weeks" +
               (child.recentLeftEarly == 0 ? std::string(", none left early")
                                           : ", " + std::to_string(child.recentLeftEarly) + " left early") + ".";
    }
    // Areas count from 1, hence the - 1. Sand Brushing gets the "found" wording, as in
    // firstTriesText.
    auto share = [&](uint8_t area) {
        const AreaFigures& figures = child.areas[area - 1];
        return std::to_string(figures.latest.percent()) + "% " +
               (area == AreaSandBrushing ? "found at the first try" : "right at the first try");
    };
    // Each part is left out when its optional area is empty.
    if (child.strongest) line += " Strongest: " + areaTitle(*child.strongest) + ", " + share(*child.strongest) + ".";
    if (child.toPractise) line += " To practise: " + areaTitle(*child.toPractise) + ", " + share(*child.toPractise) + ".";
    return line;
}

}  // namespace numora
