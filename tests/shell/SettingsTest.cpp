// The first-run dialogue, QIL.CFG and QIL.NAM, run through the whole program on the simulator.
#include <gtest/gtest.h>

#include <filesystem>

#include "SimulatorFixture.h"
#include "platform/headless/HeadlessMachine.h"
#include "program/Program.h"
#include "resources/Memory.h"
#include "shell/SettingsFile.h"

namespace numora::testing {
namespace {

// Pads the given leading bytes with zeros to the sixteen bytes the tests expect QIL.CFG to hold,
// so {0, 8, 8} becomes 0, 8, 8 followed by thirteen zeros. A longer list would be cut to sixteen.
std::vector<uint8_t> storedBytes(std::vector<uint8_t> head) {
    head.resize(16, 0);
    return head;
}

// Builds a simulator script for the first-run dialogue: wait for the dialog, press the answer key
// 100 ms later, type the name if there is one, then press Return and leave through the menu. With
// an empty name the text step is left out, so Return submits an empty line. For ("n", "Ana") the
// script is "wait dialog", "+100 key n", "+100 text Ana", "+100 key enter" and then
// LeaveThroughTheMenu.
std::string firstRunScript(const std::string& answer, const std::string& name) {
    std::string script = "wait dialog\n+100 key " + answer + "\n";
    if (!name.empty()) script += "+100 text " + name + "\n";
    return script + "+100 key enter\n" + LeaveThroughTheMenu;
}

// A No answer stores a lock-out byte of 0 and leaves both volume bytes at 8. An empty name means
// QIL.NAM is never created. The console has to show the answer, the name prompt and the directory
// that holds QIL.CFG.
TEST(FirstRunDialogue, AnsweredNoWithoutANameKeepsVolumesAtEightAndWritesNoNameFile) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationRun run = simulate(dir, firstRunScript("n", ""));
    ASSERT_EQ(run.result.exitStatus, 0) << run.console;
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({0, 8, 8}));
    EXPECT_FALSE(dir.has("QIL.NAM"));
    EXPECT_NE(run.console.find("Would you like to \"lock-out\" all Sound & Music (Y/N)? No\n"), std::string::npos);
    EXPECT_NE(run.console.find("First name of only child to use Brinwick: "), std::string::npos);
    EXPECT_NE(run.console.find("delete the QIL.CFG to reset!\n(QIL.CFG is kept in " + dir.path().string() + ")\n"),
              std::string::npos)
        << "the question says where the file to delete is";
}

// The keys q, alt-N and the first Return come before any Y or N. The console still ends the
// question with Yes, so none of those three keys answered it, and the Return before the Y did not
// submit.
TEST(FirstRunDialogue, OtherKeysAreIgnoredUntilYesOrNo) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationRun run = simulate(dir, "wait dialog\n+100 key q\n+50 key alt-N\n+50 key enter\n+50 key Y\n+50 key enter\n" +
                                     LeaveThroughTheMenu);
    ASSERT_EQ(run.result.exitStatus, 0) << run.console;
    EXPECT_NE(run.console.find("(Y/N)? Yes\n"), std::string::npos);
}

// A touch screen has no keys: a tap answers No, a second one skips the name, as Return would.
TEST(FirstRunDialogue, TapsAnswerNoAndSkipTheName) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    // The waits of 500 ms give each scene time to take the tap. The result has to match the
    // No-without-a-name case byte for byte.
    SimulationRun run = simulate(dir, "wait dialog\n+500 click 160 100\n"
                                      "+500 click 20 20\n" + LeaveThroughTheMenu);
    ASSERT_EQ(run.result.exitStatus, 0) << run.console;
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({0, 8, 8}));
    EXPECT_FALSE(dir.has("QIL.NAM"));
    EXPECT_NE(run.console.find("(Y/N)? No\n"), std::string::npos);
}

// The title screen before it hides the cursor; each question shows it again right after its text.
TEST(FirstRunDialogue, TheCursorWaitsWhereEachAnswerGoes) {
    struct Case {
        const char* answers;
        int column;
        int row;
    };
    const std::string question = "Would you like to \"lock-out\" all Sound & Music (Y/N)? ";
    const std::string nameQuestion = "First name of only child to use Brinwick: ";
    // Each case gives the input after the dialog appears, with the expected cursor column and row.
    // With no input the cursor sits on row 7, just after the question. After n it moves to row 13,
    // after the name prompt. After typing Ann it is three columns further on.
    for (Case c : {Case{"", static_cast<int>(question.size()), 7}, Case{"+100 key n\n", static_cast<int>(nameQuestion.size()), 13},
                   Case{"+100 key n\n+100 text Ann\n", static_cast<int>(nameQuestion.size()) + 3, 13}}) {
        SCOPED_TRACE(c.answers);
        TempDirectory dir;
        writeBlankDataFiles(dir);
        // Key a leaves the title text screen. The 5000 ms limit stops the run while the dialogue
        // is still waiting, so the cursor is read mid-question. The timeUp assertion confirms the
        // program never got past it.
        SimulationRun run = simulate(dir, std::string("wait title-text\n+100 key a\nwait dialog\n") + c.answers, {}, 5000);
        ASSERT_TRUE(run.result.timeUp) << run.console;
        EXPECT_TRUE(run.cursorVisible);
        EXPECT_EQ(run.cursorColumn, c.column);
        EXPECT_EQ(run.cursorRow, c.row);
    }
}

// What is typed at the name prompt, and the first line QIL.NAM should then hold.
struct NameCase {
    const char* typed;
    const char* stored;
};

// Named by what was typed, so the test's name is the same in every run.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class FirstRunName : public ::testing::TestWithParam<NameCase> {};

// QIL.NAM holds the stored name followed by CR LF. The answer key here is a capital N, which is
// taken as No, just as the lower-case n is in the other tests.
TEST_P(FirstRunName, IsStoredWithItsFirstLetterRaisedAndCutToTwentyFour) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationRun run = simulate(dir, firstRunScript("N", GetParam().typed));
    ASSERT_EQ(run.result.exitStatus, 0) << run.console;
    std::vector<uint8_t> file = dir.readFile("QIL.NAM");
    EXPECT_EQ(std::string(file.begin(), file.end()), std::string(GetParam().stored) + "\r\n");
}

// Only a leading letter is raised, so "1st" is unchanged and "SMITH" keeps its case. Thirty typed
// characters are cut to the first twenty-four.
INSTANTIATE_TEST_SUITE_P(Names, FirstRunName,
                         ::testing::Values(NameCase{"mary", "Mary"}, NameCase{"mary ann SMITH", "Mary ann SMITH"},
                                           NameCase{"abcdefghijklmnopqrstuvwxyz1234", "Abcdefghijklmnopqrstuvwx"},
                                           NameCase{"1st", "1st"}));

// Seventy characters are typed, but the line echoed after the prompt holds sixty-four, so the
// input line itself stops taking characters. The stored name would be cut further, to twenty-four.
TEST(FirstRunDialogue, TheLineKeepsSixtyFourCharactersAndDropsTheRest) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    std::string typed(70, 'b');
    SimulationRun run = simulate(dir, firstRunScript("n", typed));
    EXPECT_NE(run.console.find("Brinwick: " + std::string(64, 'b') + "\n"), std::string::npos);
}

// A Yes answer stores a lock-out byte of 1 with both volumes at 0. A later run with that lock-out
// byte zeroes the volumes 12 and 14 again, and bytes 3 and 4 (5 and 6) come back as they were.
TEST(Settings, LockOutStartsEveryRunSilentEvenAfterRaisedVolumesWereSaved) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    SimulationRun first = simulate(dir, firstRunScript("y", ""));
    ASSERT_EQ(first.result.exitStatus, 0);
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({1, 0, 0}));

    // The lock-out byte stays 1 while the volumes are raised in the file, so the next run starts
    // from this file, not from the first-run dialogue.
    writeSettings(dir, {1, 12, 14, 5, 6});
    SimulationRun later = simulate(dir, LeaveThroughTheMenu);
    ASSERT_EQ(later.result.exitStatus, 0);
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({1, 0, 0, 5, 6})) << "reserved bytes come back unchanged";
}

// A lock-out byte of 2 is taken as not locked: it is written back as 0, and the volumes 9 and 4
// are kept rather than zeroed.
TEST(Settings, OnlyALockOutByteOfOneLocksOut) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir, {2, 9, 4});
    SimulationRun run = simulate(dir, LeaveThroughTheMenu);
    ASSERT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({0, 9, 4}));
}

// Stored volumes of 200 and 16 both come back as 15, so anything above 15 is clamped rather than
// wrapped.
TEST(Settings, StoredVolumesAboveFifteenAreTakenAsTheLoudest) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir, {0, 200, 16});
    ASSERT_EQ(simulate(dir, LeaveThroughTheMenu).result.exitStatus, 0);
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({0, 15, 15}));
}

// loadSettings runs on a Program built directly on a headless machine, without a simulation, and
// only playerName is checked. Cases: the name ends at the first CR LF; an empty first line gives
// an empty name even when a later line holds one; thirty characters ending in a bare LF give
// twenty-four; text with no line end is taken whole.
TEST(Settings, NameFileGivesThePlayerNameFromItsFirstLine) {
    struct Case {
        std::string file;
        std::string name;
    };
    for (const Case& c : {Case{"Tom\r\nsecond line\r\n", "Tom"}, Case{"\r\nJo\r\n", ""},
                          Case{std::string(30, 'k') + "\n", std::string(24, 'k')}, Case{"Pemby", "Pemby"}}) {
        TempDirectory dir;
        // A valid QIL.CFG is written so that only the contents of QIL.NAM vary between cases.
        writeSettings(dir);
        dir.writeFile("QIL.NAM", c.file);
        SimulationOptions options;
        options.directory = dir.path();
        options.echoConsole = false;
        HeadlessMachine machine(options);
        Program program(machine, {}, machine);
        loadSettings(program);
        EXPECT_EQ(program.playerName, c.name) << c.file;
    }
}

// One bad-file case: a label for failure messages, a step that spoils the directory, and the one
// console line the run must print.
struct BadInput {
    const char* what;
    std::function<void(const TempDirectory&)> arrange;
    const char* message;
};

// Each bad file must make the run end with ErrorExitCode and print its line naming the file. Where
// QIL.CFG is a readable file, its bytes must be unchanged after the run.
TEST(Settings, BadFilesStopWithOneLineNamingTheFileAndLeaveQilCfgAlone) {
    std::vector<BadInput> cases = {
        {"short QIL.CFG", [](const TempDirectory& d) { d.writeFile("QIL.CFG", std::vector<uint8_t>(10, 3)); },
         "Input/output error: cannot read QIL.CFG\n"},
        {"QIL.CFG is a directory", [](const TempDirectory& d) { std::filesystem::create_directory(d.path() / "QIL.CFG"); },
         "Input/output error: cannot open QIL.CFG\n"},
        {"QIL.NAM is a directory",
         [](const TempDirectory& d) {
             // QIL.CFG is made valid here so that loading gets as far as QIL.NAM and fails on that
             // file.
             writeSettings(d);
             std::filesystem::create_directory(d.path() / "QIL.NAM");
         },
         "Input/output error: cannot open QIL.NAM\n"},
    };
    for (const BadInput& c : cases) {
        TempDirectory dir;
        writeBlankDataFiles(dir);
        c.arrange(dir);
        // The bytes are captured only when QIL.CFG is a regular file. In the directory case
        // "before" stays empty, and the comparison after the run is skipped. The short file is ten
        // bytes of 3, so a rewrite would show.
        std::vector<uint8_t> before = std::filesystem::is_regular_file(dir.path() / "QIL.CFG") ? dir.readFile("QIL.CFG")
                                                                                                 : std::vector<uint8_t>{};
        // The empty script gives no input, so the run has to end by itself on the error before any
        // dialogue.
        SimulationRun run = simulate(dir, "");
        EXPECT_EQ(run.result.exitStatus, ErrorExitCode) << c.what;
        EXPECT_NE(run.console.find(c.message), std::string::npos) << c.what << ": " << run.console;
        if (!before.empty()) {
            EXPECT_EQ(dir.readFile("QIL.CFG"), before) << c.what;
        }
    }
}

// A first run with No and the name Ana writes both QIL.CFG and QIL.NAM. Afterwards, any directory
// entry whose name starts with a dot counts as a leftover and fails the test.
TEST(Settings, WritingLeavesNoTemporaryFilesBehind) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    simulate(dir, firstRunScript("n", "Ana"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// The handle from createFile is written to and then dropped without a close. QIL.CFG must still
// hold the {0, 3, 3} written before, not the four bytes of 9.
TEST(Settings, AFailedWriteKeepsTheOldFile) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    writeSettings(dir, {0, 3, 3});
    SimulationOptions options;
    options.directory = dir.path();
    options.echoConsole = false;
    HeadlessMachine machine(options);
    auto file = machine.createFile("QIL.CFG");
    ASSERT_TRUE(file);
    std::array<uint8_t, 4> partial{9, 9, 9, 9};
    ASSERT_TRUE(file->write(partial));
    file.reset();  // dropped before it was closed, as a crash mid-write would leave it
    EXPECT_EQ(dir.readFile("QIL.CFG"), storedBytes({0, 3, 3}));
}

}  // namespace
}  // namespace numora::testing
