// The line a stopping program leaves on the console, which the window repeats on standard error and
// in a message box.
#include <gtest/gtest.h>

#include <functional>

#include "SimulatorFixture.h"
#include "app/RunOn.h"
#include "platform/ProgramExit.h"
#include "platform/headless/Script.h"
#include "resources/CheckedFile.h"

namespace numora::testing {
namespace {

// Cases: empty output gives an empty line, the trailing newline is dropped, only the last of
// several lines counts, an unterminated line still counts, and trailing blanks are trimmed. The
// console byte 0x82 comes back as "é" in the returned text.
TEST(LastConsoleLine, IsTheLastLineWrittenWithoutTrailingBlanks) {
    struct Case {
        std::string written;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Error - File not found (QIL1.DAT)\n", "Error - File not found (QIL1.DAT)"},
        {"first\nError: Memory allocation error...free at least 5k of RAM\n",
         "Error: Memory allocation error...free at least 5k of RAM"},
        {"a line without its end", "a line without its end"},
        {"caf\x82   \n", "café"},
    };
    for (const Case& c : cases) {
        // A fresh bench with a cleared screen for each case, so no text from an earlier case can
        // become the last line.
        Bench bench;
        bench.machine.clearScreen();
        bench.machine.writeText(c.written, 7);
        EXPECT_EQ(bench.machine.lastConsoleLine(), c.expected) << c.written;
    }
}

TEST(LastConsoleLine, SurvivesTheConsoleScrolling) {
    Bench bench;
    bench.machine.clearScreen();
    for (int line = 0; line < 40; ++line) bench.machine.writeText("line " + std::to_string(line) + "\n", 7);
    EXPECT_EQ(bench.machine.lastConsoleLine(), "line 39");
}

TEST(LastConsoleLine, IsTheMessageOfAMissingDataFile) {
    TempDirectory dir;
    writeBlankDataFiles(dir);
    // Only QIL13.DAT is removed, so the run gets as far as looking for it and stops there.
    std::filesystem::remove(dir.path() / "QIL13.DAT");
    SimulationOptions options;
    options.directory = dir.path();
    options.echoConsole = false;
    HeadlessMachine machine(options);
    // The exit status is ignored here; only the line left on the console is checked.
    runOn(machine, {"X"}, machine);
    EXPECT_EQ(machine.lastConsoleLine(), "Error - File not found (QIL13.DAT)");
}

// What the user must act on names the folder: where a missing file was looked for, where the wrong
// one lies, where a file could not be written. The console keeps the program's own words.
TEST(StopReport, AFileMessageNamesTheFolderTried) {
    struct Case {
        const char* what;
        // Runs after both folders are filled, breaking one file in one of them.
        std::function<void(const TempDirectory& own, const TempDirectory& installed)> arrange;
        // When true, the installed folder is passed as dataDirectory, so the program has a second
        // place to look.
        bool installedData;
        std::string line;
        // Built from the real temporary paths, because those differ from run to run.
        std::function<std::string(const TempDirectory& own, const TempDirectory& installed)> folderNote;
    };
    const std::vector<Case> cases = {
        {"missing in a copy's folder",
         [](const TempDirectory& own, const TempDirectory&) { std::filesystem::remove(own.path() / "QIL13.DAT"); },
         false, "Error - File not found (QIL13.DAT)",
         [](const TempDirectory& own, const TempDirectory&) { return "Looked in " + own.path().string() + "."; }},
        {"missing in the user's folder and the installed data",
         [](const TempDirectory& own, const TempDirectory& installed) {
             std::filesystem::remove(own.path() / "QIL13.DAT");
             std::filesystem::remove(installed.path() / "QIL13.DAT");
         },
         true, "Error - File not found (QIL13.DAT)",
         [](const TempDirectory& own, const TempDirectory& installed) {
             return "Looked in " + own.path().string() + " and in " + installed.path().string() + ".";
         }},
        {"the wrong size among the installed data",
         [](const TempDirectory& own, const TempDirectory& installed) {
             // QIL12.DAT is removed from the own folder so the installed copy is used, and cutting
             // it to one byte gives the version error. The note then names that installed file.
             std::filesystem::remove(own.path() / "QIL12.DAT");
             std::filesystem::resize_file(installed.path() / "QIL12.DAT", 1);
         },
         true, "Error - Incorrect file version (QIL12.DAT)",
         [](const TempDirectory&, const TempDirectory& installed) {
             return "The file is " + (installed.path() / "QIL12.DAT").string() + ".";
         }},
        {"a write-protected settings file",
         [](const TempDirectory& own, const TempDirectory&) {
             std::filesystem::permissions(own.path() / "QIL.CFG", std::filesystem::perms::owner_read);
         },
         false, "Input/output error: cannot create QIL.CFG",
         [](const TempDirectory& own, const TempDirectory&) {
             return (own.path() / "QIL.CFG").string() + " is write-protected.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory own, installed;
        writeBlankDataFiles(own);
        writeSettings(own);
        writeBlankDataFiles(installed);
        c.arrange(own, installed);
        SimulationOptions options;
        options.directory = own.path();
        if (c.installedData) options.dataDirectory = installed.path();
        options.echoConsole = false;
        options.script = parseScript(LeaveThroughTheMenu);
        HeadlessMachine machine(options);
        EXPECT_EQ(runOn(machine, {"X"}, machine), ErrorExitCode);
        EXPECT_EQ(machine.lastConsoleLine(), c.line);
        // The report is the console line, a newline, then the note naming the folder or the file.
        EXPECT_EQ(machine.stopReport(), c.line + "\n" + c.folderNote(own, installed));
    }
}

TEST(StopReport, AStopThatNamesNoFileIsTheLineAlone) {
    Bench bench;
    // A failed lookup just before the stop must not add a "Looked in" note to a message that names
    // no file.
    EXPECT_FALSE(fileExists(bench.program, "ABSENT.DAT"));
    bench.machine.writeText("Error: Memory allocation error...free at least 5k of RAM\n", 7);
    EXPECT_EQ(bench.machine.stopReport(), "Error: Memory allocation error...free at least 5k of RAM");
}

}  // namespace
}  // namespace numora::testing
