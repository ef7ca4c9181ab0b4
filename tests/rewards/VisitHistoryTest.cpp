// The visit history: one line per visit of an area, kept between runs for the grown-ups' report.
#include <gtest/gtest.h>

#include <sstream>

#include "SimulatorFixture.h"
#include "areas/Sections.h"
#include "areas/Visit.h"
#include "platform/Calendar.h"
#include "rewards/VisitHistory.h"

namespace numora::testing {
namespace {

int64_t at(CalendarDate date, int hour, int minute) {
    return daysFromDate(date) * 86400 + (hour * 60 + minute) * 60;
}

const VisitEntry Monday{at({2026, 3, 9}, 9, 5), "Lu", 4, 10, 8, true, 312};
const VisitEntry Tuesday{at({2026, 3, 10}, 17, 40), "Lu", 1, 3, 1, false, 95};
const VisitEntry Friday{at({2026, 3, 13}, 8, 0), "Ana", 5, 5, 5, true, 240};

std::string historyOf(const TempDirectory& dir) {
    std::vector<uint8_t> bytes = dir.readFile(std::string(HistoryFileName));
    return std::string(bytes.begin(), bytes.end());
}

std::vector<VisitEntry> visitsIn(const TempDirectory& dir) {
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(historyOf(dir), notes);
    EXPECT_EQ(history.linesLeftOut, 0u) << notes.str();
    return history.visits;
}

TEST(VisitHistoryLine, ReadsBackWhatItWritesAndNothingElse) {
    EXPECT_EQ(formatVisitLine(Monday), "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312");
    EXPECT_EQ(parseVisitLine(formatVisitLine(Monday)), Monday);
    EXPECT_EQ(parseVisitLine(formatVisitLine(Tuesday) + "\r"), Tuesday) << "a line saved by a Windows editor";
    for (const char* line : {"", "started\tchild\tarea\tproblems\tcoins\tfinished\tseconds",
                             "2026-02-29 09:05:00\tLu\t4\t10\t8\tyes\t312",  // no such day
                             "2026-03-09 9:05:00\tLu\t4\t10\t8\tyes\t312", "2026-03-09 09:05:00\t\t4\t10\t8\tyes\t312",
                             "2026-03-09 09:05:00\tLu\t0\t10\t8\tyes\t312", "2026-03-09 09:05:00\tLu\t6\t10\t8\tyes\t312",
                             "2026-03-09 09:05:00\tLu\t4\t10\t11\tyes\t312",  // more coins than problems
                             "2026-03-09 09:05:00\tLu\t4\t256\t8\tyes\t312", "2026-03-09 09:05:00\tLu\t4\t10\t8\tmaybe\t312",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t-1", "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t+5",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\textra", "2026-03-09,Lu,4,10,8,yes,312"})
        EXPECT_FALSE(parseVisitLine(line)) << line;
}

TEST(VisitHistoryLine, ANameKeepsItsLettersButNeverBreaksTheLine) {
    VisitEntry visit = Monday;
    visit.child = "Zo\xC3\xAB\tAnn\nB<&>";
    EXPECT_EQ(parseVisitLine(formatVisitLine(visit))->child, "Zo\xC3\xAB Ann B<&>");
}

TEST(VisitHistoryFile, DamagedLinesAreNamedLeftOutOfTheFiguresAndKeptInTheFile) {
    const std::string text = std::string(HistoryHeader) + "\n" + formatVisitLine(Monday) + "\nnot a visit \x01\xff\n\n" +
                             formatVisitLine(Tuesday) + "\n2026-03-11 10:00:00\tLu\t4\t1";  // cut short
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(text, notes);
    EXPECT_EQ(history.visits, (std::vector<VisitEntry>{Monday, Tuesday}));
    EXPECT_EQ(history.linesLeftOut, 2u);
    EXPECT_NE(notes.str().find("history.tsv line 3 "), std::string::npos) << notes.str();
    EXPECT_NE(notes.str().find("history.tsv line 6 "), std::string::npos) << notes.str();

    const std::string added = historyWithVisit(text, Friday);
    EXPECT_EQ(added, text + "\n" + formatVisitLine(Friday) + "\n") << "the cut line ends before the new one starts";
    std::ostringstream again;
    EXPECT_EQ(parseVisitHistory(added, again).visits, (std::vector<VisitEntry>{Monday, Tuesday, Friday}));
}

TEST(VisitHistoryFile, TheHeaderComesFirstAndTheOldestLinesGoBeyondTheLimits) {
    EXPECT_EQ(historyWithVisit("", Monday), std::string(HistoryHeader) + "\n" + formatVisitLine(Monday) + "\n");
    std::string full;
    for (std::size_t i = 0; i < HistoryVisitLimit; ++i) {
        VisitEntry visit = Monday;
        visit.startedAt += static_cast<int64_t>(i) * 60;
        full += formatVisitLine(visit) + "\n";
    }
    std::ostringstream notes;
    std::vector<VisitEntry> kept = parseVisitHistory(historyWithVisit(full, Friday), notes).visits;
    ASSERT_EQ(kept.size(), HistoryVisitLimit);
    EXPECT_EQ(kept.front().startedAt, Monday.startedAt + 60) << "the oldest visit went";
    EXPECT_EQ(kept.back(), Friday);

    const std::string huge = std::string(HistoryByteLimit, 'x') + "\n" + formatVisitLine(Monday) + "\n";
    const std::string trimmed = historyWithVisit(huge, Friday);
    EXPECT_EQ(trimmed, std::string(HistoryHeader) + "\n" + formatVisitLine(Monday) + "\n" + formatVisitLine(Friday) + "\n");
}

TEST(RecordVisit, AddsTheVisitToTheHistoryAsTheScoreboardCountsIt) {
    TempDirectory dir;
    SimulationOptions options;
    options.directory = dir.path();
    options.startDay = daysFromDate({2026, 3, 9});
    Bench bench(options);
    Program& program = bench.program;
    program.playerName = "Lu";
    program.visit = VisitState{.startedAt = bench.machine.localSeconds()};
    bench.machine.advance(95000);
    program.nextAction = ActionToMenu;
    program.visit.visitCoins = 2;
    program.visit.problemsAttempted = 4;
    recordVisit(program, 3);
    program.nextAction = ActionVisitComplete;
    program.visit.problemsAttempted = 10;
    recordVisit(program, 3);
    std::vector<VisitEntry> visits = visitsIn(dir);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0], (VisitEntry{at({2026, 3, 9}, 9, 0), "Lu", 3, 3, 2, false, 95}))
        << "Esc leaves the problem on screen out, as the scoreboard does";
    EXPECT_TRUE(visits[1].finished);
    EXPECT_EQ(visits[1].problems, 10u);
    EXPECT_TRUE(historyOf(dir).starts_with(std::string(HistoryHeader) + "\n"));
}

TEST(RecordVisit, AHistoryThatCannotBeReadIsLeftAsItIsAndTheGameGoesOn) {
    TempDirectory dir;
    std::filesystem::create_directory(dir.path() / HistoryFileName);
    SimulationOptions options;
    options.directory = dir.path();
    Bench bench(options);
    bench.program.nextAction = ActionVisitComplete;
    recordVisit(bench.program, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / HistoryFileName));
    EXPECT_EQ(bench.program.progress.lastVisit[1 + ProblemsIndex], 0) << "the scores are kept all the same";
}

// A whole visit of Waves up to the first problem, then the way it ends.
SimulationRun visitWavesAndEnd(const TempDirectory& dir, const std::string& ending) {
    return simulate(dir, "wait title\n+100 key a\nwait menu\n+100 click 150 40\nwait name\n+100 text Lu\n"
                         "+50 key enter\nwait instructions 1\n+200 key a\n+3000 " + ending,
                    {"X"}, 120000);
}

TEST(VisitHistoryScenario, AVisitCutByAltXOrAClosedWindowIsKeptAsNotFinished) {
    for (const char* ending : {"key alt-x\n", "close\n"}) {
        TempDirectory dir;
        writeBlankDataFiles(dir);
        writeSettings(dir);
        SimulationRun run = visitWavesAndEnd(dir, ending);
        EXPECT_EQ(run.result.exitStatus, 0) << ending;
        std::vector<VisitEntry> visits = visitsIn(dir);
        ASSERT_EQ(visits.size(), 1u) << ending;
        EXPECT_EQ(visits[0].child, "Lu");
        EXPECT_EQ(visits[0].area, AreaWaves);
        EXPECT_FALSE(visits[0].finished) << ending;
        EXPECT_GE(visits[0].seconds, 3u) << ending;
        EXPECT_TRUE(hasEvent(run, "file-write history.tsv")) << ending;
    }
}

TEST(VisitHistoryScenario, TheAttractLoopsDemonstrationsRecordNothing) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    SimulationRun run = simulate(dir, "", {"X"}, 120000);
    ASSERT_TRUE(hasEvent(run, "scene demo 4"));
    EXPECT_FALSE(dir.has(std::string(HistoryFileName)));
}

TEST(VisitHistoryScenario, TwoChildrenAfterAResetEachKeepTheirOwnName) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    const std::string visitWaves = "wait instructions 1\n+200 key esc\n+200 key esc\n";
    SimulationRun run = simulate(dir,
                                 "wait title\n+100 key a\nwait menu\n+100 click 150 40\nwait name\n+100 text Lu\n"
                                 "+50 key enter\n" + visitWaves + "wait menu\n+100 click 50 40\nwait seemefirst\n"
                                 "+100 click 50 150\nwait scoreboard\n+200 click 230 175\nwait name\n+100 text Ana\n"
                                 "+100 key enter\n+300 click 150 175\nwait menu\n+100 click 150 40\n" + visitWaves +
                                 "wait menu\n+100 key esc\n",
                                 {"X"}, 300000);
    EXPECT_EQ(run.result.exitStatus, 0);
    std::vector<VisitEntry> visits = visitsIn(dir);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].child, "Lu");
    EXPECT_EQ(visits[1].child, "Ana");
    EXPECT_LT(visits[0].startedAt, visits[1].startedAt);
}

}  // namespace
}  // namespace numora::testing
