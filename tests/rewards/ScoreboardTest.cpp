// The scoreboard: its title and columns as rules, and the page as the compiled data files show it
// after a few visits, with every text in its place and colour and only the two buttons lit.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "SimulatorFixture.h"
#include "graphics/Text.h"
#include "resources/ResidentBlocks.h"
#include "rewards/Scoreboard.h"
#include "scenes/PagesScreen.h"

namespace numora::testing {
namespace {

// The title says no coins for zero, coin for one and coins otherwise, up to 65535. A 60-letter
// name makes 73 characters, which are cut to 64.
TEST(ScoreboardRules, TheTitleCountsTheCoinsInWords) {
    EXPECT_EQ(scoreboardTitle("Pemby", 0), "Pemby has no coins!");
    EXPECT_EQ(scoreboardTitle("Mary", 1), "Mary has 1 coin!");
    EXPECT_EQ(scoreboardTitle("Mary", 2), "Mary has 2 coins!");
    EXPECT_EQ(scoreboardTitle("Mary", 65535), "Mary has 65535 coins!");
    EXPECT_EQ(scoreboardTitle(std::string(60, 'A'), 9).size(), 64u) << "cut to 64 characters";
}

// visits holds coins at an area's index and problems at that index plus ProblemsIndex.
// scoreboardResult joins them as coins/problems, gives 0/0 for an area with nothing recorded, and
// shows only coins for Sand Brushing.
TEST(ScoreboardRules, SandBrushingShowsItsCoinsWithoutProblems) {
    std::array<uint8_t, 12> visits{};
    visits[AreaWaves] = 7, visits[AreaWaves + ProblemsIndex] = 10;
    visits[AreaSandBrushing] = 4, visits[AreaSandBrushing + ProblemsIndex] = 6;
    EXPECT_EQ(scoreboardResult(visits, AreaWaves), "7/10");
    EXPECT_EQ(scoreboardResult(visits, AreaPenguins), "0/0");
    EXPECT_EQ(scoreboardResult(visits, AreaSandBrushing), "4");
}

// Runs the real scoreboard on the compiled data files and checks what it draws, pixel by pixel.
class ScoreboardPage : public ::testing::Test {
protected:
    // The page runs until the script leaves it.
    void start(const std::string& script) {
        const std::filesystem::path data = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
        // Without the compiled data files the page cannot be loaded, so the test is skipped.
        if (!std::filesystem::exists(data / "QIL1S.DAT")) GTEST_SKIP() << "no data files in " << data;
        SimulationOptions options;
        options.directory = data;
        options.script = parseScript(script);
        // The bench is held in an optional so it can be built here, with the data directory and
        // the script.
        bench_.emplace(options);
        Program& program = bench_->program;
        enterGraphicsMode(program);
        // The palette and the resident blocks are set up here, before the page is drawn.
        blackPalette(program);
        loadResidentBlocks(program);
    }

    // The display shows text at (x, y) in colour, and nothing else of that colour in x..right.
    ::testing::AssertionResult showsText(int16_t x, int16_t y, std::string_view text, uint8_t colour,
                                         int16_t right) {
        Program& program = bench_->program;
        std::array<uint8_t, ScreenBytes> expected{};
        // Draws the expected text into a blank buffer, then compares rows y to y+8 from x to
        // right. A pixel must show colour exactly where the drawn text has PageFontInk, so stray
        // pixels of that colour further right fail as well.
        drawSmallText(program, x, y, text, Surface(expected), false);
        std::span<const uint8_t> shown = bench_->machine.graphicsMemory();
        for (int row = y; row < y + 9; ++row)
            for (int column = x; column <= right; ++column) {
                std::size_t at = row * ScreenWidth + column;
                if ((expected[at] == PageFontInk) != (shown[at] == colour))
                    return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << column << "," << row;
            }
        return ::testing::AssertionSuccess();
    }

    void recordVisits() {
        Program& program = bench_->program;
        program.playerName = "Mary";
        ProgressRecord& progress = program.progress;
        // Waves: 7 of 10, then 5 of 10; Penguins left with Esc at 2 of 3; Sand Brushing 6, then 4 coins.
        progress.coinsEarnedTotal = 7 + 5 + 2 + 6 + 4;
        // lastVisit feeds the Recent column and bestVisit the Best column. Waves' last 5/10 is
        // lower than its best 7/10; Sand Brushing's best is 6 coins out of 9 problems.
        progress.lastVisit[AreaWaves] = 5, progress.lastVisit[AreaWaves + ProblemsIndex] = 10;
        progress.bestVisit[AreaWaves] = 7, progress.bestVisit[AreaWaves + ProblemsIndex] = 10;
        progress.lastVisit[AreaPenguins] = progress.bestVisit[AreaPenguins] = 2;
        progress.lastVisit[AreaPenguins + ProblemsIndex] = progress.bestVisit[AreaPenguins + ProblemsIndex] = 3;
        progress.lastVisit[AreaSandBrushing] = 4, progress.lastVisit[AreaSandBrushing + ProblemsIndex] = 9;
        progress.bestVisit[AreaSandBrushing] = 6, progress.bestVisit[AreaSandBrushing + ProblemsIndex] = 9;
        // Some instructions are marked as shown, so the reset test can see all of them cleared.
        progress.instructionsShown = {false, true, false, true, false, true};
    }

    ::testing::AssertionResult showsTitle(const std::string& title) {
        // Centres the title on column 160: a title 100 pixels wide starts at x 110, and the check
        // runs to column 290.
        int16_t x = static_cast<int16_t>(160 - smallTextWidth(bench_->program, title) / 2);
        return showsText(x, 20, title, 12, 290);
    }

    uint8_t pixel(int x, int y) { return bench_->machine.graphicsMemory()[y * ScreenWidth + x]; }

    std::optional<Bench> bench_;
};

TEST_F(ScoreboardPage, ShowsTheLatestAndTheBestVisitOfEachArea) {
    // Esc at 300 makes runScoreboard return with the page still on the screen.
    start("300 key esc\n");
    Program& program = bench_->program;
    recordVisits();
    runScoreboard(program);

    EXPECT_TRUE(showsTitle("Mary has 24 coins!"));
    EXPECT_TRUE(showsText(192, 34, "Recent", 14, 240));
    EXPECT_TRUE(showsText(244, 34, "Best", 14, 290));
    EXPECT_TRUE(showsText(56, 46, "Waves", PageFontInk, 180));
    EXPECT_TRUE(showsText(64, 56, "(Counting)", 25, 180));
    EXPECT_TRUE(showsText(200, 52, "5/10", PageFontInk, 240));
    EXPECT_TRUE(showsText(244, 52, "7/10", PageFontInk, 290));
    // The row at y 76 shows 0/0 because that area has nothing recorded.
    EXPECT_TRUE(showsText(200, 76, "0/0", PageFontInk, 240));
    EXPECT_TRUE(showsText(200, 100, "2/3", PageFontInk, 240));
    EXPECT_TRUE(showsText(244, 100, "2/3", PageFontInk, 290));
    // A one-character result starts 8 pixels further right than a three-character one, at 208
    // against 200.
    EXPECT_TRUE(showsText(208, 148, "4", PageFontInk, 240)) << "Sand Brushing shows no problems";
    EXPECT_TRUE(showsText(252, 148, "6", PageFontInk, 290));
    EXPECT_TRUE(showsText(64, 152, "(Number Words)", 25, 180));
    EXPECT_TRUE(showsText(144, 170, "Return", 12, 193));
    EXPECT_TRUE(showsText(214, 170, "Reset", 12, 253));

    // The plank lights only the two buttons' columns: edge row 168 and face row 169.
    for (int x : {141, 193, 210, 253}) {
        EXPECT_EQ(pixel(x, 168), 16) << x;
        EXPECT_EQ(pixel(x, 169), 17) << x;
    }
    for (int x : {120, 139, 194, 209, 254, 263}) {
        EXPECT_EQ(pixel(x, 168), 18) << x;
        EXPECT_EQ(pixel(x, 169), 19) << x;
    }
}

TEST_F(ScoreboardPage, ResetAsksForANameThenClearsTheScoresEvenWhenTheNameIsKept) {
    // Clicks at 230,175, inside Reset's lit columns. The first Esc at the name question keeps
    // Mary, and the second Esc leaves the page.
    start("300 click 230 175\nwait name\n+200 key esc\n+500 key esc\n");
    Program& program = bench_->program;
    recordVisits();
    runScoreboard(program);

    // Esc keeps the name, yet the scores checked below are still cleared.
    EXPECT_EQ(program.playerName, "Mary");
    EXPECT_TRUE(showsTitle("Mary has no coins!"));
    EXPECT_TRUE(showsText(200, 52, "0/0", PageFontInk, 240));
    EXPECT_TRUE(showsText(244, 52, "0/0", PageFontInk, 290));
    EXPECT_TRUE(showsText(208, 148, "0", PageFontInk, 240));
    // Reset also clears every instructionsShown flag, including those recordVisits set.
    for (bool shown : program.progress.instructionsShown) EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace numora::testing
