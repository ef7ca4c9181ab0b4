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
#include "report/ReportCsv.h"
#include "report/ReportFigures.h"
#include "report/ReportHistories.h"
#include "report/ReportHtml.h"
#include "report/ReportSentences.h"

namespace numora::testing {
namespace {

// Gives a moment on a date in seconds, counted from the same origin as daysFromDate's day numbers:
// 86400 a day plus 3600 an hour. The default hour 9 adds 32400 seconds, which is why the visits'
// times in the CSV below read 09:00.
int64_t at(CalendarDate date, int hour = 9) { return daysFromDate(date) * 86400 + hour * 3600; }

// Builds a finished visit of 300 seconds at 9:00 whose tries are not kept. The false, the 0 and
// the empty list leave wrong tries and missed problems unknown, so the CSV below shows the coins
// as right at the first try and an empty wrong-tries column.
VisitEntry visit(CalendarDate date, uint8_t area, unsigned problems, unsigned coins, std::string child = "Lu") {
    return {at(date), std::move(child), area, problems, coins, true, 300, false, 0, {}};
}

// Counts overlapping matches too, because each search resumes one character after the last match:
// "aaa" holds "aa" twice.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Weeks from Monday 2 March 2026; "today" is in the week of 30 March.
const int64_t Today = daysFromDate({2026, 4, 1});

// childFigures and the page take KeptVisit rather than bare entries, so each entry is wrapped with
// 0 as its second member, the same value for every visit here.
std::vector<KeptVisit> kept(const std::vector<VisitEntry>& visits) {
    std::vector<KeptVisit> all;
    for (const VisitEntry& each : visits) all.push_back({each, 0});
    return all;
}

// Waves is area 1 and Sand Brushing is area 5, and areas are indexed by their number minus one.
// The Waves chart runs from the week of the child's first visit, 10 March, in any area, to today's
// week of 30 March. That gives 9, 16, 23 and 30 March, four weeks, though only one has a Waves
// visit. The Sand Brushing visit with 0 problems is the one said to have been left early.
TEST(ProgressReport, AnAreaNeverPlayedOrLeftAtOnceSaysSoAndHasNoChartOrAnEmptyOne) {
    std::vector<ChildFigures> children =
        childFigures(kept({visit({2026, 3, 31}, 1, 10, 10), visit({2026, 3, 10}, 5, 0, 0)}), Today);
    ASSERT_EQ(children.size(), 1u);
    const auto& areas = children[0].areas;
    EXPECT_EQ(areas[AreaSeahorses - 1].sentence, "Seahorses (numbers in order): not played yet.");
    EXPECT_TRUE(areas[AreaSeahorses - 1].weeks.empty()) << "no chart for an area never visited";
    EXPECT_EQ(areas[AreaSandBrushing - 1].sentence, "Sand Brushing (number words): 1 visit, left before a problem was solved.");
    EXPECT_EQ(areas[AreaWaves - 1].weeks.size(), 4u) << "every week from the child's first to today's, empty ones too";
    EXPECT_EQ(children[0].latestVisits.front().visit.startedAt, at({2026, 3, 31})) << "newest first";
}

// Twenty weekly Seahorses visits from Monday 10 November 2025 end on 23 March, past the chart's
// limit. The weeks are cut to ChartWeeks ending at the week of 30 March, which has no visit. The
// visit count still takes in all twenty, so the limit bounds the chart alone.
TEST(ProgressReport, AChartSpansTwelveWeeksAtMostUpToToday) {
    std::vector<VisitEntry> visits;
    for (int week = 0; week < 20; ++week) visits.push_back(visit(dateFromDays(daysFromDate({2025, 11, 10}) + 7 * week), 2, 10, 7));
    AreaFigures seahorses = childFigures(kept(visits), Today)[0].areas[AreaSeahorses - 1];
    ASSERT_EQ(seahorses.weeks.size(), static_cast<std::size_t>(ChartWeeks));
    EXPECT_EQ(seahorses.weeks.back().monday, daysFromDate({2026, 3, 30}));
    EXPECT_EQ(seahorses.visits, 20u);
}

// There are two children. One has a name full of markup, quotes, an ampersand and an apostrophe,
// with Waves (1) and Ice Fishing (4). The other is "=Ana", with Seahorses (2). That makes one
// chart per visited area per child, 2 + 1 = 3, and two child sections. The 1 in ReportHistories is
// the count of unread lines that the page reports.
TEST(ProgressReport, ThePageEscapesNamesAndHasOneChartPerVisitedAreaAndNothingFromOutside) {
    const std::string name = "<script>alert(\"Zo\xC3\xAB\")</script> & 'Mo'";
    std::vector<VisitEntry> visits = {visit({2026, 3, 30}, 1, 10, 8, name), visit({2026, 3, 31}, 4, 10, 5, name),
                                      visit({2026, 3, 31}, 2, 10, 9, "=Ana")};
    ReportHistories histories{{"history.tsv"}, kept(visits), 1};
    std::string page = progressReportHtml(histories, childFigures(histories.visits, Today), Today);
    EXPECT_EQ(countOf(page, "<svg class=\"chart\""), 3u);
    // No "<script" may appear at all, so the name's own tag must come out as entities, with each
    // of < > " & ' replaced, as the next check spells out.
    EXPECT_EQ(countOf(page, "<script"), 0u);
    EXPECT_NE(page.find("&lt;script&gt;alert(&quot;Zo\xC3\xAB&quot;)&lt;/script&gt; &amp; &#39;Mo&#39;"), std::string::npos);
    // With no src and a single href, the page draws on nothing beyond itself; the spreadsheet
    // travels inside it as a base64 data address.
    EXPECT_EQ(countOf(page, "src="), 0u);
    EXPECT_EQ(countOf(page, "href="), 1u) << "only the spreadsheet's link, which carries its own data";
    EXPECT_EQ(countOf(page, "href=\"data:text/csv;charset=utf-8;base64,"), 1u);
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
    EXPECT_NE(page.find("1 line of the history could not be read"), std::string::npos);
    EXPECT_EQ(countOf(page, "<section class=\"child\">"), 2u);

    // In the CSV every name and text field is quoted, with inner quotes doubled. The row carries
    // the date and 09:00 from at(), area 1's name and skill, 10 problems and 8 right at the first
    // try. The wrong-tries column is empty because the visit kept no tries.
    const std::string csv = visitsCsv(histories);
    EXPECT_TRUE(csv.starts_with("child,date,time,area,skill,problems,right at the first try,wrong tries,missed,finished,"
                                "seconds,history\r\n"));
    EXPECT_NE(csv.find("\"<script>alert(\"\"Zo\xC3\xAB\"\")</script> & 'Mo'\",2026-03-30,09:00,\"Waves\",\"counting\",10,8,,"),
              std::string::npos)
        << csv;
    // A name starting with = is written with an apostrophe before it, inside the quotes.
    EXPECT_NE(csv.find("\"'=Ana\""), std::string::npos) << "a name a spreadsheet would run as a formula stays text";
    // Pins the address for a two-byte text, which fixes both the prefix and the base64 padding.
    EXPECT_EQ(csvDataAddress("Ma"), "data:text/csv;charset=utf-8;base64,TWE=");

    // With no histories and no children the page is still written, with its note that nothing is
    // kept and no chart at all.
    std::string empty = progressReportHtml({}, {}, Today);
    EXPECT_NE(empty.find("No visits are kept yet"), std::string::npos);
    EXPECT_EQ(countOf(empty, "<svg"), 0u);
}

TEST(ProgressReportCommand, WritesThePageBesideTheHistoryAndNamesTheLinesLeftOut) {
    TempDirectory dir;
    dir.writeFile(std::string(HistoryFileName), std::string(HistoryHeader) + "\n" +
                                                    formatVisitLine(visit({2026, 3, 31}, 1, 10, 8)) + "\nnonsense\n");
    DiskFolder folder(dir.path());
    std::ostringstream notes;
    EXPECT_EQ(writeProgressReport(folder, {}, ReportKind::Page, Today, notes), 0);
    EXPECT_NE(notes.str().find("history.tsv line 3 is not a visit"), std::string::npos) << notes.str();
    std::vector<uint8_t> bytes = dir.readFile(std::string(ReportFileName));
    std::string page(bytes.begin(), bytes.end());
    EXPECT_EQ(countOf(page, "<svg class=\"chart\""), 1u);
    EXPECT_NE(page.find("1 line of the history"), std::string::npos);

    TempDirectory none;
    // A folder with no history file is not an error: the status is 0 and the page says no visits
    // are kept. The DiskFolder made here lives to the end of the full expression, which covers the
    // call.
    EXPECT_EQ(writeProgressReport(*std::make_unique<DiskFolder>(none.path()), {}, ReportKind::Page, Today, notes), 0);
    std::vector<uint8_t> emptyPage = none.readFile(std::string(ReportFileName));
    EXPECT_NE(std::string(emptyPage.begin(), emptyPage.end()).find("No visits are kept yet"), std::string::npos);

    TempDirectory unreadable;
    // A directory standing where the history file belongs makes reading fail, with status 1 and a
    // note naming the file.
    std::filesystem::create_directory(unreadable.path() / HistoryFileName);
    DiskFolder unreadableFolder(unreadable.path());
    std::ostringstream refused;
    EXPECT_EQ(writeProgressReport(unreadableFolder, {}, ReportKind::Page, Today, refused), 1);
    EXPECT_NE(refused.str().find("history.tsv cannot be read"), std::string::npos);
}

// A teacher's report of several computers: a folder's history and a file, read together.
TEST(ProgressReportCommand, HistoriesNamedAreReadTogetherAndOneThatIsMissingIsNamed) {
    // The named list mixes a folder, whose history file is read, with a file given by its own
    // path. The school line uses the short header's seven fields: time, child, area 4, 10
    // problems, 6 coins, not finished, 300 seconds.
    TempDirectory home, school, out;
    home.writeFile(std::string(HistoryFileName), std::string(HistoryHeader) + "\n" + formatVisitLine(visit({2026, 3, 30}, 1, 10, 8)) + "\n");
    school.writeFile("class.tsv", std::string(ShortHistoryHeader) + "\n2026-03-31 10:00:00\tAna\t4\t10\t6\tno\t300\n");
    DiskFolder folder(out.path());
    std::ostringstream notes;
    const std::vector<std::filesystem::path> named = {home.path(), school.path() / "class.tsv"};
    ASSERT_EQ(writeProgressReport(folder, named, ReportKind::Page, Today, notes), 0) << notes.str();
    std::vector<uint8_t> bytes = out.readFile(std::string(ReportFileName));
    const std::string page(bytes.begin(), bytes.end());
    // Lu from the home folder and Ana from the school file make two sections, and the page counts
    // both visits and both histories.
    EXPECT_EQ(countOf(page, "<section class=\"child\">"), 2u);
    EXPECT_NE(page.find("from 2 visits in 2 histories"), std::string::npos);

    // The same names with ReportKind::Csv write CsvFileName instead. Its three CRLF line ends are
    // the header and the two visits.
    ASSERT_EQ(writeProgressReport(folder, named, ReportKind::Csv, Today, notes), 0) << notes.str();
    bytes = out.readFile(std::string(CsvFileName));
    const std::string csv(bytes.begin(), bytes.end());
    EXPECT_EQ(countOf(csv, "\r\n"), 3u) << csv;
    // The short-header line kept no tries. Wrong tries are empty, the missed list is an empty
    // quoted text, and finished reads "no".
    EXPECT_NE(csv.find("\"Ana\",2026-03-31,10:00,\"Ice Fishing\",\"taking away\",10,6,,\"\",no,300,"), std::string::npos) << csv;

    std::ostringstream refused;
    // A named history that does not exist fails the whole report with status 1. The note is
    // exactly this one line, with the path as it was given.
    EXPECT_EQ(writeProgressReport(folder, {out.path() / "nowhere.tsv"}, ReportKind::Page, Today, refused), 1);
    EXPECT_EQ(refused.str(), "numora: cannot read the history " + (out.path() / "nowhere.tsv").string() + ": there is no such file\n");
}

// In a shared classroom folder anyone may leave a link by the page's name: the page takes its place,
// and the file it led to is left as it was.
TEST(ProgressReportCommand, ThePageReplacesALinkOfItsNameInsteadOfWritingThroughIt) {
    // A link by the report's name points at a file in another folder.
    TempDirectory dir, elsewhere;
    const std::filesystem::path victim = elsewhere.path() / "someone-elses-file";
    elsewhere.writeFile("someone-elses-file", std::string("private"));
    // The target is writable by its owner, so writing through the link would have changed it. Its
    // bytes staying "private" show that the link itself was replaced.
    std::filesystem::permissions(victim, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(victim, dir.path() / ReportFileName);
    DiskFolder folder(dir.path());
    std::ostringstream notes;
    // Status 0 is returned, and the folder now holds a regular file with the empty-history page,
    // not a link.
    ASSERT_EQ(writeProgressReport(folder, {}, ReportKind::Page, Today, notes), 0) << notes.str();
    EXPECT_EQ(elsewhere.readFile("someone-elses-file"), std::vector<uint8_t>({'p', 'r', 'i', 'v', 'a', 't', 'e'}));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / ReportFileName));
    std::vector<uint8_t> page = dir.readFile(std::string(ReportFileName));
    EXPECT_NE(std::string(page.begin(), page.end()).find("No visits are kept yet"), std::string::npos);
}

TEST(ProgressReportCommand, APageThatCannotBeWrittenNamesTheFolderAndWhy) {
    TempDirectory dir;
    // A FIFO under the report's name is neither a regular file nor a link. The write is refused
    // with status 1 and a note naming the file, the folder and the reason.
    ASSERT_EQ(::mkfifo((dir.path() / ReportFileName).c_str(), 0600), 0);
    DiskFolder folder(dir.path());
    std::ostringstream notes;
    EXPECT_EQ(writeProgressReport(folder, {}, ReportKind::Page, Today, notes), 1);
    EXPECT_NE(notes.str().find("cannot write progress-report.html in " + dir.path().string() + ": "), std::string::npos)
        << notes.str();
    EXPECT_NE(notes.str().find("not a regular file"), std::string::npos) << notes.str();
}

// xdg-open stood in for by a script in a folder of PATH's own.
TEST(ProgressReportCommand, TheBrowserIsNotWaitedForBeyondItsAnswerTime) {
    // Each case gives the body of the xdg-open script, the BrowserOpening that openInBrowser
    // should return, and a text the notes must contain.
    struct Case {
        const char* script;
        BrowserOpening expected;
        const char* noted;
    };
    // PATH is copied into a string rather than kept as the pointer, since setenv may replace the
    // memory that getenv returned. The copy is put back after the loop.
    const char* oldPath = std::getenv("PATH");
    const std::string keptPath = oldPath ? oldPath : "";
    // An empty noted text is found at position 0 of any notes, so the first and third cases check
    // only the result.
    for (const Case& c : {Case{"exit 0", BrowserOpening::Opened, ""},
                          Case{"exit 3", BrowserOpening::Failed, "xdg-open ended with status 3"},
                          Case{"exec sleep 5", BrowserOpening::StillOpening, ""}}) {
        TempDirectory bin;
        bin.writeFile("xdg-open", "#!/bin/sh\n" + std::string(c.script) + "\n");
        // owner_all makes the script executable. Putting its folder first in PATH makes it the
        // xdg-open that is found.
        std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (bin.path().string() + ":" + keptPath).c_str(), 1);
        std::ostringstream notes;
        // The answer time is 300 ms. Exit 0 and exit 3 answer within it; sleep 5 does not, which
        // gives StillOpening.
        EXPECT_EQ(openInBrowser(bin.path() / "page.html", notes, std::chrono::milliseconds(300)), c.expected) << c.script;
        EXPECT_NE(notes.str().find(c.noted), std::string::npos) << c.script << ": " << notes.str();
    }
    ::setenv("PATH", keptPath.c_str(), 1);
}

// Visits played by the autoplay on the simulator over several simulated weeks, then the lines the
// visits wrote set against what the areas logged, and the report's figures against the lines.
TEST(ProgressReportScenario, WeeksOfSimulatedVisitsAddUpInTheReportWithTheirMisses) {
    // The visits are played one after another into the same folder, so every visit appends to one
    // history file.
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    struct Planned {
        CalendarDate date;
        uint8_t area;
        AutoplayMode mode;
    };
    // Two Waves visits fall in the week of 2 March, none in the week of 9 March, and the rest in
    // the week of 16 March. The WrongFirst visits are the ones expected to leave misses.
    const std::vector<Planned> plan = {{{2026, 3, 2}, AreaWaves, AutoplayMode::Right},
                                       {{2026, 3, 4}, AreaWaves, AutoplayMode::WrongFirst},
                                       {{2026, 3, 16}, AreaWaves, AutoplayMode::Right},
                                       {{2026, 3, 17}, AreaPenguins, AutoplayMode::Right},
                                       {{2026, 3, 17}, AreaIceFishing, AutoplayMode::WrongFirst},
                                       {{2026, 3, 18}, AreaSandBrushing, AutoplayMode::WrongFirst}};
    std::vector<std::vector<std::string>> posed;  // the problems each visit's log names, as the history names them
    for (const Planned& planned : plan) {
        // untilMs bounds each run at 1500000 simulated ms. startDay sets the simulated date, so
        // each history line carries its planned day.
        SimulationRun run = playAreaVisit(dir, planned.area, {.autoplay = planned.mode, .untilMs = 1500000,
                                                              .startDay = daysFromDate(planned.date)});
        ASSERT_EQ(run.result.exitStatus, 0);
        std::vector<std::string>& names = posed.emplace_back();
        // Each event is read as milliseconds, kind and four more words. For Waves the fourth word
        // is the problem. For an Ice Fishing event whose third word is minuend, the fourth and
        // sixth words are joined as "a-b".
        for (const std::string& event : run.events) {
            std::istringstream words(event);
            std::string ms, kind, first, a, second, b;
            words >> ms >> kind >> first >> a >> second >> b;
            if (kind == "waves") names.push_back(a);
            if (kind == "ice-fishing" && first == "minuend") names.push_back(a + "-" + b);
        }
    }
    std::vector<uint8_t> bytes = dir.readFile(std::string(HistoryFileName));
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(std::string(bytes.begin(), bytes.end()), notes);
    // Every line the visits wrote must parse, and there must be one entry per planned visit, in
    // the plan's order.
    EXPECT_EQ(history.linesLeftOut, 0u) << notes.str();
    ASSERT_EQ(history.visits.size(), plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const VisitEntry& kept = history.visits[i];
        // startedAt divided by 86400 is the day number, undoing the seconds arithmetic that at()
        // uses.
        EXPECT_EQ(dateFromDays(kept.startedAt / 86400), plan[i].date) << i;
        EXPECT_EQ(kept.child, "Lu");
        EXPECT_EQ(kept.area, plan[i].area);
        EXPECT_TRUE(kept.finished) << i;
        EXPECT_TRUE(kept.triesKept) << i;
        EXPECT_GT(kept.seconds, 10u) << i;
        // Sand Brushing pays for every uncovered picture, so its coins do not follow its misses;
        // it is checked on its own below, at index 5.
        if (plan[i].area == AreaSandBrushing) continue;
        EXPECT_EQ(kept.problems, section(plan[i].area).problemsPerVisit) << i;
        // Outside Sand Brushing, each problem not right at the first try is one missed name, so
        // the two counts must agree.
        EXPECT_EQ(kept.missed.size(), kept.problems - kept.coins) << i;
        if (plan[i].mode == AutoplayMode::Right) {
            EXPECT_EQ(kept.coins, kept.problems) << i;
            EXPECT_EQ(kept.wrongTries, 0u) << i;
        } else {
            EXPECT_LT(kept.coins, kept.problems) << i;
            // Each missed problem took at least one wrong try, so wrong tries cannot be fewer than
            // missed names.
            EXPECT_GE(kept.wrongTries, kept.missed.size()) << i;
            // Every missed problem is one the area posed, each once.
            for (const std::string& name : kept.missed)
                EXPECT_EQ(std::count(posed[i].begin(), posed[i].end(), name), 1) << i << ": " << name;
        }
    }
    const VisitEntry& sand = history.visits[5];
    EXPECT_EQ(sand.problems, 25u);
    EXPECT_EQ(sand.coins, 25u) << "every uncovered picture pays, wrong picks or not";
    EXPECT_FALSE(sand.missed.empty());
    // Wrong tries are at least the number of missed pictures. The share from firstTriesOf falls
    // below 25 even though the coins stay at 25.
    EXPECT_GT(sand.wrongTries, sand.missed.size() - 1);
    ASSERT_TRUE(firstTriesOf(sand));
    EXPECT_LT(firstTriesOf(sand)->right, 25u) << "the wrong picks lower the share found at the first try";

    std::vector<KeptVisit> visits;
    for (const VisitEntry& each : history.visits) visits.push_back({each, 0});
    // Today is 18 March, so Waves spans the weeks of 2, 9 and 16 March. The first week sums visits
    // 0 and 1, the second has none, and the third holds visit 2.
    const std::vector<ChildFigures> children = childFigures(visits, daysFromDate({2026, 3, 18}));
    ASSERT_EQ(children.size(), 1u);
    const AreaFigures& waves = children[0].areas[AreaWaves - 1];
    ASSERT_EQ(waves.weeks.size(), 3u);
    const VisitEntry& first = history.visits[0];
    const VisitEntry& second = history.visits[1];
    EXPECT_EQ(waves.weeks[0].visits, 2u);
    EXPECT_EQ(waves.weeks[0].solved, first.problems + second.problems);
    EXPECT_EQ(waves.weeks[0].firstTries.right, first.coins + second.coins);
    EXPECT_EQ(waves.weeks[0].seconds, first.seconds + second.seconds);
    EXPECT_EQ(waves.weeks[1].visits, 0u);
    EXPECT_EQ(waves.weeks[2].firstTries.right, history.visits[2].coins);
    EXPECT_EQ(waves.latestCount, 3u) << "three visits are too few for a change: they are taken together";
    EXPECT_EQ(waves.earlierCount, 0u);
    // 30 is the three Waves visits' problems, 10 each. They are taken as one group, since
    // latestCount is 3 and earlierCount is 0.
    EXPECT_NE(waves.sentence.find(std::to_string(first.coins + second.coins + history.visits[2].coins) +
                                  " of 30 right at the first try"),
              std::string::npos)
        << waves.sentence;
    EXPECT_NE(waves.sentence.find("in the latest 3 visits; too few visits yet to show a change."), std::string::npos)
        << waves.sentence;
    const AreaFigures& fishing = children[0].areas[AreaIceFishing - 1];
    EXPECT_EQ(history.visits[4].missed.size(), 10u) << "every wrong hole was tried first";
    // The WrongFirst Ice Fishing visit missed all ten problems, so its sentence reads 0 of 10 for
    // the single latest visit.
    EXPECT_NE(fishing.sentence.find(": 0 of 10 right at the first try (0%) in the latest visit"), std::string::npos)
        << fishing.sentence;
    // The sentence names four of the ten missed problems and counts the other 6.
    EXPECT_NE(fishing.sentence.find(" and 6 more: taking away from 1, 2, 3 and 4."), std::string::npos) << fishing.sentence;
    // An area the plan never visits still gets its sentence.
    EXPECT_EQ(children[0].areas[AreaSeahorses - 1].sentence, "Seahorses (numbers in order): not played yet.");
}

}  // namespace
}  // namespace numora::testing
