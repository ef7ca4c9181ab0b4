/*
 * Turns a list of recorded visits into a single HTML progress page. summariseVisits groups the
 * visits by child, in the order names first appear, then by area and by week starting on Monday.
 * For each child it keeps the newest visits for a table, and for each area a sentence from
 * describeArea and a run of consecutive weeks for a chart. progressReportHtml lays these out,
 * drawing each chart as inline SVG through areaChart and each table through visitsTable. Weeks for
 * which WeekFigures::trend holds are compared and joined into a line, other weeks are shown but
 * not compared, and text taken from the history passes through escapeHtml.
 */
#include "shell/ProgressReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "areas/Sections.h"
#include "platform/Calendar.h"

namespace numora {

namespace {

constexpr int64_t DaySeconds = 24 * 60 * 60;
constexpr int64_t WeekDays = 7;
// The earlier week a sentence compares with lies this far back, or as near to it as there is one.
constexpr int64_t ComparisonDays = 4 * WeekDays;
// Below this share at the first try a sentence suggests playing together.
constexpr unsigned HelpBelowPercent = 50;

constexpr std::array<std::string_view, AreaCount + 1> Skills = {"", "counting", "numbers in order", "adding",
                                                                "taking away", "number words"};
constexpr std::array<std::string_view, 12> Months = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> Weekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 13> NumberWords = {"no",    "one",   "two",  "three", "four",   "five",  "six",
                                                          "seven", "eight", "nine", "ten",   "eleven", "twelve"};

// The chart's geometry, in SVG units.
constexpr int ChartWidth = 640, ChartLeft = 150, ChartRight = 10, ChartTop = 8;
constexpr int PanelHeight = 52, PanelGap = 16, PanelCount = 3, LabelRows = 18;
// With these values the chart is 8 + 3 * (52 + 16) + 18 = 230 units high.
constexpr int ChartHeight = ChartTop + PanelCount * (PanelHeight + PanelGap) + LabelRows;

// Division in C++ truncates towards zero, so negative seconds are shifted first: -1 gives (-1 -
// 86400 + 1) / 86400 = -1, the day before day 0, not day 0.
int64_t dayOf(int64_t seconds) { return seconds >= 0 ? seconds / DaySeconds : (seconds - DaySeconds + 1) / DaySeconds; }
// weekdayOf counts Monday as 0, the order momentText relies on when it indexes Weekdays, so this
// is the Monday on or before day.
int64_t mondayOf(int64_t day) { return day - weekdayOf(day); }

std::string dayText(int64_t day) {
    CalendarDate date = dateFromDays(day);
    // date.month runs from 1, Months from 0.
    return std::to_string(date.day) + " " + std::string(Months[date.month - 1]) + " " + std::to_string(date.year);
}

std::string shortDayText(int64_t day) {
    CalendarDate date = dateFromDays(day);
    return std::to_string(date.day) + " " + std::string(Months[date.month - 1].substr(0, 3));
}

// 3 gives "three"; 13 and negative counts fall back to digits.
std::string countText(int64_t n) {
    return n >= 0 && n < static_cast<int64_t>(NumberWords.size()) ? std::string(NumberWords[n]) : std::to_string(n);
}

// Rounds half up and gives 0 for an empty whole: 2 of 3 is (200 + 1) / 3 = 67.
unsigned percentOf(unsigned part, unsigned whole) { return whole == 0 ? 0 : (part * 100 + whole / 2) / whole; }

std::string areaTitle(uint8_t area) { return std::string(section(area).name) + " (" + std::string(Skills[area]) + ")"; }

// coins is the count the page reports as right at the first try: 7 coins of 10 problems reads "7
// of 10 right at the first try (70%)".
std::string firstTryText(const WeekFigures& week) {
    return std::to_string(week.coins) + " of " + std::to_string(week.problems) + " right at the first try (" +
           std::to_string(percentOf(week.coins, week.problems)) + "%)";
}

// Mondays are compared by day number, so only the current and previous weeks get words of their
// own.
std::string weekPhrase(int64_t monday, int64_t today) {
    if (monday == mondayOf(today)) return "this week";
    if (monday == mondayOf(today) - WeekDays) return "last week";
    return "in the week of " + dayText(monday);
}

// One sentence from the area's weeks with visits, oldest first: the latest week of two or more
// visits against an earlier one, and what came after it.
std::string describeArea(uint8_t area, const std::vector<WeekFigures>& played, int64_t today) {
    std::string sentence = areaTitle(area) + ": ";
    if (played.empty()) return sentence + "not played yet.";
    const WeekFigures& latest = played.back();
    // A week counts towards a trend only if trend holds and it had at least one problem, so a
    // percentage can always be taken from it.
    auto trendWeek = [](const WeekFigures& week) { return week.trend() && week.problems > 0; };
    // Searching from the back finds the newest such week, since played runs oldest first.
    auto now = std::find_if(played.rbegin(), played.rend(), trendWeek);
    if (now == played.rend()) {
        // With no comparable week, the sentence reports only the latest week, either as visits
        // that solved nothing or as too few visits to judge.
        if (latest.problems == 0)
            return sentence + countText(latest.visits) + (latest.visits == 1 ? " visit " : " visits ") +
                   weekPhrase(latest.monday, today) + ", left before a problem was solved.";
        return sentence + firstTryText(latest) + " " + weekPhrase(latest.monday, today) +
               (played.size() == 1 ? ", from one visit only" : ", with one visit a week so far") +
               ": too few to show a trend.";
    }
    sentence += firstTryText(*now) + " " + weekPhrase(now->monday, today);
    const WeekFigures* earlier = nullptr;
    // Among older comparable weeks, the one whose distance back is nearest to ComparisonDays wins,
    // and the <= lets the later week in oldest-first order win ties. With now on day 100, weeks on
    // days 65 and 79 are 35 and 21 days back, both 7 from 28, and day 79 is kept.
    for (const WeekFigures& week : played) {
        if (week.monday >= now->monday || !trendWeek(week)) continue;
        if (!earlier || std::abs(now->monday - week.monday - ComparisonDays) <=
                            std::abs(now->monday - earlier->monday - ComparisonDays))
            earlier = &week;
    }
    if (!earlier) {
        sentence += "; there is no earlier week of two or more visits to compare with yet.";
    } else {
        unsigned then = percentOf(earlier->coins, earlier->problems), nowShare = percentOf(now->coins, now->problems);
        // Both days are Mondays, so the difference divides exactly into weeks.
        int64_t weeksBack = (now->monday - earlier->monday) / WeekDays;
        // The rounded percentages are compared, so 2 of 3 and 67 of 100 count as the same share.
        sentence += nowShare > then ? ", up from " : nowShare < then ? ", down from " : ", the same share as ";
        sentence += firstTryText(*earlier) + " " +
                    (weeksBack == 1 ? std::string("the week before") : countText(weeksBack) + " weeks before") + ".";
    }
    // Every week after the latest of two or more visits had one visit only.
    WeekFigures since;
    // Walks from the newest week back to now, which it leaves out, adding up the weeks that came
    // after it.
    for (auto week = played.rbegin(); week != now; ++week) {
        since.visits += week->visits;
        since.problems += week->problems;
        since.coins += week->coins;
    }
    if (since.visits > 0)
        sentence += " Since then " + countText(since.visits) + (since.visits == 1 ? " visit (" : " visits, one a week (") +
                    std::to_string(since.coins) + " of " + std::to_string(since.problems) +
                    " right at the first try): too few to show a trend.";
    // The suggestion looks only at the newest comparable week, not at the single-visit weeks after
    // it.
    if (percentOf(now->coins, now->problems) < HelpBelowPercent) sentence += " Doing a few problems together may help.";
    return sentence;
}

// Coordinates are written with one decimal, so 12 becomes "12.0".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Only the text is escaped; anchor and class go in as given, and the callers here pass fixed
// words.
std::string svgText(double x, double y, std::string_view text, std::string_view anchor = "start",
                    std::string_view cssClass = "") {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + std::string(anchor) + "\"" +
           (cssClass.empty() ? "" : " class=\"" + std::string(cssClass) + "\"") + ">" + escapeHtml(text) + "</text>";
}

std::string svgRect(double x, double y, double width, double height, std::string_view cssClass) {
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" class=\"" + std::string(cssClass) + "\"/>";
}

// Three panels over the weeks: problems solved, the share right at the first try, minutes played.
std::string areaChart(const AreaSummary& summary) {
    const std::vector<WeekFigures>& weeks = summary.weeks;
    // The plot area is 640 - 150 - 10 = 480 units, split into one column per week: 12 weeks give
    // columns of 40, bars of 24 and a first middle at 150 + 20 = 170. weeks must not be empty, and
    // progressReportHtml calls this only when it is not.
    const double column = static_cast<double>(ChartWidth - ChartLeft - ChartRight) / static_cast<double>(weeks.size());
    auto middle = [&](std::size_t i) { return ChartLeft + column * (static_cast<double>(i) + 0.5); };
    auto panelTop = [](int panel) { return ChartTop + panel * (PanelHeight + PanelGap); };
    // Both maxima start at 1, so the scaling below never divides by zero; minutes are rounded up,
    // so 61 seconds count as 2.
    unsigned mostProblems = 1, mostMinutes = 1;
    for (const WeekFigures& week : weeks) {
        mostProblems = std::max(mostProblems, week.problems);
        mostMinutes = std::max(mostMinutes, (week.seconds + 59) / 60);
    }
    std::string title = areaTitle(summary.area) + ": problems solved, share right at the first try and minutes played, per week";
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(ChartWidth) + " " + std::to_string(ChartHeight) +
                      "\" role=\"img\" aria-label=\"" + escapeHtml(title) + "\"><title>" + escapeHtml(title) + "</title>";
    const std::array<std::string, PanelCount> labels = {"Problems solved", "Right at the first try", "Minutes played"};
    const std::array<std::string, PanelCount> scales = {"up to " + std::to_string(mostProblems), "0 to 100%",
                                                        "up to " + std::to_string(mostMinutes)};
    for (int panel = 0; panel < PanelCount; ++panel) {
        const int top = panelTop(panel);
        svg += svgText(0, top + 16, labels[panel], "start", "label");
        svg += svgText(0, top + 32, scales[panel], "start", "scale");
        svg += "<line x1=\"" + std::to_string(ChartLeft) + "\" y1=\"" + std::to_string(top + PanelHeight) + "\" x2=\"" +
               std::to_string(ChartWidth - ChartRight) + "\" y2=\"" + std::to_string(top + PanelHeight) + "\" class=\"axis\"/>";
    }
    const double barWidth = column * 0.6;
    std::string trendLine;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        const WeekFigures& week = weeks[i];
        const double x = middle(i);
        if (week.problems > 0) {
            // The week with the most problems fills the panel's 52 units.
            double height = PanelHeight * static_cast<double>(week.problems) / mostProblems;
            svg += svgRect(x - barWidth / 2, panelTop(0) + PanelHeight - height, barWidth, height, "problems");
            svg += svgText(x, panelTop(0) + PanelHeight - height - 2, std::to_string(week.problems), "middle", "value");
            // The second panel runs from 0% at its bottom to 100% at its top, 76 units down: 7 of
            // 10 puts the dot at 76 + 52 * 0.3 = 91.6.
            double y = panelTop(1) + PanelHeight * (1.0 - static_cast<double>(week.coins) / week.problems);
            svg += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"4\" class=\"" +
                   (week.trend() ? "trend" : "single") + "\"/>";
            // Only comparable weeks join the polyline; the others keep a hollow dot, drawn by the
            // single class.
            if (week.trend()) trendLine += number(x) + "," + number(y) + " ";
        }
        if (week.seconds > 0) {
            double height = PanelHeight * (week.seconds / 60.0) / mostMinutes;
            svg += svgRect(x - barWidth / 2, panelTop(2) + PanelHeight - height, barWidth, height, "minutes");
        }
        svg += svgText(x, ChartHeight - 4, shortDayText(week.monday), "middle", "week");
    }
    if (!trendLine.empty()) svg += "<polyline points=\"" + trendLine + "\" class=\"trend\"/>";
    return svg + "</svg>";
}

// 59 gives "59 s", 120 gives "2 min" and 125 gives "2 min 5 s".
std::string durationText(unsigned seconds) {
    if (seconds < 60) return std::to_string(seconds) + " s";
    return std::to_string(seconds / 60) + " min" + (seconds % 60 == 0 ? "" : " " + std::to_string(seconds % 60) + " s");
}

std::string momentText(int64_t seconds) {
    // ofDay stays within 0 to 86399 even for negative seconds, because dayOf rounds down.
    int64_t day = dayOf(seconds), ofDay = seconds - day * DaySeconds;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60));
    return std::string(Weekdays[weekdayOf(day)]) + " " + dayText(day) + ", " + time;
}

std::string visitsTable(const std::vector<VisitEntry>& visits) {
    std::string html = "<table><caption>The latest visits</caption><thead><tr><th>When</th><th>Area</th>"
                       "<th>Problems</th><th>Right at the first try</th><th>Finished</th><th>Time</th></tr></thead><tbody>";
    for (const VisitEntry& visit : visits)
        html += "<tr><td>" + escapeHtml(momentText(visit.startedAt)) + "</td><td>" + escapeHtml(areaTitle(visit.area)) +
                "</td><td>" + std::to_string(visit.problems) + "</td><td>" + std::to_string(visit.coins) + "</td><td>" +
                (visit.finished ? "yes" : "no, left early") + "</td><td>" + durationText(visit.seconds) + "</td></tr>";
    return html + "</tbody></table>";
}

// For printing, each child after the first starts a new page, and an area's sentence and chart are
// kept on one page.
constexpr std::string_view PageStyle = R"(
body { font-family: sans-serif; color: #222; max-width: 44em; margin: 1em auto; padding: 0 1em; }
h1 { font-size: 1.5em; } h2 { font-size: 1.3em; border-bottom: 2px solid #369; margin-top: 2em; }
p.sentence { margin: 1.2em 0 0.3em; }
svg.chart { width: 100%; height: auto; max-width: 640px; display: block; }
svg text { font-family: sans-serif; fill: #222; }
svg text.label { font-size: 12px; font-weight: bold; } svg text.scale, svg text.week { font-size: 10px; fill: #555; }
svg text.value { font-size: 9px; fill: #246; }
svg .axis { stroke: #999; stroke-width: 1; }
svg rect.problems { fill: #4a7fc1; } svg rect.minutes { fill: #e39b3b; }
svg circle.trend { fill: #2e8b57; } svg circle.single { fill: #fff; stroke: #2e8b57; stroke-width: 1.5; }
svg polyline.trend { fill: none; stroke: #2e8b57; stroke-width: 2; }
table { border-collapse: collapse; margin-top: 1em; font-size: 0.9em; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; }
.note { color: #555; font-size: 0.9em; }
section.area { break-inside: avoid; page-break-inside: avoid; }
@media print { body { max-width: none; margin: 0; } section.child { break-before: page; } section.child:first-of-type { break-before: auto; } }
)";

}  // namespace

// Covers the five characters that matter in element text and in quoted attribute values, so the
// result can go in either.
std::string escapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::vector<ChildSummary> summariseVisits(const std::vector<VisitEntry>& visits, int64_t today) {
    // Names are kept in the order they first appear, and each child then takes one more pass over
    // every visit.
    std::vector<std::string> names;
    for (const VisitEntry& visit : visits)
        if (std::find(names.begin(), names.end(), visit.child) == names.end()) names.push_back(visit.child);
    std::vector<ChildSummary> children;
    for (const std::string& name : names) {
        ChildSummary child;
        child.name = name;
        // std::map keeps each area's weeks sorted by Monday, which gives describeArea the
        // oldest-first order it needs.
        std::array<std::map<int64_t, WeekFigures>, AreaCount + 1> weeksByArea;
        // Every name comes from at least one visit, so both bounds are replaced before they are
        // used.
        int64_t firstMonday = INT64_MAX, lastMonday = INT64_MIN;
        for (const VisitEntry& visit : visits) {
            if (visit.child != name) continue;
            const int64_t monday = mondayOf(dayOf(visit.startedAt));
            firstMonday = std::min(firstMonday, monday);
            lastMonday = std::max(lastMonday, monday);
            WeekFigures& week = weeksByArea[visit.area][monday];
            week.monday = monday;
            ++week.visits;
            week.problems += visit.problems;
            week.coins += visit.coins;
            week.seconds += visit.seconds;
            child.latestVisits.push_back(visit);
        }
        // Newest first; stable_sort keeps visits with the same start in history order before the
        // list is cut to LatestVisitsShown.
        std::stable_sort(child.latestVisits.begin(), child.latestVisits.end(),
                         [](const VisitEntry& a, const VisitEntry& b) { return a.startedAt > b.startedAt; });
        if (child.latestVisits.size() > LatestVisitsShown) child.latestVisits.resize(LatestVisitsShown);
        // One span is taken for the whole child, so all of a child's charts share the same
        // columns: ChartWeeks weeks ending on the child's last Monday, or fewer from the first
        // Monday if the history is shorter.
        const int64_t spanStart = std::max(firstMonday, lastMonday - (ChartWeeks - 1) * WeekDays);
        for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
            AreaSummary& summary = child.areas[area - 1];
            summary.area = area;
            std::vector<WeekFigures> played;
            for (const auto& [monday, week] : weeksByArea[area]) {
                played.push_back(week);
                summary.visits += week.visits;
            }
            summary.sentence = describeArea(area, played, today);
            // An area that was never played keeps its sentence but no weeks, so it gets no chart.
            if (played.empty()) continue;
            for (int64_t monday = spanStart; monday <= lastMonday; monday += WeekDays) {
                auto found = weeksByArea[area].find(monday);
                // A week in the span with no visits becomes a WeekFigures built from its Monday
                // alone, which still gives the chart a dated column.
                summary.weeks.push_back(found != weeksByArea[area].end() ? found->second : WeekFigures{monday});
            }
        }
        children.push_back(std::move(child));
    }
    return children;
}

std::string progressReportHtml(const std::vector<ChildSummary>& children, int64_t today, std::size_t visitCount,
                               std::size_t linesLeftOut) {
    // The Content-Security-Policy allows nothing but the inline style, so the page loads and runs
    // nothing from elsewhere.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Brinwick Numora: progress report</title><style>" +
        std::string(PageStyle) + "</style></head><body>\n<h1>Brinwick Numora: progress report</h1>\n<p class=\"note\">Made on " +
        dayText(today) + " from " + std::to_string(visitCount) + (visitCount == 1 ? " visit" : " visits") +
        " kept in " + std::string(HistoryFileName) + ". Each chart shows up to " + std::to_string(ChartWeeks) +
        " weeks, Monday to Sunday; a hollow dot is a week of one visit only, which is not joined into a trend.</p>\n";
    if (linesLeftOut > 0)
        html += "<p class=\"note\">" + std::to_string(linesLeftOut) + (linesLeftOut == 1 ? " line" : " lines") +
                " of the history could not be read as visits and " + (linesLeftOut == 1 ? "is" : "are") + " left out.</p>\n";
    if (children.empty())
        html += "<p>No visits are kept yet. A visit of an area is added to the history when the child leaves it.</p>\n";
    for (const ChildSummary& child : children) {
        html += "<section class=\"child\"><h2>" + escapeHtml(child.name) + "</h2>\n";
        for (const AreaSummary& area : child.areas) {
            // The sentence begins with the area's name, which stands out as the section's heading.
            const std::string title = areaTitle(area.area);
            // Cutting title.size() characters off relies on every sentence beginning with
            // areaTitle, as describeArea's sentences do.
            html += "<section class=\"area\"><p class=\"sentence\"><strong>" + escapeHtml(title) + "</strong>" +
                    escapeHtml(std::string_view(area.sentence).substr(title.size())) + "</p>";
            if (!area.weeks.empty()) html += areaChart(area);
            html += "</section>\n";
        }
        html += visitsTable(child.latestVisits) + "</section>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace numora
