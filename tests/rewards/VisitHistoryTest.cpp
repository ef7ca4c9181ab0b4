// The visit history: one line per visit of an area, kept between runs for the grown-ups' report.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "SimulatorFixture.h"
#include "areas/Sections.h"
#include "areas/Visit.h"
#include "platform/Calendar.h"
#include "platform/common/DiskFolder.h"
#include "rewards/VisitHistory.h"

namespace numora::testing {
namespace {

// Turns a calendar date and a time of day into seconds: the day count from daysFromDate times
// 86400, plus the minutes since midnight times 60, so 09:05 adds (9*60+5)*60 = 32700.
int64_t at(CalendarDate date, int hour, int minute) {
    return daysFromDate(date) * 86400 + (hour * 60 + minute) * 60;
}

// Three sample visits shared by the tests. The expected text in the first test shows the field
// order: start time, child, area, problems, coins, finished, seconds, then whether the wrong tries
// were kept, how many there were, and the missed problems. Tuesday ends unfinished, and Friday has
// no missed problems.
const VisitEntry Monday{at({2026, 3, 9}, 9, 5), "Lu", 4, 10, 8, true, 312, true, 3, {"7-3", "10-4"}};
const VisitEntry Tuesday{at({2026, 3, 10}, 17, 40), "Lu", 1, 3, 1, false, 95, true, 2, {"7"}};
const VisitEntry Friday{at({2026, 3, 13}, 8, 0), "Ana", 5, 25, 25, true, 240, true, 0, {}};

// Reads the whole history file as raw bytes, so the tests see exactly what was written, line ends
// included.
std::string historyOf(const TempDirectory& dir) {
    std::vector<uint8_t> bytes = dir.readFile(std::string(HistoryFileName));
    return std::string(bytes.begin(), bytes.end());
}

// Fails the test without stopping it when any line is left out, and prints the parser's notes, so
// a damaged line shows up with its reason instead of just a shorter list.
std::vector<VisitEntry> visitsIn(const TempDirectory& dir) {
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(historyOf(dir), notes);
    EXPECT_EQ(history.linesLeftOut, 0u) << notes.str();
    return history.visits;
}

TEST(VisitHistoryLine, ReadsBackWhatItWritesAndNothingElse) {
    // Columns are tab-separated, finished is written as "yes" and the missed problems are joined
    // by one space. An empty missed list is written as "-" so the last column is never blank.
    EXPECT_EQ(formatVisitLine(Monday), "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t3\t7-3 10-4");
    EXPECT_EQ(formatVisitLine(Friday), "2026-03-13 08:00:00\tAna\t5\t25\t25\tyes\t240\t0\t-");
    // Every sample must parse back equal to itself.
    for (const VisitEntry& visit : {Monday, Tuesday, Friday}) EXPECT_EQ(parseVisitLine(formatVisitLine(visit)), visit);
    // A trailing carriage return is dropped before the columns are read.
    EXPECT_EQ(parseVisitLine(formatVisitLine(Tuesday) + "\r"), Tuesday) << "a line saved by a Windows editor";
    // A line of an earlier version, without the wrong tries: read, saying they were not kept.
    VisitEntry older = Monday;
    older.triesKept = false;
    older.wrongTries = 0;
    older.missed.clear();
    EXPECT_EQ(parseVisitLine("2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312"), older);
    // Such an entry is written back in the seven-column form, so old lines survive a rewrite
    // unchanged.
    EXPECT_EQ(formatVisitLine(older), "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312");
    // Each of these lines must be refused: the empty line, the header itself, only one of the two
    // new columns, missed entries outnumbering the tries or the problems, a doubled space, a stray
    // token or an empty missed list, a negative count, an impossible date, an unpadded hour, areas
    // 0 and 6, coins above problems, 256 problems, an unknown finished word, a signed or negative
    // duration, an extra column, and commas in place of tabs.
    for (const char* line : {"", "started\tchild\tarea\tproblems\tcoins\tfinished\tseconds",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t3",  // half of the new columns
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t1\t7-3 10-4",  // more missed than tries
                             "2026-03-09 09:05:00\tLu\t4\t2\t0\tyes\t312\t5\t7-3 8-2 9-1",  // more missed than problems
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t3\t7-3  10-4",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t3\t7-3 <b>",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t3\t7--3", "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t3\t",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\t-1\t-",
                             "2026-02-29 09:05:00\tLu\t4\t10\t8\tyes\t312",  // no such day
                             "2026-03-09 9:05:00\tLu\t4\t10\t8\tyes\t312",
                             "2026-03-09 09:05:00\tLu\t0\t10\t8\tyes\t312", "2026-03-09 09:05:00\tLu\t6\t10\t8\tyes\t312",
                             "2026-03-09 09:05:00\tLu\t4\t10\t11\tyes\t312",  // more coins than problems
                             "2026-03-09 09:05:00\tLu\t4\t256\t8\tyes\t312", "2026-03-09 09:05:00\tLu\t4\t10\t8\tmaybe\t312",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t-1", "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t+5",
                             "2026-03-09 09:05:00\tLu\t4\t10\t8\tyes\t312\textra", "2026-03-09,Lu,4,10,8,yes,312"})
        EXPECT_FALSE(parseVisitLine(line)) << line;
}

TEST(VisitHistoryLine, EveryNameKeepsItsVisitAndNeverBreaksTheLine) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // Tabs and newlines in a typed name become spaces so the line keeps its columns. UTF-8 bytes
    // and markup characters pass through as typed. An empty or blank name is stored as
    // NamelessChild.
    for (const Case& c : {Case{"Zo\xC3\xAB\tAnn\nB<&>", "Zo\xC3\xAB Ann B<&>"}, Case{"<b>", "<b>"},
                          Case{"", std::string(NamelessChild)}, Case{"\t", std::string(NamelessChild)},
                          Case{"  ", std::string(NamelessChild)}}) {
        // Starts from Monday so that only the name differs between cases.
        VisitEntry visit = Monday;
        visit.child = c.typed;
        std::optional<VisitEntry> read = parseVisitLine(formatVisitLine(visit));
        ASSERT_TRUE(read) << c.typed;
        EXPECT_EQ(read->child, c.kept);
    }
    // An empty child column in an old line is also read as NamelessChild rather than refused.
    EXPECT_EQ(parseVisitLine("2026-03-09 09:05:00\t\t4\t10\t8\tyes\t312")->child, NamelessChild)
        << "a nameless visit written by an earlier version";
}

TEST(VisitHistoryFile, DamagedLinesAreNamedLeftOutOfTheFiguresAndKeptInTheFile) {
    const std::string text = std::string(HistoryHeader) + "\n" + formatVisitLine(Monday) + "\nnot a visit \x01\xff\n\n" +
                             formatVisitLine(Tuesday) + "\n2026-03-11 10:00:00\tLu\t4\t1";  // cut short
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(text, notes);
    // The header is neither a visit nor counted among the lines left out.
    EXPECT_EQ(history.visits, (std::vector<VisitEntry>{Monday, Tuesday}));
    EXPECT_EQ(history.linesLeftOut, 2u);
    EXPECT_NE(notes.str().find("history.tsv line 3 "), std::string::npos) << notes.str();
    EXPECT_NE(notes.str().find("history.tsv line 6 "), std::string::npos) << notes.str();

    // The text ends without a newline, so one is added before Friday's line. Without it the cut
    // line and the new one would merge, and Friday would be lost as damaged.
    const std::string added = historyWithLines(text, {formatVisitLine(Friday)});
    EXPECT_EQ(added, text + "\n" + formatVisitLine(Friday) + "\n") << "the cut line ends before the new one starts";
    std::ostringstream again;
    // The damaged lines stay in the file, yet reading it again still yields the three good visits
    // in order.
    EXPECT_EQ(parseVisitHistory(added, again).visits, (std::vector<VisitEntry>{Monday, Tuesday, Friday}));
}

TEST(VisitHistoryFile, TheHeaderComesFirstAndTheOldestLinesGoBeyondTheLimits) {
    // Adding to empty text writes the header first.
    EXPECT_EQ(historyWithLines("", {formatVisitLine(Monday)}), std::string(HistoryHeader) + "\n" + formatVisitLine(Monday) + "\n");
    std::string full;
    // Exactly HistoryVisitLimit lines, without a header, each a minute after the last, so every
    // line can be told apart by its start time.
    for (std::size_t i = 0; i < HistoryVisitLimit; ++i) {
        VisitEntry visit = Monday;
        visit.startedAt += static_cast<int64_t>(i) * 60;
        full += formatVisitLine(visit) + "\n";
    }
    std::ostringstream notes;
    // One more line than the limit: the count stays at the limit, the first kept visit is the
    // second one written (+60), and Friday is last.
    std::vector<VisitEntry> kept = parseVisitHistory(historyWithLines(full, {formatVisitLine(Friday)}), notes).visits;
    ASSERT_EQ(kept.size(), HistoryVisitLimit);
    EXPECT_EQ(kept.front().startedAt, Monday.startedAt + 60) << "the oldest visit went";
    EXPECT_EQ(kept.back(), Friday);

    // A single line of HistoryByteLimit bytes before Monday. The expected result shows that the
    // oversized line is dropped and the header is put back in front.
    const std::string huge = std::string(HistoryByteLimit, 'x') + "\n" + formatVisitLine(Monday) + "\n";
    const std::string trimmed = historyWithLines(huge, {formatVisitLine(Friday)});
    EXPECT_EQ(trimmed, std::string(HistoryHeader) + "\n" + formatVisitLine(Monday) + "\n" + formatVisitLine(Friday) + "\n");
}

TEST(VisitHistoryFile, AHistorySavedWithWindowsLineEndsIsReadWhole) {
    // Both the header and the visit end in CRLF.
    const std::string text = std::string(HistoryHeader) + "\r\n" + formatVisitLine(Monday) + "\r\n";
    std::ostringstream notes;
    VisitHistory history = parseVisitHistory(text, notes);
    EXPECT_EQ(history.visits, std::vector<VisitEntry>{Monday});
    EXPECT_EQ(history.linesLeftOut, 0u) << notes.str();
    // The header is still recognised with its carriage return, so only one header is kept. The
    // rewritten text uses plain newlines.
    EXPECT_TRUE(historyWithLines(text, {formatVisitLine(Friday)}).starts_with(std::string(HistoryHeader) + "\n" + formatVisitLine(Monday)))
        << "the header is not repeated";
}

// A program on a simulated machine whose folder is dir, about to record a finished visit of Waves.
struct HistoryBench : Bench {
    // With nextAction set to ActionVisitComplete, each recordVisit on this bench records a visit
    // by Lu that ended complete.
    explicit HistoryBench(const TempDirectory& dir) : Bench(optionsFor(dir)) {
        program.playerName = "Lu";
        program.nextAction = ActionVisitComplete;
    }
    // Only the folder is set, and the rest of the simulation uses its defaults.
    static SimulationOptions optionsFor(const TempDirectory& dir) {
        SimulationOptions options;
        options.directory = dir.path();
        return options;
    }
    std::ostringstream errors;
};

TEST(RecordVisit, AHistoryPastItsSizeKeepsItsNewestVisitsAndTakesTheNewOne) {
    TempDirectory dir;
    std::string text = std::string(HistoryHeader) + "\n";
    // Keeps adding minute-apart copies of Monday until the text is 100000 bytes past the byte
    // limit, so trimming has to drop many lines.
    for (int64_t i = 0; text.size() <= HistoryByteLimit + 100000; ++i) {
        VisitEntry visit = Monday;
        visit.startedAt += i * 60;
        text += formatVisitLine(visit) + "\n";
    }
    dir.writeFile(std::string(HistoryFileName), std::vector<uint8_t>(text.begin(), text.end()));
    HistoryBench bench(dir);
    recordVisit(bench.program, 1);
    const std::string kept = historyOf(dir);
    // After trimming, the file holds at most the byte limit plus the header and its newline.
    EXPECT_LE(kept.size(), HistoryByteLimit + HistoryHeader.size() + 1);
    std::vector<VisitEntry> visits = visitsIn(dir);
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(visits.back().child, "Lu") << "the new visit is kept";
    // Finds the last old line. Since the text ends "...\nLINE\n", searching back from size-2 finds
    // the newline before LINE at some position p, and substr(p+1, size-p-2) is LINE without its
    // newline.
    EXPECT_EQ(visits[visits.size() - 2], parseVisitLine(text.substr(text.rfind('\n', text.size() - 2) + 1, text.size() - text.rfind('\n', text.size() - 2) - 2)))
        << "with the newest of the old ones";
}

// Another copy of the game saving the history holds the folder's lock: a visit that cannot wait for it
// any longer is kept for the next save instead of being lost.
TEST(RecordVisit, AVisitThatFindsTheHistoryHeldIsAddedAtTheNextSave) {
    TempDirectory dir;
    HistoryBench bench(dir);
    // A second DiskFolder on the same path, acting as the other copy.
    DiskFolder otherCopy(dir.path());
    // Zero wait: the lock is taken at once or not at all.
    std::unique_ptr<FolderLock> held = otherCopy.lockFolder(std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    bench.program.unsavedVisitLines.push_back(formatVisitLine(Monday));
    // The lock is held and there is no time to wait, so nothing is written and the line stays
    // pending.
    keepUnsavedVisits(bench.program, std::chrono::milliseconds(0));
    EXPECT_FALSE(dir.has(std::string(HistoryFileName)));
    held.reset();
    // Once the lock is free, the next record writes the pending line first and the new visit (area
    // 2) after it.
    recordVisit(bench.program, 2);
    std::vector<VisitEntry> visits = visitsIn(dir);
    ASSERT_EQ(visits.size(), 2u) << "no visit lost";
    EXPECT_EQ(visits[0], Monday);
    EXPECT_EQ(visits[1].area, 2);
}

// Two copies saving one history, each reading it, adding its line and replacing it, with their steps
// interleaved in every order the lock allows: a copy that finds it held tries again after the other's
// next step.
TEST(FolderLock, TwoCopiesSavingInEveryOrderKeepBothLines) {
    enum Step { Lock, Read, Replace, Done };
    struct Copy {
        DiskFolder folder;
        std::string line;
        Step step = Lock;
        std::unique_ptr<FolderLock> lock;
        std::string read;
        void advance() {
            // If the lock is held, step stays Lock and the copy tries again on its next turn.
            if (step == Lock && (lock = folder.lockFolder(std::chrono::milliseconds(0)))) step = Read;
            else if (step == Read) read = readHistoryText(folder).value(), step = Replace;
            else if (step == Replace) {
                // The copy's own line is appended to the text it read while holding the lock.
                std::string text = historyWithLines(read, {line});
                std::unique_ptr<PlatformFile> file = folder.createFile(HistoryFileName);
                ASSERT_TRUE(file && file->write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) &&
                            file->close());
                // The lock is released only after the file is closed, so the other copy never
                // reads a half-written file.
                lock.reset();
                step = Done;
            }
        }
    };
    // Each order is a sequence of which copy moves: 0 or 1, until both are done.
    for (unsigned order = 0; order < 64; ++order) {
        TempDirectory dir;
        // Both copies work on the same directory, each with its own line to add.
        Copy copies[2] = {{DiskFolder(dir.path()), formatVisitLine(Monday)}, {DiskFolder(dir.path()), formatVisitLine(Friday)}};
        for (unsigned turn = 0; copies[0].step != Done || copies[1].step != Done; ++turn) {
            // Each of the first six turns moves the copy named by that bit of order, which gives
            // 64 orders. For example, order 5 (binary 000101) moves copy 1 on turns 0 and 2 and
            // copy 0 on turns 1, 3, 4 and 5. After turn six the copies alternate, so the loop ends
            // even while one waits on the lock.
            Copy& mover = copies[turn < 6 ? (order >> turn) & 1 : turn % 2];
            // A copy that is done just lets its turn pass.
            if (mover.step != Done) mover.advance();
        }
        std::vector<VisitEntry> visits = visitsIn(dir);
        // Two visits in every order means neither copy's replacement wiped out the other's line.
        EXPECT_EQ(visits.size(), 2u) << "order " << order;
    }
}

TEST(FolderLock, OneCopyAtATimeHoldsIt) {
    TempDirectory dir;
    DiskFolder first(dir.path()), second(dir.path());
    std::unique_ptr<FolderLock> held = first.lockFolder(std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    // While the first holds the lock, a zero-wait attempt by the second fails.
    EXPECT_FALSE(second.lockFolder(std::chrono::milliseconds(0))) << "held by the first";
    held.reset();
    EXPECT_TRUE(second.lockFolder(std::chrono::milliseconds(0))) << "let go";
    TempDirectory gone;
    // A path inside a fresh temporary folder that does not exist.
    DiskFolder missing(gone.path() / "no such folder");
    EXPECT_TRUE(missing.lockFolder(std::chrono::milliseconds(0))) << "a folder that cannot be locked holds nobody up";
}

// Processes ending visits at the same moments, as copies of the game on one folder would.
TEST(RecordVisit, CopiesEndingVisitsTogetherKeepEveryVisit) {
    constexpr int Copies = 3, VisitsEach = 30;
    TempDirectory dir;
    std::vector<pid_t> children;
    for (int copy = 0; copy < Copies; ++copy) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child process: its own bench and name, thirty finished visits, and exit status 1
        // if any line was still pending.
        if (child == 0) {
            HistoryBench bench(dir);
            bench.program.playerName = "Copy" + std::to_string(copy);
            for (int visit = 0; visit < VisitsEach; ++visit) recordVisit(bench.program, 1);
            // std::_Exit ends the child without running exit handlers, so the child does not run
            // the test framework's end-of-run work.
            std::_Exit(bench.program.unsavedVisitLines.empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    // Waits for each child and expects it to have exited normally with status 0.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Every visit from every process must be in the file: 3 × 30 = 90 lines.
    EXPECT_EQ(visitsIn(dir).size(), static_cast<std::size_t>(Copies * VisitsEach));
}

TEST(RecordVisit, AddsTheVisitToTheHistoryAsTheScoreboardCountsIt) {
    TempDirectory dir;
    SimulationOptions options;
    options.directory = dir.path();
    // The expected entry shows this visit starting at 09:00 on this day.
    options.startDay = daysFromDate({2026, 3, 9});
    Bench bench(options);
    Program& program = bench.program;
    program.playerName = "Lu";
    program.visit = VisitState{};
    program.visit.startedAt = bench.machine.localSeconds();
    // This advance of 95000 is recorded as the 95 seconds the first entry expects.
    bench.machine.advance(95000);
    // Leaving with ActionToMenu is recorded as not finished. Four problems were attempted but
    // three are recorded, because the one on screen is not counted.
    program.nextAction = ActionToMenu;
    program.visit.visitCoins = 2;
    program.visit.problemsAttempted = 4;
    recordVisit(program, 3);
    // Completing the visit counts every attempted problem, here 10.
    program.nextAction = ActionVisitComplete;
    program.visit.problemsAttempted = 10;
    recordVisit(program, 3);
    std::vector<VisitEntry> visits = visitsIn(dir);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0], (VisitEntry{at({2026, 3, 9}, 9, 0), "Lu", 3, 3, 2, false, 95, true, 0, {}}))
        << "Esc leaves the problem on screen out, as the scoreboard does";
    EXPECT_TRUE(visits[1].finished);
    EXPECT_EQ(visits[1].problems, 10u);
    EXPECT_TRUE(historyOf(dir).starts_with(std::string(HistoryHeader) + "\n"));
}

TEST(RecordVisit, AHistoryThatCannotBeReadIsLeftAsItIsAndTheGameGoesOn) {
    TempDirectory dir;
    // A directory where the history file belongs, so it cannot be read or replaced.
    std::filesystem::create_directory(dir.path() / HistoryFileName);
    SimulationOptions options;
    options.directory = dir.path();
    Bench bench(options);
    bench.program.nextAction = ActionVisitComplete;
    recordVisit(bench.program, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / HistoryFileName));
    // The progress scores are still updated even though the history could not be written.
    EXPECT_EQ(bench.program.progress.lastVisit[1 + ProblemsIndex], 0) << "the scores are kept all the same";
}

// A whole visit of Waves up to the first problem, then the way it ends.
SimulationRun visitWavesAndEnd(const TempDirectory& dir, const std::string& ending) {
    // Goes from title to menu, opens Waves, types Lu, presses a key at the instructions, and then
    // the ending comes 3000 later.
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
        // At least three seconds, because the ending comes 3000 after the last key.
        EXPECT_GE(visits[0].seconds, 3u) << ending;
        EXPECT_TRUE(hasEvent(run, "file-write history.tsv")) << ending;
    }
}

TEST(VisitHistoryScenario, TheAttractLoopsDemonstrationsRecordNothing) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    // With an empty script the game is left alone and runs its demonstrations. Reaching demo 4
    // shows they ran, yet no history file appears.
    SimulationRun run = simulate(dir, "", {"X"}, 120000);
    ASSERT_TRUE(hasEvent(run, "scene demo 4"));
    EXPECT_FALSE(dir.has(std::string(HistoryFileName)));
}

TEST(VisitHistoryScenario, TwoChildrenAfterAResetEachKeepTheirOwnName) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir);
    // Enters Waves and leaves at once with two Escs.
    const std::string visitWaves = "wait instructions 1\n+200 key esc\n+200 key esc\n";
    // Lu visits Waves, then the scores are reset from See Me First's scoreboard, Ana is typed in,
    // and Ana visits Waves.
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
    // The two visits are kept in the order they happened.
    EXPECT_LT(visits[0].startedAt, visits[1].startedAt);
}

}  // namespace
}  // namespace numora::testing
