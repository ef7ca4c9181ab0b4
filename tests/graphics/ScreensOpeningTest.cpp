// The opening screen of a run without parameters, on the data files this build compiled: what the
// display shows is compressed screen 11 of QIL1S.DAT, faded in to that screen's own palette.
#include <gtest/gtest.h>

#include <filesystem>

#include "Pcx.h"
#include "SimulatorFixture.h"
#include "graphics/Screens.h"
#include "app/Simulator.h"
#include "shell/DataFiles.h"

namespace numora::testing {
namespace {

// NUMORA_BINARY_DIR comes from the build; the data files it compiled are read from its data
// directory.
const std::filesystem::path CompiledData = std::filesystem::path(NUMORA_BINARY_DIR) / "data";

TEST(OpeningScreen, ShowsScreenElevenOfTheCompiledDataInItsOwnPalette) {
    TempDirectory directory;
    // Every data file is copied into a fresh directory, so the run reads exactly the compiled
    // files.
    for (const DataFileSpec& file : DataFiles)
        std::filesystem::copy_file(CompiledData / file.name, directory.path() / file.name);
    writeSettings(directory);

    std::vector<uint8_t> screens = directory.readFile(ScreensFileName);
    const FileBlock& entry = ScreenEntries[11 - 1];
    // The expected image and palette come from the asset decoder reading entry 11 directly; an
    // empty fault means the decode ran without trouble.
    assets::DecodedScreen expected =
        assets::decodePcx(assets::Bytes(screens.begin() + entry.offset, screens.begin() + entry.offset + entry.size));
    ASSERT_EQ(expected.fault, "");

    SimulationOptions options;
    options.directory = directory.path();
    // The script's keys and waits take the run on to the menu and out with escape, so
    // runSimulation returns and its exit status can be checked.
    options.script = parseScript("300 key space\nwait opening\n+500 key space\nwait title\n+100 key a\nwait menu\n+100 key esc\n");
    options.echoConsole = false;
    HeadlessMachine machine(options);
    bool shownInItsPalette = false;
    std::vector<uint8_t> shown;
    // While the last event names the opening scene, each step overwrites the copy of the display,
    // so the copy ends as that scene's last frame; the flag is set once the DAC matches the
    // screen's own palette.
    machine.setStepObserver([&] {
        if (machine.events().empty() || !machine.events().back().ends_with("scene opening")) return;
        shown.assign(machine.graphicsMemory().begin(), machine.graphicsMemory().end());
        if (std::equal(expected.palette.begin(), expected.palette.end(), machine.dac().begin())) shownInItsPalette = true;
    });
    SimulationResult result = runSimulation(machine, {});
    EXPECT_EQ(result.exitStatus, 0);

    // An empty copy means the opening scene was never reached.
    ASSERT_EQ(shown.size(), ScreenBytes);
    std::size_t differing = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) differing += shown[320 * y + x] != expected.image.at(x, y);
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(shownInItsPalette);
}

}  // namespace
}  // namespace numora::testing
