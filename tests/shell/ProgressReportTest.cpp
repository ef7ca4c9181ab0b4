// The grown-ups' report: the figures per child, area and week, the sentences, and the page.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sstream>

#include "SimulatorFixture.h"
#include "app/ReportCommand.h"
#include "areas/Sections.h"
#include "platform/Calendar.h"
#include "platform/common/DiskFolder.h"
#include "shell/ProgressReport.h"

namespace numora::testing {
namespace {

// Seconds counted from day zero of daysFromDate: a date d at the default hour 9 gives d*86400 +
// 32400.
int64_t at(CalendarDate date, int hour = 9) { return daysFromDate(date) * 86400 + hour * 3600; }

// The last two values, true and 300, are the same for every visit made here; only date, child,
// area, problems and coins vary.
VisitEntry visit(CalendarDate date, uint8_t area, unsigned problems, unsigned coins, std::string child = "Lu") {
    return {at(date), std::move(child), area, problems, coins, true, 300};
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Searching again from one past each match also counts overlapping occurrences.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Weeks from Monday 2 March 2026; "today" is in the week of 30 March.
const int64_t Today = daysFromDate({2026, 4, 1});

TEST(ProgressReport, OneSentencePerAreaSaysWhatTheWeeksShowAndNoMore) {
    std::vector<VisitEntry> visits = {
        visit({2026, 3, 2}, 4, 10, 6), visit({2026, 3, 4}, 4, 10, 6),     // Ice Fishing: 12 of 20
        visit({2026, 3, 30}, 4, 10, 9), visit({2026, 3, 31}, 4, 10, 9),   // four weeks on: 18 of 20
        visit({2026, 3, 3}, 3, 10, 9), visit({2026, 3, 5}, 3, 10, 9),     // Penguins: 18 of 20
        visit({2026, 3, 24}, 3, 10, 3), visit({2026, 3, 25}, 3, 10, 4),   // down to 7 of 20, last week
        visit({2026, 3, 31}, 1, 10, 10),                                    // Waves: one visit only
        visit({2026, 3, 9}, 2, 10, 5), visit({2026, 3, 10}, 2, 10, 6),     // Seahorses: 11 of 20, then
        visit({2026, 3, 17}, 2, 10, 9), visit({2026, 3, 31}, 2, 10, 10),  // one visit a week
        visit({2026, 3, 10}, 5, 0, 0),                                      // Sand Brushing: left at once
    };
    // All visits belong to one child, "Lu", so there is a single summary.
    std::vector<ChildSummary> children = summariseVisits(visits, Today);
    ASSERT_EQ(children.size(), 1u);
    // Area numbers run from 1, so each area's summary sits at its number minus one.
    const auto& areas = children[0].areas;
    // Week of 2 March: 6+6 = 12 of 20, 60%. Week of 30 March: 9+9 = 18 of 20, 90%. Mondays 2 and
    // 30 March are four weeks apart.
    EXPECT_EQ(areas[AreaIceFishing - 1].sentence,
              "Ice Fishing (taking away): 18 of 20 right at the first try (90%) this week, up from 12 of 20 right at "
              "the first try (60%) four weeks before.");
    // 3+4 = 7 of 20 gives 35% in the week of 23 March, against 9+9 = 18 of 20 three weeks earlier.
    // The fall adds the sentence of advice.
    EXPECT_EQ(areas[AreaPenguins - 1].sentence,
              "Penguins (adding): 7 of 20 right at the first try (35%) last week, down from 18 of 20 right at the first "
              "try (90%) three weeks before. Doing a few problems together may help.");
    EXPECT_EQ(areas[AreaWaves - 1].sentence,
              "Waves (counting): 10 of 10 right at the first try (100%) this week, from one visit only: too few to "
              "show a trend.");
    // The week of 9 March has two visits, 5+6 = 11 of 20, 55%, and is the baseline. The visits of
    // 17 and 31 March come one a week, so they are only summed: 9+10 = 19 of 20.
    EXPECT_EQ(areas[AreaSeahorses - 1].sentence,
              "Seahorses (numbers in order): 11 of 20 right at the first try (55%) in the week of 9 March 2026; there "
              "is no earlier week of two or more visits to compare with yet. Since then two visits, one a week (19 of "
              "20 right at the first try): too few to show a trend.");
    // A visit with zero problems reads as left before a problem was solved, and gives no
    // percentage.
    EXPECT_EQ(areas[AreaSandBrushing - 1].sentence,
              "Sand Brushing (number words): one visit in the week of 9 March 2026, left before a problem was solved.");
    EXPECT_EQ(children[0].areas.size(), 5u);
    // The first nine visits leave out Seahorses and Sand Brushing.
    std::vector<ChildSummary> withoutSeahorses = summariseVisits({visits.begin(), visits.begin() + 9}, Today);
    EXPECT_EQ(withoutSeahorses[0].areas[AreaSeahorses - 1].sentence, "Seahorses (numbers in order): not played yet.");
    EXPECT_TRUE(withoutSeahorses[0].areas[AreaSeahorses - 1].weeks.empty()) << "no chart for an area never visited";
    // The Ice Fishing chart runs from the week of 2 March to that of 30 March: five weeks,
    // including the three empty ones.
    EXPECT_EQ(areas[AreaIceFishing - 1].weeks.size(), 5u) << "every week from the first to the latest, empty ones too";
    EXPECT_EQ(children[0].latestVisits.front().startedAt, at({2026, 3, 31})) << "newest first";
}

TEST(ProgressReport, AChartSpansTwelveWeeksAtMostUpToTheChildsLatestWeek) {
    std::vector<VisitEntry> visits;
    // Twenty weekly visits from Monday 5 January. The last one falls in the week of 18 May, after
    // Today.
    for (int week = 0; week < 20; ++week) visits.push_back(visit(dateFromDays(daysFromDate({2026, 1, 5}) + 7 * week), 2, 10, 7));
    AreaSummary seahorses = summariseVisits(visits, Today)[0].areas[AreaSeahorses - 1];
    ASSERT_EQ(seahorses.weeks.size(), static_cast<std::size_t>(ChartWeeks));
    // The chart ends with the child's latest week, even when that is past Today, and keeps only
    // the newest ChartWeeks of the twenty.
    EXPECT_EQ(seahorses.weeks.back().monday, daysFromDate({2026, 1, 5}) + 7 * 19);
    // The visit count still covers all twenty, not just the weeks charted.
    EXPECT_EQ(seahorses.visits, 20u);
}

TEST(ProgressReport, ThePageEscapesNamesAndHasOneChartPerVisitedAreaAndNothingFromOutside) {
    // The name holds script markup, double and single quotes, an ampersand and two UTF-8 bytes, so
    // every character that must be escaped appears at least once.
    const std::string name = "<script>alert(\"Zo\xC3\xAB\")</script> & 'Mo'";
    std::vector<VisitEntry> visits = {visit({2026, 3, 30}, 1, 10, 8, name), visit({2026, 3, 31}, 4, 10, 5, name),
                                      visit({2026, 3, 31}, 2, 10, 9, "Ana")};
    // The last argument, 1, is the number of history lines left out, which the page reports.
    std::string page = progressReportHtml(summariseVisits(visits, Today), Today, visits.size(), 1);
    // There is one chart per child and visited area: Waves and Ice Fishing for the first name,
    // Seahorses for Ana.
    EXPECT_EQ(countOf(page, "<svg class=\"chart\""), 3u);
    EXPECT_EQ(countOf(page, "<script"), 0u);
    // Markup characters become entities, while the UTF-8 bytes pass through unchanged.
    EXPECT_NE(page.find("&lt;script&gt;alert(&quot;Zo\xC3\xAB&quot;)&lt;/script&gt; &amp; &#39;Mo&#39;"), std::string::npos);
    // No src or href means the page loads nothing from outside and links nowhere.
    EXPECT_EQ(countOf(page, "src="), 0u);
    EXPECT_EQ(countOf(page, "href="), 0u);
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
    EXPECT_NE(page.find("1 line of the history could not be read"), std::string::npos);
    // Two sections, one for each child.
    EXPECT_EQ(countOf(page, "<section class=\"child\">"), 2u);

    // No summaries and nothing left out gives a page with its no-visits message and no charts.
    std::string empty = progressReportHtml({}, Today, 0, 0);
    EXPECT_NE(empty.find("No visits are kept yet"), std::string::npos);
    EXPECT_EQ(countOf(empty, "<svg"), 0u);
}

TEST(ProgressReportCommand, WritesThePageBesideTheHistoryAndNamesTheLinesLeftOut) {
    TempDirectory dir;
    dir.writeFile(std::string(HistoryFileName), std::string(HistoryHeader) + "\n" +
                                                    formatVisitLine(visit({2026, 3, 31}, 1, 10, 8)) + "\nnonsense\n");
    DiskFolder folder(dir.path());
    std::ostringstream notes;
    // A bad line is noted and left out, but the command still succeeds.
    EXPECT_EQ(writeProgressReport(folder, Today, notes), 0);
    EXPECT_NE(notes.str().find("history.tsv line 3 is not a visit"), std::string::npos) << notes.str();
    std::vector<uint8_t> bytes = dir.readFile(std::string(ReportFileName));
    std::string page(bytes.begin(), bytes.end());
    EXPECT_EQ(countOf(page, "<svg class=\"chart\""), 1u);
    EXPECT_NE(page.find("1 line of the history"), std::string::npos);

    TempDirectory none;
    // A folder without a history still gets a page, with the no-visits message.
    EXPECT_EQ(writeProgressReport(*std::make_unique<DiskFolder>(none.path()), Today, notes), 0);
    std::vector<uint8_t> emptyPage = none.readFile(std::string(ReportFileName));
    EXPECT_NE(std::string(emptyPage.begin(), emptyPage.end()).find("No visits are kept yet"), std::string::npos);

    TempDirectory unreadable;
    // A directory by the history's name cannot be read, and the command returns 1.
    std::filesystem::create_directory(unreadable.path() / HistoryFileName);
    DiskFolder unreadableFolder(unreadable.path());
    std::ostringstream refused;
    EXPECT_EQ(writeProgressReport(unreadableFolder, Today, refused), 1);
    EXPECT_NE(refused.str().find("history.tsv cannot be read"), std::string::npos);
}

// In a shared classroom folder anyone may leave a link by the page's name: the page takes its place,
// and the file it led to is left as it was.
TEST(ProgressReportCommand, ThePageReplacesALinkOfItsNameInsteadOfWritingThroughIt) {
    TempDirectory dir, elsewhere;
    const std::filesystem::path victim = elsewhere.path() / "someone-elses-file";
    elsewhere.writeFile("someone-elses-file", std::string("private"));
    std::filesystem::permissions(victim, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The link at the page's name points into a different directory.
    std::filesystem::create_symlink(victim, dir.path() / ReportFileName);
    DiskFolder folder(dir.path());
    std::ostringstream notes;
    ASSERT_EQ(writeProgressReport(folder, Today, notes), 0) << notes.str();
    // The target keeps its seven bytes.
    EXPECT_EQ(elsewhere.readFile("someone-elses-file"), std::vector<uint8_t>({'p', 'r', 'i', 'v', 'a', 't', 'e'}));
    // The name now holds a regular file of its own, so the link was replaced, not followed.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / ReportFileName));
    std::vector<uint8_t> page = dir.readFile(std::string(ReportFileName));
    EXPECT_NE(std::string(page.begin(), page.end()).find("No visits are kept yet"), std::string::npos);
}

TEST(ProgressReportCommand, APageThatCannotBeWrittenNamesTheFolderAndWhy) {
    TempDirectory dir;
    // Opening a FIFO for writing with no reader would block. The command must refuse it as not a
    // regular file and return 1, not hang.
    ASSERT_EQ(::mkfifo((dir.path() / ReportFileName).c_str(), 0600), 0);
    DiskFolder folder(dir.path());
    std::ostringstream notes;
    EXPECT_EQ(writeProgressReport(folder, Today, notes), 1);
    EXPECT_NE(notes.str().find("cannot write progress-report.html in " + dir.path().string() + ": "), std::string::npos)
        << notes.str();
    EXPECT_NE(notes.str().find("not a regular file"), std::string::npos) << notes.str();
}

// xdg-open stood in for by a script in a folder of PATH's own.
TEST(ProgressReportCommand, TheBrowserIsNotWaitedForBeyondItsAnswerTime) {
    struct Case {
        const char* script;
        BrowserOpening expected;
        const char* noted;
    };
    const char* oldPath = std::getenv("PATH");
    const std::string keptPath = oldPath ? oldPath : "";
    // Cases: a prompt exit 0 is Opened, a prompt nonzero status is Failed with a note, and a
    // script still sleeping after 300 ms is StillOpening. An empty expected note is always found.
    for (const Case& c : {Case{"exit 0", BrowserOpening::Opened, ""},
                          Case{"exit 3", BrowserOpening::Failed, "xdg-open ended with status 3"},
                          Case{"exec sleep 5", BrowserOpening::StillOpening, ""}}) {
        TempDirectory bin;
        bin.writeFile("xdg-open", "#!/bin/sh\n" + std::string(c.script) + "\n");
        std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (bin.path().string() + ":" + keptPath).c_str(), 1);
        std::ostringstream notes;
        EXPECT_EQ(openInBrowser(bin.path() / "page.html", notes, std::chrono::milliseconds(300)), c.expected) << c.script;
        EXPECT_NE(notes.str().find(c.noted), std::string::npos) << c.script << ": " << notes.str();
    }
    ::setenv("PATH", keptPath.c_str(), 1);
}

// Visits played by the autoplay on the simulator over several simulated weeks, then the report's
// figures set against the lines the visits wrote.
TEST(ProgressReportScenario, WeeksOfSimulatedVisitsAddUpInTheReport) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    struct Planned {
        CalendarDate date;
        uint8_t area;
        AutoplayMode mode;
    };
    // Two Waves visits in the week of 2 March, one right and one wrong at first, then one Waves
    // visit on 16 March and one Penguins visit on 17 March.
    const std::vector<Planned> plan = {{{2026, 3, 2}, AreaWaves, AutoplayMode::Right},
                                       {{2026, 3, 4}, AreaWaves, AutoplayMode::WrongFirst},
                                       {{2026, 3, 16}, AreaWaves, AutoplayMode::Right},
                                       {{2026, 3, 17}, AreaPenguins, AutoplayMode::Right}};
    for (const Planned& planned : plan) {
        // Every visit plays in the same directory, so each run adds its line to the same history.
        // startDay sets the simulated date.
        SimulationRun run = playAreaVisit(dir, planned.area, {.autoplay = planned.mode, .startDay = daysFromDate(planned.date)});
        ASSERT_EQ(run.result.exitStatus, 0);
    }
    std::vector<uint8_t> bytes = dir.readFile(std::string(HistoryFileName));
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(std::string(bytes.begin(), bytes.end()), notes);
    EXPECT_EQ(history.linesLeftOut, 0u) << notes.str();
    ASSERT_EQ(history.visits.size(), plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const VisitEntry& kept = history.visits[i];
        // Dividing by 86400 gives back the day number, matching the scheme of at().
        EXPECT_EQ(dateFromDays(kept.startedAt / 86400), plan[i].date) << i;
        EXPECT_EQ(kept.child, "Lu");
        EXPECT_EQ(kept.area, plan[i].area);
        EXPECT_TRUE(kept.finished) << i;
        EXPECT_EQ(kept.problems, section(plan[i].area).problemsPerVisit) << i;
        // Right answers every problem at the first try, so coins equal problems; WrongFirst loses
        // at least one coin.
        if (plan[i].mode == AutoplayMode::Right) EXPECT_EQ(kept.coins, kept.problems) << i;
        else EXPECT_LT(kept.coins, kept.problems) << i;
        EXPECT_GT(kept.seconds, 10u) << i;
    }

    // Today is 18 March, which falls in the week of 16 March, the latest week played.
    const std::vector<ChildSummary> children = summariseVisits(history.visits, daysFromDate({2026, 3, 18}));
    ASSERT_EQ(children.size(), 1u);
    const AreaSummary& waves = children[0].areas[AreaWaves - 1];
    // The Waves weeks are those of 2, 9 and 16 March, and the middle one is empty.
    ASSERT_EQ(waves.weeks.size(), 3u);
    const VisitEntry& first = history.visits[0];
    const VisitEntry& second = history.visits[1];
    EXPECT_EQ(waves.weeks[0].visits, 2u);
    // The first week's figures are the sums of the two visits kept for it.
    EXPECT_EQ(waves.weeks[0].problems, first.problems + second.problems);
    EXPECT_EQ(waves.weeks[0].coins, first.coins + second.coins);
    EXPECT_EQ(waves.weeks[0].seconds, first.seconds + second.seconds);
    EXPECT_EQ(waves.weeks[1].visits, 0u);
    EXPECT_EQ(waves.weeks[2].coins, history.visits[2].coins);
    EXPECT_NE(waves.sentence.find("in the week of 2 March 2026; there is no earlier week"), std::string::npos)
        << waves.sentence;
    // The single visit since the baseline is summed on its own: its coins out of 10 problems.
    EXPECT_NE(waves.sentence.find("Since then one visit (" + std::to_string(history.visits[2].coins) + " of 10 "),
              std::string::npos)
        << waves.sentence;
    EXPECT_EQ(children[0].areas[AreaPenguins - 1].weeks.back().problems, history.visits[3].problems);
    // An area with no visits says "not played yet", even beside areas that were played.
    EXPECT_EQ(children[0].areas[AreaSeahorses - 1].sentence, "Seahorses (numbers in order): not played yet.");
}

}  // namespace
}  // namespace numora::testing
