// The start-up check of the thirteen data files: its two messages, the table order, the first
// failing file ending the run, and the existence test behind it.
#include <gtest/gtest.h>

#include <filesystem>

#include "SimulatorFixture.h"
#include "platform/ProgramExit.h"
#include "resources/CheckedFile.h"
#include "shell/DataFiles.h"

namespace numora::testing {
namespace {

// Until a ProgramExit is caught the outcome reads "not stopped", with -1 as the exit code.
struct CheckOutcome {
    bool stopped = false;
    int exitCode = -1;
    std::string console;
};

// Runs only checkDataFiles on a bench over the directory. A stop arrives as a thrown ProgramExit,
// and its code is kept. The console is collected on both paths.
CheckOutcome runCheck(const TempDirectory& directory) {
    SimulationOptions options;
    options.directory = directory.path();
    Bench bench(options);
    CheckOutcome outcome;
    try {
        checkDataFiles(bench.program);
    } catch (const ProgramExit& exit) {
        outcome.stopped = true;
        outcome.exitCode = exit.code;
    }
    outcome.console = bench.machine.consoleOutput();
    return outcome;
}

void resize(const TempDirectory& directory, const std::string& name, int64_t change) {
    // Changes the file's size by change bytes. resize_file cuts the file short, or extends it with
    // zero bytes.
    std::filesystem::resize_file(directory.path() / name, std::filesystem::file_size(directory.path() / name) + change);
}

TEST(CheckDataFiles, TheFirstFailingFileInTableOrderIsReportedAndEndsTheRun) {
    struct Case {
        const char* what;
        std::function<void(const TempDirectory&)> damage;
        std::string message;
    };
    // Each case damages the blank files in one way. An empty message means the check must pass
    // silently.
    const std::vector<Case> cases = {
        {"all present", [](const TempDirectory&) {}, ""},
        {"one byte short", [](const TempDirectory& d) { resize(d, "QIL1S.DAT", -1); },
         "Error - Incorrect file version (QIL1S.DAT)\n"},
        {"one byte long", [](const TempDirectory& d) { resize(d, "QIL1W.DAT", 1); },
         "Error - Incorrect file version (QIL1W.DAT)\n"},
        // A sparse file: the size is read, nothing of the 4 GiB is written or read.
        {"exactly 4 GiB long", [](const TempDirectory& d) { resize(d, "QIL12.DAT", int64_t{1} << 32); },
         "Error - Incorrect file version (QIL12.DAT)\n"},
        {"missing", [](const TempDirectory& d) { std::filesystem::remove(d.path() / "QIL12.DAT"); },
         "Error - File not found (QIL12.DAT)\n"},
        {"a later missing file is not examined after a wrong size",
         [](const TempDirectory& d) {
             // QIL12.DAT is removed and QIL.DAT enlarged. Only QIL.DAT is reported, so QIL.DAT
             // comes earlier in the table, and the check stops at the first failure.
             std::filesystem::remove(d.path() / "QIL12.DAT");
             resize(d, "QIL.DAT", 100);
         },
         "Error - Incorrect file version (QIL.DAT)\n"},
        {"a directory of a data file's name counts as not found",
         [](const TempDirectory& d) {
             std::filesystem::remove(d.path() / "QIL11.DAT");
             // The name still exists, but as a directory, and it is reported as not found rather
             // than as a wrong size.
             std::filesystem::create_directory(d.path() / "QIL11.DAT");
         },
         "Error - File not found (QIL11.DAT)\n"},
        {"an empty file", [](const TempDirectory& d) { d.writeFile("QIL1P2.DAT", std::string()); },
         "Error - Incorrect file version (QIL1P2.DAT)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory directory;
        writeBlankDataFiles(directory);
        c.damage(directory);
        CheckOutcome outcome = runCheck(directory);
        EXPECT_EQ(outcome.console, c.message);
        // A run stops exactly when a message is expected.
        EXPECT_EQ(outcome.stopped, !c.message.empty());
        if (outcome.stopped) {
            EXPECT_EQ(outcome.exitCode, ErrorExitCode);
        }
    }
}

// The M switch asks for the memory report. Even so the console holds only the error, and the
// settings bytes stay as they were before the run.
TEST(CheckDataFiles, AWholeRunStopsInTextModeWithoutWritingTheSettings) {
    TempDirectory directory;
    writeBlankDataFiles(directory);
    writeSettings(directory);
    const std::vector<uint8_t> settingsBefore = directory.readFile("QIL.CFG");
    resize(directory, "QIL1S.DAT", -1);
    SimulationRun run = simulate(directory, "", {"M"});
    EXPECT_EQ(run.result.exitStatus, ErrorExitCode);
    EXPECT_EQ(run.console, "Error - Incorrect file version (QIL1S.DAT)\n") << "no memory report either";
    EXPECT_FALSE(hasEvent(run, "file-write"));
    EXPECT_EQ(directory.readFile("QIL.CFG"), settingsBefore);
}

TEST(FileExists, TellsWhetherAFileCanBeOpenedWithoutEverStopping) {
    TempDirectory directory;
    directory.writeFile("PRESENT.DAT", std::string("x"));
    directory.writeFile("READONLY.DAT", std::string("x"));
    // A file the owner may only read still counts as present.
    std::filesystem::permissions(directory.path() / "READONLY.DAT", std::filesystem::perms::owner_read);
    std::filesystem::create_directory(directory.path() / "FOLDER.DAT");
    SimulationOptions options;
    options.directory = directory.path();
    Bench bench(options);
    EXPECT_TRUE(fileExists(bench.program, "PRESENT.DAT"));
    EXPECT_TRUE(fileExists(bench.program, "READONLY.DAT"));
    EXPECT_FALSE(fileExists(bench.program, "ABSENT.DAT"));
    EXPECT_FALSE(fileExists(bench.program, "FOLDER.DAT"));
    // None of the checks, the absent file included, printed anything.
    EXPECT_EQ(bench.machine.consoleOutput(), "");
}

}  // namespace
}  // namespace numora::testing
