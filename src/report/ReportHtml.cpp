/*
 * Builds the progress report as one HTML page. It holds a heading note whose link carries the CSV,
 * a summary list, and a side-by-side table when there are several children. Then, for each child,
 * it holds a section per area with its sentence and chart, followed by the tables of visits.
 * Charts are inline SVG drawn from each area's weeks, with three stacked panels, each scaled to
 * its own largest week. Names, sentences, sources and other text from the figures pass through
 * escapeHtml, and the page's content security policy loads nothing but inline style.
 */
#include "report/ReportHtml.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "areas/Sections.h"
#include "report/ReportCsv.h"
#include "report/ReportSentences.h"

namespace numora {

namespace {

// The chart's geometry, in SVG units: a column of labels, then the weeks; room above each panel for
// the figure over a full bar.
constexpr int ChartWidth = 640, ChartLeft = 150, ChartRight = 10, ChartTop = 14;
// Each panel is 52 units tall with 18 below it; the row of week dates sits under the third panel.
constexpr int PanelHeight = 52, PanelGap = 18, PanelCount = 3, LabelRows = 18;
// 14 + 3 × (52 + 18) + 18 = 242 units high.
constexpr int ChartHeight = ChartTop + PanelCount * (PanelHeight + PanelGap) + LabelRows;

// Coordinates are written with one decimal, for example 150.0.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Only the text is escaped; the anchor and class are written as given, and here they always come
// from literals in this file.
std::string svgText(double x, double y, std::string_view text, std::string_view anchor, std::string_view cssClass) {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + std::string(anchor) + "\" class=\"" +
           std::string(cssClass) + "\">" + escapeHtml(text) + "</text>";
}

std::string svgRect(double x, double y, double width, double height, std::string_view cssClass) {
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" class=\"" + std::string(cssClass) + "\"/>";
}

// Three panels over the weeks, each on its own scale: what was solved, the share right at the first
// try (a dot for each week played, joined only between weeks next to each other), minutes played.
std::string areaChart(const AreaFigures& figures) {
    // A chart is drawn only for an area whose weeks are not empty, so weeks.size() is at least one
    // in the division below.
    const std::vector<WeekFigures>& weeks = figures.weeks;
    const bool pictures = figures.area == AreaSandBrushing;
    // For example, 12 weeks share 640 − 150 − 10 = 480 units, which gives 40 per week.
    const double column = static_cast<double>(ChartWidth - ChartLeft - ChartRight) / static_cast<double>(weeks.size());
    // Centre of week i: with 40-unit columns, week 0 sits at 150 + 20 = 170.
    auto middle = [&](std::size_t i) { return ChartLeft + column * (static_cast<double>(i) + 0.5); };
    auto panelTop = [](int panel) { return ChartTop + panel * (PanelHeight + PanelGap); };
    // Starting at 1 keeps the divisions below from dividing by zero when no week has anything
    // solved or played.
    unsigned mostSolved = 1, mostMinutes = 1;
    for (const WeekFigures& week : weeks) {
        mostSolved = std::max(mostSolved, week.solved);
        // Minutes round up, so 61 seconds count as 2 and any time played shows a bar.
        mostMinutes = std::max(mostMinutes, (week.seconds + 59) / 60);
    }
    const std::string solvedLabel = pictures ? "Pictures uncovered" : "Problems solved";
    const std::string title = areaTitle(figures.area) + ": " + solvedLabel +
                              ", share " + (pictures ? "found" : "right") + " at the first try and minutes played, per week";
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + std::to_string(ChartWidth) + " " + std::to_string(ChartHeight) +
                      "\" role=\"img\" aria-label=\"" + escapeHtml(title) + "\"><title>" + escapeHtml(title) + "</title>";
    const std::array<std::string, PanelCount> labels = {solvedLabel, pictures ? "Found at the first try" : "Right at the first try",
                                                        "Minutes played"};
    const std::array<std::string, PanelCount> scales = {"a week, up to " + std::to_string(mostSolved), "0 to 100%",
                                                        "a week, up to " + std::to_string(mostMinutes)};
    for (int panel = 0; panel < PanelCount; ++panel) {
        const int top = panelTop(panel);
        // Labels and scales sit in the left column, in the 150 units before the first week.
        svg += svgText(0, top + 14, labels[panel], "start", "label");
        svg += svgText(0, top + 30, scales[panel], "start", "scale");
        svg += "<line x1=\"" + std::to_string(ChartLeft) + "\" y1=\"" + std::to_string(top + PanelHeight) + "\" x2=\"" +
               std::to_string(ChartWidth - ChartRight) + "\" y2=\"" + std::to_string(top + PanelHeight) + "\" class=\"axis\"/>";
    }
    // A light line at the top of the share panel marks 100%.
    svg += "<line x1=\"" + std::to_string(ChartLeft) + "\" y1=\"" + std::to_string(panelTop(1)) + "\" x2=\"" +
           std::to_string(ChartWidth - ChartRight) + "\" y2=\"" + std::to_string(panelTop(1)) + "\" class=\"grid\"/>";
    // Bars take 60% of a column, which leaves a gap between weeks.
    const double barWidth = column * 0.6;
    std::string line;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        const WeekFigures& week = weeks[i];
        const double x = middle(i);
        if (week.solved > 0) {
            // Bars are scaled to the busiest week: when 20 is the most solved, a week of 5 is 52 ×
            // 5 / 20 = 13 units tall.
            const double height = PanelHeight * static_cast<double>(week.solved) / mostSolved;
            svg += svgRect(x - barWidth / 2, panelTop(0) + PanelHeight - height, barWidth, height, "solved");
            // The figure sits 3 units above the bar's top, in the room that ChartTop and PanelGap
            // leave.
            svg += svgText(x, panelTop(0) + PanelHeight - height - 3, std::to_string(week.solved), "middle", "value");
        }
        if (week.firstTries.problems > 0) {
            // A share of 1 sits at the panel's top and 0 sits on its axis: 3 right out of 4 sits
            // 52 × 0.25 = 13 units below the top.
            const double y = panelTop(1) + PanelHeight * (1.0 - static_cast<double>(week.firstTries.right) / week.firstTries.problems);
            svg += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"4\" class=\"share\"/>";
            // The first dot after a gap starts a new path with M, and each dot after it continues
            // that path with L.
            line += (line.empty() ? "M" : "L") + number(x) + "," + number(y) + " ";
        } else if (!line.empty()) {
            // A week without a share breaks the line: no slope is drawn across it.
            svg += "<path d=\"" + line + "\" class=\"share\"/>";
            line.clear();
        }
        if (week.seconds > 0) {
            const unsigned minutes = (week.seconds + 59) / 60;
            // Scaled to mostMinutes, which used the same rounding up, so the busiest week fills
            // the panel.
            const double height = PanelHeight * static_cast<double>(minutes) / mostMinutes;
            svg += svgRect(x - barWidth / 2, panelTop(2) + PanelHeight - height, barWidth, height, "minutes");
            svg += svgText(x, panelTop(2) + PanelHeight - height - 3, std::to_string(minutes), "middle", "value");
        }
        // Each column is labelled with its week's Monday.
        svg += svgText(x, ChartHeight - 4, shortDayText(week.monday), "middle", "week");
    }
    // Closes a line still open after the last week.
    if (!line.empty()) svg += "<path d=\"" + line + "\" class=\"share\"/>";
    return svg + "</svg>";
}

// One row per visit, wrapped in a keep block so print does not split it. The History column
// appears only when withHistory is set, which the page does when there is more than one history.
std::string visitsTable(const std::vector<KeptVisit>& visits, std::string_view caption, bool withHistory,
                        const ReportHistories& histories) {
    std::string html = "<div class=\"keep\"><table><caption>" + escapeHtml(caption) +
                       "</caption><thead><tr><th>When</th><th>Area</th><th>Solved</th><th>At the first try</th>"
                       "<th>Wrong tries</th><th>Missed</th><th>Finished</th><th>Time</th>" +
                       (withHistory ? "<th>History</th>" : "") + "</tr></thead><tbody>";
    for (const KeptVisit& kept : visits) {
        const VisitEntry& visit = kept.visit;
        // A first-try or wrong-try figure that the visit does not know reads "not kept" rather
        // than a misleading zero.
        const std::optional<FirstTries> tries = firstTriesOf(visit);
        std::string missed;
        for (const std::string& name : visit.missed) missed += (missed.empty() ? "" : ", ") + problemText(visit.area, name);
        html += "<tr><td>" + escapeHtml(momentText(visit.startedAt)) + "</td><td>" + escapeHtml(areaTitle(visit.area)) +
                "</td><td>" + std::to_string(visit.problems) + "</td><td>" + (tries ? std::to_string(tries->right) : "not kept") +
                "</td><td>" + (visit.triesKept ? std::to_string(visit.wrongTries) : "not kept") + "</td><td>" +
                escapeHtml(missed) + "</td><td>" + (visit.finished ? "yes" : "no, left early") + "</td><td>" +
                durationText(visit.seconds) + "</td>" +
                (withHistory ? "<td class=\"history\">" + escapeHtml(histories.sources.at(kept.history)) + "</td>" : "") + "</tr>";
    }
    return html + "</tbody></table></div>\n";
}

// One row a child: the last four weeks and each area's share of its latest visits with its change.
std::string childrenTable(const std::vector<ChildFigures>& children) {
    std::string html = "<div class=\"keep\"><table class=\"children\"><caption>The children side by side: each area's "
                       "share right at the first try in its latest visits, and its change</caption><thead><tr>"
                       "<th>Child</th><th>Visits, four weeks</th><th>Minutes</th><th>Left early</th>";
    for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) html += "<th>" + escapeHtml(areaName(area)) + "</th>";
    html += "</tr></thead><tbody>";
    for (const ChildFigures& child : children) {
        // (seconds + 30) / 60 rounds to the nearest minute: 89 seconds give 1, and 90 seconds give
        // 2.
        html += "<tr><th scope=\"row\" class=\"name\">" + escapeHtml(child.name) + "</th><td>" + std::to_string(child.recentVisits) +
                "</td><td>" + std::to_string((child.recentSeconds + 30) / 60) + "</td><td>" +
                std::to_string(child.recentLeftEarly) + "</td>";
        // One cell per area, in the same order as the header cells built from AreaWaves to
        // AreaSandBrushing.
        for (const AreaFigures& area : child.areas) {
            std::string share = "not played";
            if (area.latest.problems > 0) {
                share = std::to_string(area.latest.percent()) + "%";
                if (area.earlierCount > 0) {
                    // A change smaller than SameSharePoints either way reads as same: 70% against
                    // 66% differs by 4 and reads "same", while 70% against 60% reads "up from
                    // 60%".
                    const int change = static_cast<int>(area.latest.percent()) - static_cast<int>(area.earlier.percent());
                    share += std::abs(change) < static_cast<int>(SameSharePoints) ? ", same"
                             : change > 0 ? ", up from " + std::to_string(area.earlier.percent()) + "%"
                                          : ", down from " + std::to_string(area.earlier.percent()) + "%";
                }
            } else if (area.visits > 0) {
                // The area has visits, but none counted in latest, so no share can be shown.
                share = "played";
            }
            html += "<td>" + escapeHtml(share) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</tbody></table></div>\n";
}

// Style kept inline in a style element. The print rules start each child on a new page, keep
// areas, tables and list items whole, and hide the CSV link.
constexpr std::string_view PageStyle = R"(
body { font-family: sans-serif; color: #222; max-width: 46em; margin: 1em auto; padding: 0 1em; overflow-wrap: break-word; }
.name, td.history { overflow-wrap: anywhere; }
h1 { font-size: 1.5em; } h2 { font-size: 1.3em; border-bottom: 2px solid #369; margin-top: 2em; }
ul.summary { padding-left: 1.2em; } ul.summary li { margin: 0.4em 0; }
p.sentence { margin: 1.2em 0 0.3em; }
svg.chart { width: 100%; height: auto; max-width: 640px; display: block; }
svg text { font-family: sans-serif; fill: #222; }
svg text.label { font-size: 12px; font-weight: bold; } svg text.scale, svg text.week { font-size: 10px; fill: #555; }
svg text.value { font-size: 9px; fill: #246; }
svg .axis { stroke: #999; stroke-width: 1; } svg .grid { stroke: #ddd; stroke-width: 1; }
svg rect.solved { fill: #4a7fc1; } svg rect.minutes { fill: #e39b3b; }
svg circle.share { fill: #2e8b57; } svg path.share { fill: none; stroke: #2e8b57; stroke-width: 2; }
table { border-collapse: collapse; margin-top: 1em; font-size: 0.85em; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.4em; text-align: left; vertical-align: top; }
.note { color: #555; font-size: 0.9em; }
section.area, div.keep, li { break-inside: avoid; page-break-inside: avoid; }
@page { margin: 14mm; }
@media print { body { max-width: none; margin: 0; padding: 0; } section.child { break-before: page; } a.csv { display: none; } }
)";

}  // namespace

// Escapes the five characters that matter in element text and in double- or single-quoted
// attributes. Every other byte, UTF-8 included, passes unchanged.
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

// Assembles the page in order: heading and notes, summary, comparison table, then one section per
// child. children should come from childFigures on these same histories, or the visit counts and
// tables will not agree.
std::string progressReportHtml(const ReportHistories& histories, const std::vector<ChildFigures>& children, int64_t today) {
    const std::size_t visitCount = histories.visits.size();
    // A single history is named by its source; several histories are only counted.
    std::string from = histories.sources.size() == 1 ? "the history " + histories.sources.front()
                                                     : std::to_string(histories.sources.size()) + " histories";
    // The policy meta tag refuses every load but inline style. The CSV travels inside the link's
    // href, so the download needs nothing fetched.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Brinwick Numora: progress report</title><style>" +
        std::string(PageStyle) + "</style></head><body>\n<h1>Brinwick Numora: progress report</h1>\n<p class=\"note\">Made on " +
        dayText(today) + " from " + std::to_string(visitCount) + (visitCount == 1 ? " visit" : " visits") + " in " +
        escapeHtml(from) + ". Each chart shows the weeks up to this one, Monday to Sunday, at most " +
        std::to_string(ChartWeeks) + "; a change compares a child's latest visits of an area with the visits before them. "
        "<a class=\"csv\" download=\"numora-visits.csv\" href=\"" + csvDataAddress(visitsCsv(histories)) +
        "\">Every visit as a spreadsheet (CSV)</a></p>\n";
    // Noun and verb follow the count: 1 line … is, 2 lines … are.
    if (histories.linesLeftOut > 0)
        html += "<p class=\"note\">" + std::to_string(histories.linesLeftOut) + (histories.linesLeftOut == 1 ? " line" : " lines") +
                " of the history could not be read as visits and " + (histories.linesLeftOut == 1 ? "is" : "are") + " left out.</p>\n";
    if (histories.copiesDropped > 0)
        html += "<p class=\"note\">" + std::to_string(histories.copiesDropped) +
                (histories.copiesDropped == 1 ? " visit was" : " visits were") + " in more than one history and " +
                (histories.copiesDropped == 1 ? "is" : "are") + " counted once.</p>\n";
    // With no child there is nothing to summarise, and the loop below adds no sections.
    if (children.empty()) {
        html += "<p>No visits are kept yet. A visit of an area is added to the history when the child leaves it.</p>\n";
    } else {
        html += "<ul class=\"summary\">";
        for (const ChildFigures& child : children)
            html += "<li><strong class=\"name\">" + escapeHtml(child.name) + "</strong>: " + escapeHtml(child.summary) + "</li>";
        html += "</ul>\n";
        // A single child gets no comparison table, since their full figures follow anyway.
        if (children.size() > 1) html += childrenTable(children);
    }
    for (const ChildFigures& child : children) {
        html += "<section class=\"child\"><h2 class=\"name\">" + escapeHtml(child.name) + "</h2>\n";
        for (const AreaFigures& area : child.areas) {
            // The sentence begins with the area's name, which stands out as the section's heading.
            const std::string title = areaTitle(area.area);
            // substr removes title.size() bytes from the front of the sentence, and the bold title
            // stands in their place.
            html += "<section class=\"area\"><p class=\"sentence\"><strong>" + escapeHtml(title) + "</strong>" +
                    escapeHtml(std::string_view(area.sentence).substr(title.size())) + "</p>";
            // An area never played has no weeks and shows its sentence alone.
            if (!area.weeks.empty()) html += areaChart(area);
            html += "</section>\n";
        }
        // Visits dated after today get a table of their own, so a wrong clock shows instead of the
        // visits vanishing.
        if (!child.futureVisits.empty())
            html += visitsTable(child.futureVisits,
                                "Visits dated after today, left out of the figures: the computer's clock may have been wrong",
                                histories.sources.size() > 1, histories);
        // Holds at most LatestVisitsShown visits, newest first, as childFigures leaves them.
        html += visitsTable(child.latestVisits, "The latest visits", histories.sources.size() > 1, histories) + "</section>\n";
    }
    return html + "</body></html>\n";
}

}  // namespace numora
