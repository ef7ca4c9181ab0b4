// The report's figures and words: changes by visits, missed problems, Sand Brushing's wrong pictures,
// visits left early and visits dated after today.
#include <gtest/gtest.h>

#include <sstream>

#include "SimulatorFixture.h"
#include "areas/Sections.h"
#include "platform/common/DiskFolder.h"
#include "platform/Calendar.h"
#include "report/ReportFigures.h"
#include "report/ReportHistories.h"
#include "report/ReportHtml.h"
#include "report/ReportSentences.h"

namespace numora::testing {
namespace {

// Moves a day number by the given days. With FirstMonday, 7 * week + n lands on day n of that
// week, with Monday as 0.
int64_t dayAfter(CalendarDate date, int days) { return daysFromDate(date) + days; }

// Here tries are kept: each missed problem costs one coin and counts one wrong try. So 10 problems
// with 4 missed give 6 coins and 4 wrong tries, at 9:00 and 300 seconds.
VisitEntry visit(int64_t day, uint8_t area, unsigned problems, std::vector<std::string> missed, std::string child = "Lu") {
    const unsigned tries = static_cast<unsigned>(missed.size());
    return {day * 86400 + 9 * 3600, std::move(child), area, problems, problems - tries, true, 300, true, tries,
            std::move(missed)};
}

// Wraps the entries with 0 as their second member, which is the form childFigures takes.
std::vector<KeptVisit> kept(const std::vector<VisitEntry>& visits) {
    std::vector<KeptVisit> all;
    for (const VisitEntry& each : visits) all.push_back({each, 0});
    return all;
}

// Counts matches, overlapping ones too, since the search resumes one character after each match.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Day 0 of the six weeks; every date in the first test is built from it.
const CalendarDate FirstMonday{2026, 3, 2};

// One visit an area a week for six weeks, from nothing right at the first try to everything; each
// week the first problems of the table are the ones missed.
std::vector<VisitEntry> sixWeeksFromNothingToAll() {
    // There is one row per area number, and row 0 is unused because areas count from 1. Each row
    // lists the names that area's visits miss, with the earliest missed first.
    const std::array<std::vector<std::string>, AreaCount + 1> problems = {{
        {},
        {"7", "9", "8", "6", "10", "5", "4", "3", "2", "1"},
        {"4", "7", "9", "6", "8", "10", "5", "3", "2", "1"},
        {"3+4", "5+2", "6+3", "4+4", "2+7", "1+5", "0+3", "2+2", "1+1", "0+1"},
        {"7-3", "8-5", "9-4", "6-2", "10-7", "5-1", "4-4", "3-2", "2-1", "1-0"},
        {"7", "3", "9", "6", "8", "10", "5", "4", "2", "1"},
    }};
    std::vector<VisitEntry> visits;
    for (int week = 0; week < 6; ++week)
        for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
            const unsigned solved = area == AreaSandBrushing ? 25 : 10;
            // Week w misses the first 10 - 2w names, that is 10, 8, 6, 4, 2 and 0. Right at the
            // first try therefore rises from 0 to 10 of 10, or from 15 to 25 of 25 in Sand
            // Brushing.
            const std::size_t missed = static_cast<std::size_t>(10 - 2 * week);
            // Area n is played on day n - 1 of its week, from Waves on Monday to Sand Brushing on
            // Friday. The missed names are copied from the start of the area's row.
            visits.push_back(visit(dayAfter(FirstMonday, 7 * week + area - 1), area, solved,
                                   {problems[area].begin(), problems[area].begin() + static_cast<long>(missed)}));
        }
    return visits;
}

TEST(ReportFigures, OneVisitAWeekFromNothingToAllShowsTheChangeWhatWasMissedAndWhatToPractise) {
    // Today is the Sunday of the sixth week. Ice Fishing's latest three visits missed 4, 2 and 0,
    // so 6 + 8 + 10 = 24 of 30 were right. The three before missed 10, 8 and 6, so 0 + 2 + 4 = 6
    // were right. Among the latest, 7-3 and 8-5 were missed twice and 9-4 and 6-2 once each.
    const int64_t today = dayAfter(FirstMonday, 7 * 5 + 6);
    const std::vector<ChildFigures> children = childFigures(kept(sixWeeksFromNothingToAll()), today);
    ASSERT_EQ(children.size(), 1u);
    const auto& areas = children[0].areas;
    EXPECT_EQ(areas[AreaIceFishing - 1].sentence,
              "Ice Fishing (taking away): 24 of 30 right at the first try (80%) in the latest 3 visits, up from 6 of 30 "
              "(20%) in the 3 visits before. Missed 7 - 3, 8 - 5, 6 - 2 and 9 - 4: taking away from 6, 7, 8 and 9. "
              "Practise next: take a few away from 6, 7, 8 and 9 buttons or fingers, and count what is left.")
        << "the most often missed first (twice in the latest visits), then in the order of their numbers";
    // Waves missed 7 and 9 twice in the latest visits and 6 and 8 once.
    EXPECT_NE(areas[AreaWaves - 1].sentence.find("Missed 7, 9, 6 and 8: counting 6, 7, 8 and 9 things."),
              std::string::npos)
        << areas[AreaWaves - 1].sentence;
    // Penguins missed 3+4 and 5+2 twice. Then 4+4 comes before 6+3, since their sums are 8 and 9.
    EXPECT_NE(areas[AreaPenguins - 1].sentence.find("Missed 3 + 4, 5 + 2, 4 + 4 and 6 + 3: adding up to 7, 8 and 9."),
              std::string::npos)
        << "most often missed first, each sum once: " << areas[AreaPenguins - 1].sentence;
    // Sand Brushing's latest visits missed 4, 2 and 0 of 25, so 21 + 23 + 25 = 69 of 75, which is
    // 92%. The earlier visits missed 10, 8 and 6, so 15 + 17 + 19 = 51, which is 68%.
    EXPECT_NE(areas[AreaSandBrushing - 1].sentence.find("69 of 75 found at the first try (92%) in the latest 3 visits, up "
                                                        "from 51 of 75 (68%)"),
              std::string::npos)
        << areas[AreaSandBrushing - 1].sentence;
    // 3 and 7 were both missed twice, so Three comes before Seven. Six and Nine, missed once each,
    // follow in order.
    EXPECT_NE(areas[AreaSandBrushing - 1].sentence.find("Missed Three, Seven, Six and Nine: reading the words three, six, "
                                                        "seven and nine."),
              std::string::npos)
        << areas[AreaSandBrushing - 1].sentence;
    // Today falls in the sixth week, so each area's chart has exactly six weeks.
    for (const AreaFigures& area : areas) EXPECT_EQ(area.weeks.size(), 6u) << "every week up to today's, no more";

    // Four visits, one a week, already make a change: two against two.
    const std::vector<ChildFigures> fourWeeks = childFigures(kept(sixWeeksFromNothingToAll()), dayAfter(FirstMonday, 7 * 3 + 6));
    // With today at the end of the fourth week, Waves' visits missed 10, 8, 6 and 4, so 0, 2, 4
    // and 6 were right. The latest two give 10 of 20; the two before give 2 of 20.
    EXPECT_NE(fourWeeks[0].areas[AreaWaves - 1].sentence.find("10 of 20 right at the first try (50%) in the latest 2 visits"
                                                              ", up from 2 of 20 (10%) in the 2 visits before."),
              std::string::npos)
        << fourWeeks[0].areas[AreaWaves - 1].sentence;
    // Only the first week counts here: one visit with all ten missed gives 0 of 10 and no
    // comparison.
    const std::vector<ChildFigures> firstWeek = childFigures(kept(sixWeeksFromNothingToAll()), dayAfter(FirstMonday, 6));
    EXPECT_NE(firstWeek[0].areas[AreaWaves - 1].sentence.find("0 of 10 right at the first try (0%) in the latest visit; "
                                                              "too few visits yet to show a change."),
              std::string::npos)
        << firstWeek[0].areas[AreaWaves - 1].sentence;
    EXPECT_NE(firstWeek[0].areas[AreaWaves - 1].sentence.find("Doing a few problems together may help."), std::string::npos);

    // The last four weeks are weeks 3 to 6, so 4 × 5 = 20 visits of 300 seconds, 6000 seconds or
    // 100 minutes. Waves, Penguins and Ice Fishing all stand at 80%, and the summary names Ice
    // Fishing.
    EXPECT_EQ(children[0].summary,
              "20 visits and 100 minutes in the last four weeks, none left early. Strongest: Sand Brushing (number "
              "words), 92% found at the first try. To practise: Ice Fishing (taking away), 80% right at the first try.")
        << "four weeks of five areas; the shares of the latest visits";
}

TEST(ReportFigures, SandBrushingsWrongPicturesLowerItsShareAndOlderVisitsSayItIsNotKnown) {
    const int64_t today = daysFromDate({2026, 3, 20});
    // Two missed pictures give 23 coins, and wrongTries is then raised to 9. The share stays 23 of
    // 25, so it follows the missed list, not the wrong tries.
    VisitEntry guessed = visit(daysFromDate({2026, 3, 16}), AreaSandBrushing, 25, {"3", "7"});
    guessed.wrongTries = 9;
    const std::vector<ChildFigures> children = childFigures(kept({guessed}), today);
    const AreaFigures& sand = children[0].areas[AreaSandBrushing - 1];
    EXPECT_EQ(sand.latest.right, 23u);
    EXPECT_EQ(sand.latest.problems, 25u);
    EXPECT_NE(sand.sentence.find("23 of 25 found at the first try (92%)"), std::string::npos) << sand.sentence;
    EXPECT_NE(sand.sentence.find("Missed Three and Seven: reading the words three and seven."), std::string::npos) << sand.sentence;
    EXPECT_EQ(sand.weeks.back().firstTries.right, 23u) << "the chart's share falls too";

    // A line of an earlier version, where every uncovered picture paid: no share is made up from it.
    std::optional<VisitEntry> older = parseVisitLine("2026-03-16 09:00:00\tLu\t5\t25\t25\tyes\t400");
    ASSERT_TRUE(older);
    EXPECT_FALSE(firstTriesOf(*older));
    const AreaFigures olderSand = childFigures(kept({*older}), today)[0].areas[AreaSandBrushing - 1];
    // No share is made: latest.problems stays 0 and the sentence says the share is not known.
    EXPECT_EQ(olderSand.latest.problems, 0u);
    EXPECT_NE(olderSand.sentence.find("how many were found at the first try is not known"), std::string::npos)
        << olderSand.sentence;
    EXPECT_EQ(olderSand.weeks.back().solved, 25u) << "its pictures still count as uncovered";
}

TEST(ReportFigures, VisitsLeftEarlyAreCountedAndSaid) {
    const int64_t today = daysFromDate({2026, 3, 20});
    std::vector<VisitEntry> visits;
    // Three unfinished Ice Fishing visits on 16 to 18 March, 300 seconds each, make 15 minutes.
    // They show as 3 left early in both the summary and the area's sentence.
    for (int day = 16; day <= 18; ++day) {
        visits.push_back(visit(daysFromDate({2026, 3, day}), AreaIceFishing, 2, {}));
        visits.back().finished = false;
    }
    const ChildFigures child = childFigures(kept(visits), today)[0];
    EXPECT_EQ(child.recentLeftEarly, 3u);
    EXPECT_NE(child.summary.find("3 visits and 15 minutes in the last four weeks, 3 left early."), std::string::npos) << child.summary;
    EXPECT_NE(child.areas[AreaIceFishing - 1].sentence.find("3 of its 3 visits were left early."), std::string::npos)
        << child.areas[AreaIceFishing - 1].sentence;
}

TEST(ReportFigures, AVisitDatedAfterTodayIsSetApartAndEveryRealWeekIsStillDrawn) {
    const int64_t today = daysFromDate({2026, 3, 20});
    std::vector<VisitEntry> visits;
    // There are three Waves visits on the Mondays of 2, 9 and 16 March, plus one in 2031. Today,
    // 20 March, is in the week of 16 March, so the chart has three weeks of 10 solved each. The
    // 2031 visit is counted in futureVisits alone.
    for (int week = 0; week < 3; ++week) visits.push_back(visit(dayAfter(FirstMonday, 7 * week), AreaWaves, 10, {"7"}));
    visits.push_back(visit(daysFromDate({2031, 1, 1}), AreaWaves, 10, {}));
    const ChildFigures child = childFigures(kept(visits), today)[0];
    const AreaFigures& waves = child.areas[AreaWaves - 1];
    ASSERT_EQ(waves.weeks.size(), 3u);
    for (const WeekFigures& week : waves.weeks) EXPECT_EQ(week.solved, 10u) << dayText(week.monday);
    EXPECT_EQ(waves.weeks.back().monday, daysFromDate({2026, 3, 16})) << "the chart ends at today's week";
    EXPECT_EQ(waves.visits, 3u);
    ASSERT_EQ(child.futureVisits.size(), 1u);
    EXPECT_EQ(child.latestVisits.size(), 3u);

    // The page lists the set-apart visit with its date and escapes the apostrophe in its note.
    ReportHistories histories{{"history.tsv"}, kept(visits)};
    const std::string page = progressReportHtml(histories, {child}, today);
    EXPECT_NE(page.find("Visits dated after today, left out of the figures: the computer&#39;s clock may have been wrong"),
              std::string::npos);
    EXPECT_NE(page.find("Wed 1 January 2031"), std::string::npos);

    // A clock set back before every visit: all of them wait apart, nothing is drawn past today.
    const ChildFigures early = childFigures(kept(visits), daysFromDate({2026, 1, 1}))[0];
    EXPECT_EQ(early.futureVisits.size(), 4u);
    EXPECT_TRUE(early.areas[AreaWaves - 1].weeks.empty());
}

TEST(ReportHistories, TwoComputersHistoriesMakeOneReportWithEveryChildOnce) {
    const std::string header = std::string(HistoryHeader) + "\n";
    const std::string home = header + formatVisitLine(visit(daysFromDate({2026, 3, 16}), AreaWaves, 10, {"7"}, "Ana ")) + "\n" +
                             formatVisitLine(visit(daysFromDate({2026, 3, 17}), AreaPenguins, 10, {}, "Lu")) + "\n";
    const std::string school = std::string(ShortHistoryHeader) + "\n" + "2026-03-18 10:00:00\tana\t4\t10\t6\tyes\t300\n" +
                               "2026-03-18 11:00:00\tMo\t2\t10\t9\tno\t200\nnot a visit\n" +
                               // the home computer's visit, in a history loaded into this one
                               formatVisitLine(visit(daysFromDate({2026, 3, 16}), AreaWaves, 10, {"7"}, "ANA")) + "\n";
    std::ostringstream notes;
    const ReportHistories histories = readHistories({{"home/history.tsv", home}, {"school.tsv", school}}, notes);
    // The unreadable line gives one note and linesLeftOut 1. The repeated visit is dropped once,
    // leaving 4 of the 5 visit lines.
    EXPECT_EQ(notes.str(), "numora: school.tsv line 4 is not a visit; it is left out\n");
    EXPECT_EQ(histories.visits.size(), 4u);
    EXPECT_EQ(histories.copiesDropped, 1u);
    EXPECT_EQ(histories.linesLeftOut, 1u);
    // Ana's three spellings are one child, with 2 recent visits, named as her latest visit spells
    // it.
    const std::vector<ChildFigures> children = childFigures(histories.visits, daysFromDate({2026, 3, 20}));
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].name, "ana") << "the spelling of the latest visit";
    EXPECT_EQ(children[0].recentVisits, 2u);
    EXPECT_EQ(children[1].name, "Lu");
    EXPECT_EQ(children[2].name, "Mo");
    // The two keys are equal despite the surrounding spaces and the difference in case.
    EXPECT_EQ(childKey(" Zo\xC3\x8B  "), childKey("zo\xC3\xAB"));

    const std::string page = progressReportHtml(histories, children, daysFromDate({2026, 3, 20}));
    EXPECT_EQ(countOf(page, "<section class=\"child\">"), 3u);
    EXPECT_EQ(countOf(page, "<table class=\"children\">"), 1u);
    // Mo's row shows 1 visit, 200 seconds as 3 minutes, 1 left early, Waves not played, and
    // Seahorses at 9 of 10, or 90%.
    EXPECT_NE(page.find("<th scope=\"row\" class=\"name\">Mo</th><td>1</td><td>3</td><td>1</td><td>not played</td><td>90%</td>"),
              std::string::npos)
        << "side by side: visits, minutes, left early, then each area";
    EXPECT_NE(page.find("from 4 visits in 2 histories"), std::string::npos);
    EXPECT_NE(page.find("1 visit was in more than one history and is counted once"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"history\">school.tsv</td>"), std::string::npos) << "each visit says which history it came from";
}

// A child's history carried from one computer to another: only the visits this one lacks are added,
// each kept as it was written, under the folder's lock as a visit is.
TEST(ReportHistories, AHistoryBroughtFromAnotherComputerAddsOnlyTheVisitsOursLacks) {
    // Ours holds Lu's Waves visit. Theirs holds the same visit spelt "lu ", a new line for Ana,
    // and a line that is not a visit, which is counted in leftOut.
    const VisitEntry shared = visit(daysFromDate({2026, 3, 16}), AreaWaves, 10, {"7"}, "Lu");
    const std::string ours = std::string(HistoryHeader) + "\n" + formatVisitLine(shared) + "\n";
    const std::string olderLine = "2026-03-17 10:00:00\tAna\t4\t10\t6\tyes\t300";
    const std::string theirs = std::string(ShortHistoryHeader) + "\n2026-03-16 09:00:00\tlu \t1\t10\t9\tyes\t300\n" +
                               olderLine + "\nnot a visit\n";
    std::size_t leftOut = 0;
    const std::vector<std::string> lines = visitLinesToAdd(ours, theirs, leftOut);
    EXPECT_EQ(lines, std::vector<std::string>{olderLine}) << "Lu's visit is the same visit, however spelt";
    EXPECT_EQ(leftOut, 1u);

    TempDirectory dir;
    dir.writeFile(std::string(HistoryFileName), ours);
    DiskFolder folder(dir.path());
    // Zero milliseconds is the wait allowed for the folder's lock. The file ends up as ours with
    // the Ana line appended as written, plus a newline.
    ASSERT_EQ(addToHistory(folder, lines, std::chrono::milliseconds(0)), HistorySave::Saved);
    std::vector<uint8_t> bytes = dir.readFile(std::string(HistoryFileName));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ours + olderLine + "\n");
    // Comparing the saved file with theirs again finds nothing to add.
    EXPECT_TRUE(visitLinesToAdd(std::string(bytes.begin(), bytes.end()), theirs, leftOut).empty()) << "loaded twice, added once";
}

}  // namespace
}  // namespace numora::testing
