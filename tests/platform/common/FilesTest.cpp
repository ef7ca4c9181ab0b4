// The files of the current directory: an odd entry in place of a file never holds the program up, a
// file is replaced so that a kill leaves the old or the new one and one temporary file at most, and
// the user's own arrangement of the file (write protection, a link, a read-only folder) is kept.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "SimulatorFixture.h"
#include "app/RunOn.h"
#include "platform/ProgramExit.h"
#include "platform/common/ReplacedFiles.h"
#include "platform/headless/Script.h"
#include "shell/SettingsFile.h"

namespace numora::testing {
namespace {

namespace fs = std::filesystem;

// Options for a machine rooted in the temporary directory, with console echo turned off; every
// other option keeps its default.
SimulationOptions inDirectory(const TempDirectory& directory) {
    SimulationOptions options;
    options.directory = directory.path();
    options.echoConsole = false;
    return options;
}

// Each query must refuse the pipe and the linked device, yet entryExists still sees them.
// PLAIN.DAT is the control that shows the same queries do answer true for a regular file. The
// whole body runs inside runsWithoutWaitingOnPipes, whose result must be true.
TEST(OddEntries, ANamedPipeOrADeviceIsNoFileToTheMachine) {
    TempDirectory directory;
    makePipe(directory, "PIPE.DAT");
    // DEVICE.DAT leads through a link to a character device, so the checks have to follow the link
    // before judging what kind of entry it is.
    fs::create_symlink("/dev/zero", directory.path() / "DEVICE.DAT");
    directory.writeFile("PLAIN.DAT", std::string("x"));
    Bench bench(inDirectory(directory));
    ASSERT_TRUE(runsWithoutWaitingOnPipes(directory, [&] {
        for (const char* name : {"PIPE.DAT", "DEVICE.DAT"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(bench.machine.fileOpenable(name));
            EXPECT_FALSE(bench.machine.nameTaken(name));
            EXPECT_EQ(bench.machine.openFile(name), nullptr);
            EXPECT_TRUE(bench.machine.entryExists(name)) << "there for whoever names what is wrong";
        }
        EXPECT_TRUE(bench.machine.fileOpenable("PLAIN.DAT"));
        EXPECT_TRUE(bench.machine.nameTaken("PLAIN.DAT"));
        EXPECT_TRUE(bench.machine.entryExists("PLAIN.DAT"));
        // An absent name is the other control: entryExists answers false when nothing is there at
        // all.
        EXPECT_FALSE(bench.machine.entryExists("NONE.DAT"));
    }));
}

// A pipe under a data file's name must end the run with the same status and console line as a file
// that is simply missing.
TEST(OddEntries, ANamedPipeInPlaceOfADataFileIsReportedAsNotFound) {
    TempDirectory directory;
    writeBlankDataFiles(directory);
    writeSettings(directory);
    makePipe(directory, "QIL11.DAT");
    SimulationRun run;
    ASSERT_TRUE(runsWithoutWaitingOnPipes(directory, [&] { run = simulate(directory, ""); }));
    EXPECT_EQ(run.result.exitStatus, ErrorExitCode);
    EXPECT_EQ(run.console, "Error - File not found (QIL11.DAT)\n");
}

// Read, it is no file: the first-run questions come. Saved, it is not the program's to replace: the
// run stops with the input/output error, and the report says where the name leads.
TEST(OddEntries, ANamedPipeWhereQilCfgLeadsBringsTheFirstRunDialogueAndIsNeverReplaced) {
    // Both the pipe itself and a link to it through a subfolder are tried. The report must then
    // name where the link really leads, not QIL.CFG.
    for (const bool throughALink : {false, true}) {
        SCOPED_TRACE(throughALink ? "a link to a pipe" : "a pipe");
        TempDirectory directory;
        writeBlankDataFiles(directory);
        fs::create_directory(directory.path() / "elsewhere");
        makePipe(directory, throughALink ? "elsewhere/null" : "QIL.CFG");
        // The link target "elsewhere/null" is relative, so it resolves from the directory that
        // holds the link.
        if (throughALink) fs::create_symlink("elsewhere/null", directory.path() / "QIL.CFG");
        SimulationOptions options = inDirectory(directory);
        // The script waits for the dialogue, answers n and enter, then leaves through the menu.
        // Leaving is what tries to save QIL.CFG, and that save must fail.
        options.script = parseScript("wait dialog\n+100 key n\n+100 key enter\n" + LeaveThroughTheMenu);
        HeadlessMachine machine(options);
        int status = 0;
        ASSERT_TRUE(runsWithoutWaitingOnPipes(directory, [&] { status = runOn(machine, {"X"}, machine); }));
        EXPECT_EQ(status, ErrorExitCode);
        EXPECT_EQ(machine.lastConsoleLine(), "Input/output error: cannot create QIL.CFG");
        // Through the link this is elsewhere/null, so the checks below prove the report names the
        // resolved path and not the name the program used.
        const fs::path pipe = directory.path() / (throughALink ? "elsewhere/null" : "QIL.CFG");
        EXPECT_TRUE(fs::is_fifo(pipe));
        EXPECT_NE(machine.stopReport().find(pipe.string()), std::string::npos) << machine.stopReport();
        EXPECT_NE(machine.stopReport().find("not a regular file"), std::string::npos) << machine.stopReport();
    }
}

// Reading settings with a pipe at QIL.NAM must not block, and the player name stays "Pemby".
TEST(OddEntries, ANamedPipeInPlaceOfQilNamLeavesTheMascotsName) {
    TempDirectory directory;
    writeSettings(directory);
    makePipe(directory, "QIL.NAM");
    Bench bench(inDirectory(directory));
    ASSERT_TRUE(runsWithoutWaitingOnPipes(directory, [&] { loadSettings(bench.program); }));
    EXPECT_EQ(bench.program.playerName, "Pemby");
}

// The two contents differ in length, so an overwrite that kept the old tail, or stopped partway,
// would not compare equal.
const std::vector<uint8_t> OldBytes{1, 2, 3};
const std::vector<uint8_t> NewBytes{7, 7, 7, 7};

// The && chain stops at the first failing step: a null file means creation was refused, and a
// failed write skips the close.
bool replaceFile(HeadlessMachine& machine, const std::string& name) {
    std::unique_ptr<PlatformFile> file = machine.createFile(name);
    return file && file->write(NewBytes) && file->close();
}

// Everything in the directory but the file itself.
std::vector<std::string> othersThan(const TempDirectory& directory, const std::string& name) {
    // directory_iterator is not recursive, so a subfolder counts as a single name and its contents
    // are not listed.
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory.path()))
        if (entry.path().filename() != name) others.push_back(entry.path().filename().string());
    return others;
}

TEST(ReplacingFiles, KillsDuringWritesLeaveTheOldFileAndNoPileOfTemporaries) {
    TempDirectory directory;
    directory.writeFile("QIL.CFG", OldBytes);
    // Five killed saves in a row. If each one left its own temporary file, the at-most-one check
    // below would find up to five.
    for (int kill = 0; kill < 5; ++kill) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HeadlessMachine machine(inDirectory(directory));
            std::unique_ptr<PlatformFile> file = machine.createFile("QIL.CFG");
            // The child writes but never closes, so the new bytes must not yet stand under
            // QIL.CFG.
            if (file) file->write(NewBytes);
            ::_exit(0);  // gone before the close and without any clean-up, as a kill leaves it
        }
        int status = 0;
        // Each child is waited for before the next fork, so the kills happen one after another and
        // never overlap.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    EXPECT_EQ(directory.readFile("QIL.CFG"), OldBytes);
    EXPECT_LE(othersThan(directory, "QIL.CFG").size(), 1u);

    // A full save in a fresh machine must also clear away whatever the killed saves left behind.
    HeadlessMachine machine(inDirectory(directory));
    ASSERT_TRUE(replaceFile(machine, "QIL.CFG"));
    EXPECT_EQ(directory.readFile("QIL.CFG"), NewBytes);
    EXPECT_EQ(othersThan(directory, "QIL.CFG"), std::vector<std::string>{}) << "the next write took it over";
}

// Two copies of the program in one folder: each save has its own temporary file, so neither takes
// the other's away, whichever finishes first.
TEST(ReplacingFiles, TwoSavesInterleavedBothSucceedAndTheLastClosedStands) {
    const std::vector<uint8_t> first{1, 1, 1, 1, 1}, second{2, 2};
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "the first closes first" : "the second closes first");
        TempDirectory directory;
        directory.writeFile("QIL.CFG", OldBytes);
        HeadlessMachine one(inDirectory(directory)), other(inDirectory(directory));
        std::unique_ptr<PlatformFile> a = one.createFile("QIL.CFG");
        ASSERT_TRUE(a);
        // a writes two bytes before b is even created and the rest afterwards, so b's creation
        // falls in the middle of a's half-written save.
        ASSERT_TRUE(a->write(std::span(first).first(2)));
        std::unique_ptr<PlatformFile> b = other.createFile("QIL.CFG");
        ASSERT_TRUE(b);
        ASSERT_TRUE(a->write(std::span(first).subspan(2)));
        ASSERT_TRUE(b->write(second));
        PlatformFile& closedFirst = firstClosesFirst ? *a : *b;
        PlatformFile& closedLast = firstClosesFirst ? *b : *a;
        EXPECT_TRUE(closedFirst.close());
        EXPECT_TRUE(closedLast.close());
        // The file closed last must win. When the first closes first, the two-byte content of b
        // stands; otherwise the five bytes of a stand.
        EXPECT_EQ(directory.readFile("QIL.CFG"), firstClosesFirst ? second : first);
        EXPECT_EQ(othersThan(directory, "QIL.CFG"), std::vector<std::string>{});
    }
}

// The calls a replaced file goes through, in order.
class RecordedFileCalls : public FileCalls {
public:
    // Names of the overridden calls in the order they were made. Each override records first, then
    // forwards to FileCalls so the real operation still happens.
    std::vector<std::string> calls;
    // The folder given to the latest syncFolder call, so the test can check which folder was
    // synced.
    fs::path syncedFolder;
    bool write(int fd, std::span<const uint8_t> bytes) override {
        calls.push_back("write");
        return FileCalls::write(fd, bytes);
    }
    bool sync(int fd) override {
        calls.push_back("sync");
        return FileCalls::sync(fd);
    }
    bool rename(const fs::path& from, const fs::path& to) override {
        calls.push_back("rename");
        return FileCalls::rename(from, to);
    }
    void syncFolder(const fs::path& folder) override {
        calls.push_back("sync folder");
        syncedFolder = folder;
        FileCalls::syncFolder(folder);
    }
};

// So that a power cut after the save leaves the new file: its bytes reach the disk before the rename,
// and the rename reaches it with the folder, the folder the file really lies in.
TEST(ReplacingFiles, ASaveWritesSyncsRenamesThenSyncsTheFolderItLiesIn) {
    // QIL.CFG is a link into "kept". The folder that must be synced is therefore "kept", not the
    // directory holding the link.
    TempDirectory directory;
    fs::create_directory(directory.path() / "kept");
    directory.writeFile("kept/settings", OldBytes);
    fs::create_symlink("kept/settings", directory.path() / "QIL.CFG");
    HeadlessMachine machine(inDirectory(directory));
    RecordedFileCalls recorded;
    machine.useFileCalls(recorded);
    ASSERT_TRUE(replaceFile(machine, "QIL.CFG"));
    // The exact list also proves the new bytes went out in one write call and that nothing ran
    // twice.
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"write", "sync", "rename", "sync folder"}));
    // fs::equivalent compares the entries on disk, so a differently spelled path to the same
    // folder still matches.
    EXPECT_TRUE(fs::equivalent(recorded.syncedFolder, directory.path() / "kept"));
}

// Whatever the name leads to that is not a regular file stays as it is, and no temporary file is left.
TEST(ReplacingFiles, ANameLeadingToAPipeOrAFolderIsNeverReplaced) {
    // The same refusal is checked for three different file names.
    for (const char* name : {"QIL.CFG", "QIL.NAM", "SCREEN.VGA"}) {
        SCOPED_TRACE(name);
        TempDirectory directory;
        makePipe(directory, "pipe");
        fs::create_directory(directory.path() / "folder");
        fs::create_symlink("pipe", directory.path() / "link");
        // A chain of two links means the resolution has to follow more than one step to reach the
        // pipe.
        fs::create_symlink("link", directory.path() / name);  // a link to a link to the pipe
        HeadlessMachine machine(inDirectory(directory));
        EXPECT_FALSE(replaceFile(machine, name));
        EXPECT_TRUE(fs::is_fifo(directory.path() / "pipe"));
        // Only the link is removed; the pipe it led to stays for the final listing.
        fs::remove(directory.path() / name);
        fs::create_symlink("folder", directory.path() / name);
        EXPECT_FALSE(replaceFile(machine, name));
        EXPECT_TRUE(fs::is_directory(directory.path() / "folder"));
        // An empty folder shows that no temporary file was made inside the target either.
        EXPECT_TRUE(fs::is_empty(directory.path() / "folder"));
        std::vector<std::string> left = othersThan(directory, name);
        // Directory iteration order is unspecified, so the names are sorted before comparing.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"folder", "link", "pipe"}));
    }
}

TEST(ReplacingFiles, AWriteProtectedFileIsNeitherReplacedNorChanged) {
    TempDirectory directory;
    directory.writeFile("QIL.CFG", OldBytes);
    // Mode 0440. The last check requires this exact mode afterwards, so a save must neither loosen
    // the mode nor swap in a new, writable file.
    fs::permissions(directory.path() / "QIL.CFG", fs::perms::owner_read | fs::perms::group_read);
    HeadlessMachine machine(inDirectory(directory));
    EXPECT_FALSE(replaceFile(machine, "QIL.CFG"));
    EXPECT_EQ(directory.readFile("QIL.CFG"), OldBytes);
    EXPECT_EQ(fs::status(directory.path() / "QIL.CFG").permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST(ReplacingFiles, AProtectedQilCfgEndsTheRunWithTheInputOutputStopAndKeepsItsBytes) {
    TempDirectory directory;
    writeBlankDataFiles(directory);
    writeSettings(directory, {0, 3, 3});
    // The exact bytes are captured so the end of the test can prove the failed run never changed
    // the file.
    const std::vector<uint8_t> before = directory.readFile("QIL.CFG");
    fs::permissions(directory.path() / "QIL.CFG", fs::perms::owner_read);
    SimulationRun run = simulate(directory, LeaveThroughTheMenu);
    EXPECT_EQ(run.result.exitStatus, ErrorExitCode);
    EXPECT_NE(run.console.find("Input/output error: cannot create QIL.CFG\n"), std::string::npos) << run.console;
    EXPECT_EQ(directory.readFile("QIL.CFG"), before);
}

TEST(ReplacingFiles, ALinkIsWrittenThroughToItsTargetWhichKeepsItsMode) {
    TempDirectory directory;
    fs::create_directory(directory.path() / "kept");
    directory.writeFile("kept/settings", OldBytes);
    // Mode 0600 on the target must survive the save, checked after the write.
    fs::permissions(directory.path() / "kept/settings", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("kept/settings", directory.path() / "QIL.CFG");
    HeadlessMachine machine(inDirectory(directory));
    ASSERT_TRUE(replaceFile(machine, "QIL.CFG"));
    EXPECT_TRUE(fs::is_symlink(directory.path() / "QIL.CFG"));
    EXPECT_EQ(directory.readFile("kept/settings"), NewBytes);
    EXPECT_EQ(fs::status(directory.path() / "kept/settings").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Only the top level is listed: the link and the folder that holds the target, with no
    // temporary file left beside them.
    EXPECT_EQ(othersThan(directory, "QIL.CFG"), std::vector<std::string>{"kept"});
}

// A folder in which no file can be made, even by the superuser: read-only, and immutable when the
// file system lets us. Undone when it goes.
class ReadOnlyFolder {
public:
    // The owner keeps only read and search rights. If a file can still be made (for example, when
    // permission bits do not bind the user), the folder is also made immutable.
    explicit ReadOnlyFolder(const fs::path& path) : path_(path) {
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
        if (takesNewFiles()) setImmutable(true);
    }
    // The immutable flag is cleared first, because the folder's mode cannot be changed while it is
    // set. Full owner rights then let the temporary directory be removed.
    ~ReadOnlyFolder() {
        setImmutable(false);
        fs::permissions(path_, fs::perms::owner_all);
    }
    // O_EXCL makes creation fail if "probe" already exists. The probe is unlinked again, so the
    // folder is left as it was found.
    bool takesNewFiles() const {
        fs::path probe = path_ / "probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

private:
    // Read, modify, write keeps every other attribute flag. A failed open or an unsupported ioctl
    // leaves the folder unchanged without any report, which is why the test checks takesNewFiles
    // again.
    void setImmutable(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    fs::path path_;
};

TEST(ReplacingFiles, AReadOnlyFolderWithAWritableFileStillTakesTheNewContents) {
    TempDirectory directory;
    directory.writeFile("QIL.CFG", std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
    ReadOnlyFolder folder(directory.path());
    // If neither the permissions nor the immutable flag held, the case this test needs cannot be
    // made here, so the test is skipped.
    if (folder.takesNewFiles()) GTEST_SKIP() << "this file system lets us make files in any folder";
    HeadlessMachine machine(inDirectory(directory));
    ASSERT_TRUE(replaceFile(machine, "QIL.CFG"));
    // Six old bytes and four new ones: an in-place write that did not truncate would leave bytes 5
    // and 6 behind.
    EXPECT_EQ(directory.readFile("QIL.CFG"), NewBytes) << "the old tail is cut";
    EXPECT_EQ(othersThan(directory, "QIL.CFG"), std::vector<std::string>{});
}

}  // namespace
}  // namespace numora::testing
