// Where the window's program reads its data files and writes its own: the current folder when it is
// a copy of the game, otherwise the installed data files and the user's folder.
#include <gtest/gtest.h>

#include "SimulatorFixture.h"
#include "app/Folders.h"
#include "app/RunOn.h"
#include "platform/headless/Script.h"

namespace numora::testing {
namespace {

TEST(Folders, ACopyOfTheGameInTheCurrentFolderIsUsedAsItIs) {
    TempDirectory current, installed, user;
    writeBlankDataFiles(current);
    writeBlankDataFiles(installed);
    bool userFolderMade = false;
    Folders folders = chooseFolders(current.path(), installed.path(), [&] {
        userFolderMade = true;
        return std::optional(user.path());
    });
    EXPECT_EQ(folders.program, current.path());
    EXPECT_FALSE(folders.installedData);
    EXPECT_FALSE(userFolderMade) << "nothing is made in the user's home for a copy in a folder";
}

TEST(Folders, ElsewhereTheInstalledDataAndTheUsersFolder) {
    TempDirectory current, installed, user;
    writeBlankDataFiles(installed);
    Folders folders = chooseFolders(current.path(), installed.path(), [&] { return std::optional(user.path()); });
    EXPECT_EQ(folders.program, user.path());
    EXPECT_EQ(folders.installedData, installed.path());
    EXPECT_FALSE(folders.fallbackNotice);
}

TEST(Folders, AUserFolderThatCannotBeMadeLeavesTheFilesInTheCurrentFolderAndSaysSo) {
    TempDirectory current, installed;
    writeBlankDataFiles(installed);
    Folders folders = chooseFolders(current.path(), installed.path(), [] { return std::optional<std::filesystem::path>(); });
    EXPECT_EQ(folders.program, current.path());
    EXPECT_EQ(folders.installedData, installed.path());
    ASSERT_TRUE(folders.fallbackNotice);
    EXPECT_NE(folders.fallbackNotice->find("kept in " + current.path().string()), std::string::npos)
        << *folders.fallbackNotice;
}

TEST(Folders, WithoutInstalledDataTheCurrentFolderSoTheMissingFileIsReported) {
    TempDirectory current, installed, user;
    Folders folders = chooseFolders(current.path(), installed.path(), [&] { return std::optional(user.path()); });
    EXPECT_EQ(folders.program, current.path());
    EXPECT_FALSE(folders.installedData);
}

// An installed copy: the data files are read from the installed folder, the settings are written to
// and read back from the user's folder, and the installed folder is never written.
TEST(Folders, AnInstalledCopyRunsWithItsSettingsInTheUsersFolder) {
    TempDirectory installed, user;
    writeBlankDataFiles(installed);
    auto before = std::filesystem::directory_iterator(installed.path());
    std::size_t installedFiles = std::distance(before, std::filesystem::directory_iterator());
    SimulationOptions options;
    options.directory = user.path();
    options.dataDirectory = installed.path();
    options.script = parseScript("wait dialog\n+200 key n\n+200 text Mia\n+100 key enter\n" + LeaveThroughTheMenu);
    options.echoConsole = false;
    HeadlessMachine machine(options);
    EXPECT_EQ(runOn(machine, {"X"}, machine), 0);
    EXPECT_TRUE(user.has("QIL.CFG"));
    EXPECT_TRUE(user.has("QIL.NAM"));
    auto after = std::filesystem::directory_iterator(installed.path());
    EXPECT_EQ(std::size_t(std::distance(after, std::filesystem::directory_iterator())), installedFiles);
}

}  // namespace
}  // namespace numora::testing
