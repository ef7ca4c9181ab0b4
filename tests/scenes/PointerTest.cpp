// The pointer the menus and pages draw themselves: taps (the pointer jumps to a spot and presses
// there in one step, as on a touch screen) leave no copy of it behind, on the compiled data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "platform/headless/Script.h"
#include "resources/ResidentBlocks.h"
#include "rewards/Scoreboard.h"
#include "seemefirst/SeeMeFirst.h"

namespace numora::testing {
namespace {

constexpr int16_t PointerWidth = 20, PointerHeight = 19;

// Display offsets that differ from the workSurface outside the pointer drawn last.
int strayPixels(Program& program) {
    Surface work = workSurface(program), display = displaySurface(program);
    int stray = 0;
    for (long at = 0; at < static_cast<long>(ScreenBytes); ++at) {
        if (display[at] == work[at]) continue;
        const long fromPointer = at - (static_cast<long>(ScreenWidth) * program.drawnPointerY + program.drawnPointerX);
        const long row = fromPointer >= 0 ? fromPointer / ScreenWidth : -1;
        // The pointer is drawn by offsets: a row that runs past column 319 goes on in the next.
        const bool underPointer = row >= 0 && row < PointerHeight && fromPointer - row * ScreenWidth < PointerWidth;
        stray += !underPointer;
    }
    return stray;
}

TEST(MenuPointer, TapsLeaveNoCopiesOfThePointerOnAnyPage) {
    const std::filesystem::path data = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
    if (!std::filesystem::exists(data / "QIL1S.DAT")) GTEST_SKIP() << "no data files in " << data;
    struct Case {
        const char* page;
        void (*run)(Program&);
        std::vector<std::pair<int, int>> taps;  // none of them chooses anything
    };
    for (const Case& c : {
             Case{"sound", runSoundScreen,
                  {{30, 60}, {100, 100}, {200, 150}, {280, 20}, {50, 170}, {150, 120}, {250, 90}, {10, 10}}},
             Case{"seemefirst", runSeeMeFirst,
                  {{150, 30}, {160, 150}, {170, 115}, {50, 100}, {250, 100}, {160, 65}, {20, 80}, {290, 90}}},
             Case{"info", runInformationPages,
                  {{175, 170}, {189, 180}, {225, 168}, {180, 175}, {229, 178}, {185, 169}, {226, 174}, {177, 179}}},
             Case{"scoreboard", runScoreboard,
                  {{195, 171}, {209, 182}, {200, 176}, {205, 170}, {194, 180}, {201, 172}, {207, 178}, {198, 181}}},
         }) {
        std::string script;
        for (std::size_t k = 0; k < c.taps.size(); ++k)
            script += std::to_string(600 + 300 * k) + " click " + std::to_string(c.taps[k].first) + " " +
                      std::to_string(c.taps[k].second) + "\n";
        const uint64_t lookAt = 600 + 300 * c.taps.size();
        script += std::to_string(lookAt + 100) + " key esc\n";
        SimulationOptions options;
        options.directory = data;
        options.script = parseScript(script);
        Bench bench(options);
        Program& program = bench.program;
        enterGraphicsMode(program);
        blackPalette(program);
        loadResidentBlocks(program);
        std::optional<int> stray;
        bench.machine.setStepObserver([&] {
            if (bench.machine.now() == lookAt) stray = strayPixels(program);
        });
        c.run(program);
        ASSERT_TRUE(stray) << c.page;
        EXPECT_EQ(*stray, 0) << c.page << ": pixels of old pointers after " << c.taps.size() << " taps";
    }
}

}  // namespace
}  // namespace numora::testing
