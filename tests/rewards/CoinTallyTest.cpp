// The coin tally: its rules as tables, and the whole show run on the virtual clock with small data
// files in which every image is a few pixels of its own colour, so the display tells what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "resources/ResidentBlocks.h"
#include "rewards/CoinTally.h"
#include "rewards/CoinTally.h"

namespace numora::testing {
namespace {

// Three quarters rounded half up: 10 → 7.5 → 8, 6 → 4.5 → 5, 5 → 3.75 → 4, 3 → 2.25 → 2, 2 → 1.5 →
// 2, 1 → 0.75 → 1, 9 → 6.75 → 7.
TEST(CoinTallyRules, FireworksNeedThreeQuartersOfTheProblemsRoundedHalfUp) {
    const std::map<uint16_t, uint16_t> thresholds = {{10, 8}, {6, 5}, {5, 4}, {3, 2}, {2, 2}, {1, 1}, {4, 3}, {9, 7}};
    for (auto [possibilities, threshold] : thresholds)
        EXPECT_EQ(fireworksThreshold(possibilities), threshold) << possibilities << " problems";
}

TEST(CoinTallyRules, RanksClimbEveryTwentyFiveCoinsWithBadgesThenStarfish) {
    struct Case {
        uint16_t total;
        uint8_t rank;
        std::string_view title;
    };
    // The rank is total / 25 + 1, up to 16: 24 → 1, 25 → 2, 174 → 7, 175 → 8, 375 → 16, and 9999
    // stays at 16. The title stops changing at rank 8.
    for (const Case& c : std::vector<Case>{{0, 1, "Sea Shrimp"},
                                           {24, 1, "Sea Shrimp"},
                                           {25, 2, "Seahorse"},
                                           {174, 7, "Shark Chaser"},
                                           {175, 8, "Sea Captain"},
                                           {200, 9, "Sea Captain"},
                                           {375, 16, "Sea Captain"},
                                           {9999, 16, "Sea Captain"}}) {
        EXPECT_EQ(coinRank(c.total), c.rank) << c.total;
        EXPECT_EQ(rankTitle(coinRank(c.total)), c.title) << c.total;
    }
    // Badges stand four to a row, 52 columns apart: badge 4 is at 41 + 3 × 52 = 197, and badge 5
    // starts the next row at x 41, y 94.
    EXPECT_EQ(badgePosition(1).x, 41);
    EXPECT_EQ(badgePosition(4).x, 197);
    EXPECT_EQ(badgePosition(5).x, 41);
    EXPECT_EQ(badgePosition(5).y, 94);
}

TEST(CoinTallyRules, TenCoinsStandSevenInTheFirstPileAndThreeInTheSecond) {
    // Coins 1..7 stack up at x 28 from y 130 to y 46 in steps of 14; coin 8 starts the second pile
    // at x 42, back at y 130.
    for (uint16_t k = 1; k <= 10; ++k) {
        TallyCoin coin = tallyCoinPosition(k);
        EXPECT_EQ(coin.x, k <= 7 ? 28 : 42) << "coin " << k;
        EXPECT_EQ(coin.y, 130 - 14 * ((k - 1) % 7)) << "coin " << k;
    }
}

TEST(CoinTallyRules, FireworksFramesLightEachEntryInTurnAndFadeItOut) {
    // The table is indexed by frame − 1 and by entry − FireworksFirstEntry, with three components
    // per colour.
    const FireworksFrame& seventh = FireworksFrameTable[6];
    EXPECT_EQ(seventh[224 - FireworksFirstEntry], (FireworksColour{0, 0, 0}));
    EXPECT_EQ(seventh[225 - FireworksFirstEntry], (FireworksColour{11, 5, 5}));
    EXPECT_EQ(seventh[230 - FireworksFirstEntry], (FireworksColour{32, 32, 16}));
    EXPECT_EQ(seventh[236 - FireworksFirstEntry], (FireworksColour{63, 32, 63}));
    // The first and last frames are wholly black, so the fireworks start and end with every entry
    // dark.
    for (int frame : {1, 16})
        for (const FireworksColour& colour : FireworksFrameTable[frame - 1])
            EXPECT_EQ(colour, (FireworksColour{0, 0, 0})) << "frame " << frame;
    // Entry 229, the last of group A, lights at frame 7 and is black again from frame 12.
    for (int frame = 1; frame <= FireworksFrameCount; ++frame)
        EXPECT_EQ(FireworksFrameTable[frame - 1][5][0] != 0, frame >= 7 && frame <= 11) << "frame " << frame;
}

// The fixture's colours: each image is drawn in a colour of its own, and each glyph is one pixel
// whose colour is its character code, so a row of the display reads back as the text drawn on it.
constexpr uint8_t CoinViewColour = 200;  // + view 1..7
constexpr uint8_t MascotColour = 210;    // + pose 1..3
constexpr uint8_t BadgeColour = 150;     // + badge 1..8
constexpr uint8_t StarfishColour = 170;
constexpr uint8_t TreasureColour = 180;   // + frame 1..7
constexpr uint8_t RankScreenColour = 2;   // the second screen; the first is all colour 0
constexpr uint8_t GamePaletteLevel = 40;  // every component of every game palette entry
constexpr int GlyphAdvance = 4;           // glyph width − 1 = 3: 4 in the large font, 3 in the small

// A one-row sprite of widthLess1 + 1 columns in which a single pixel of the given colour is drawn.
std::vector<uint8_t> onePixelSprite(uint8_t widthLess1, uint8_t colour) {
    return {widthLess1, 0, 0, 0, 1, colour, 255};
}

std::vector<uint8_t> glyphFont() {
    // The first 512 bytes are 256 two-byte little-endian offsets, one per character code. Codes
    // outside 32..126 keep offset 0, and each printable code points at its glyph, appended after
    // everything before it.
    std::vector<uint8_t> font(512, 0);
    for (int code = 32; code < 127; ++code) {
        std::size_t offset = font.size();
        font[2 * code] = offset & 0xFF;
        font[2 * code + 1] = static_cast<uint8_t>(offset >> 8);
        std::vector<uint8_t> glyph = onePixelSprite(GlyphAdvance - 1, static_cast<uint8_t>(code));
        font.insert(font.end(), glyph.begin(), glyph.end());
    }
    return font;
}

// The file must already reach offset + bytes.size(); place only copies and never grows the vector.
void place(std::vector<uint8_t>& file, uint32_t offset, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
}

// One PCX screen entry: every line five runs of 63 and one of 5 pixels of the colour.
std::vector<uint8_t> plainScreen(uint8_t colour) {
    // A zeroed 128-byte header, then for each row five runs of 63 and one of 5: 5 × 63 + 5 = 320
    // pixels. Each count sits in the low six bits of a byte whose top two bits are set, hence 255
    // and 197.
    std::vector<uint8_t> entry(128, 0);
    for (int row = 0; row < ScreenHeight; ++row) {
        for (int run = 0; run < 5; ++run) entry.insert(entry.end(), {255, colour});
        entry.insert(entry.end(), {197, colour});
    }
    return entry;
}

void writeTallyData(const TempDirectory& directory) {
    // Begins from the blank files and overwrites only the parts the tally reads.
    writeBlankDataFiles(directory);
    std::vector<uint8_t> qil = directory.readFile("QIL.DAT");
    place(qil, GamePaletteOffset, std::vector<uint8_t>(768, GamePaletteLevel));
    uint32_t at = ResidentBlocksOffset;
    std::array<uint32_t, 6> blockStart{};
    // Resident block i starts where block i − 1 ended, the first at ResidentBlocksOffset. As
    // placed below, block 1 holds the coin views, block 3 the mascot poses, and blocks 4 and 5 the
    // fonts.
    for (std::size_t i = 0; i < ResidentBlockSizes.size(); ++i) blockStart[i] = at, at += ResidentBlockSizes[i];
    for (std::size_t view = 0; view < SparkleFrameOffsets.size(); ++view)
        place(qil, blockStart[1] + SparkleFrameOffsets[view], onePixelSprite(12, CoinViewColour + view + 1));
    for (std::size_t pose = 0; pose < MascotOffsets.size(); ++pose)
        place(qil, blockStart[3] + MascotOffsets[pose], onePixelSprite(0, MascotColour + pose + 1));
    place(qil, blockStart[4], glyphFont());
    place(qil, blockStart[5], glyphFont());
    constexpr uint32_t Badges = 104691, BadgeSize = 1286, Treasure = 115147;
    for (int badge = 1; badge <= 8; ++badge) {
        // Two words of 5 and then 36 pixel bytes: a 6 × 6 square of the badge's colour, so the
        // pixel at (5, 5) from its corner is one the rank tests can read.
        std::vector<uint8_t> picture{5, 0, 5, 0};
        picture.resize(4 + 36, static_cast<uint8_t>(BadgeColour + badge));
        place(qil, Badges + (badge - 1) * BadgeSize, picture);
    }
    place(qil, Badges + 8 * BadgeSize, onePixelSprite(0, StarfishColour));
    // Offsets of the seven chest frames from Treasure, each frame one pixel of its own colour,
    // 181..187.
    const std::array<uint16_t, 7> treasureOffsets = {0, 378, 1133, 1840, 2489, 3159, 3858};
    for (std::size_t frame = 0; frame < treasureOffsets.size(); ++frame)
        place(qil, Treasure + treasureOffsets[frame], onePixelSprite(0, TreasureColour + frame + 1));
    directory.writeFile("QIL.DAT", qil);

    std::vector<uint8_t> screens = directory.readFile("QIL1S.DAT");
    place(screens, 408841, plainScreen(RankScreenColour));  // screen 18; screen 12 stays all zero bytes
    directory.writeFile("QIL1S.DAT", screens);
}

// The characters drawn on row y between x0 and x1, left to right.
std::string textOnRow(std::span<const uint8_t> display, int y, int x0 = 0, int x1 = ScreenWidth - 1) {
    std::string text;
    for (int x = x0; x <= x1; ++x) {
        uint8_t pixel = display[y * ScreenWidth + x];
        if (pixel >= 32 && pixel < 127) text += static_cast<char>(pixel);
    }
    return text;
}

template <typename T>
void appendIfNew(std::vector<T>& values, const T& value) {
    if (values.empty() || values.back() != value) values.push_back(value);
}

// What one tally showed, watched millisecond by millisecond.
struct TallyRun {
    std::map<std::string, std::vector<uint64_t>> eventTimes;  // "effect 4" → when
    uint64_t endMs = 0;
    std::vector<uint8_t> firstScreen;                  // the display as the tally fades in
    std::map<int, std::vector<std::string>> rowTexts;  // successive texts on the watched rows
    std::vector<FireworksFrame> fireworks;             // successive DAC states of 224..241
    std::vector<int> rankScreenEdge;                   // leftmost column of the rank screen, row 100
    std::vector<uint8_t> treasureSpot;                 // successive pixels at (96, 142)
    std::vector<uint8_t> finalDisplay;
    Palette gamePaletteAfter{};
    RgbPalette dacAfter{};
    bool keyLeft = false;
    bool idleExpiredAfter = true;
    uint32_t memoryLost = 0;

    // Uses at() on both the map and the vector, so asking for an event that never happened, or for
    // a later occurrence than there was, throws std::out_of_range.
    uint64_t at(const std::string& event, std::size_t occurrence = 0) const {
        return eventTimes.at(event).at(occurrence);
    }
    std::size_t count(const std::string& event) const {
        auto found = eventTimes.find(event);
        return found == eventTimes.end() ? 0 : found->second.size();
    }
};

// Rows that hold text: the total at the top (4), the coins still to fall (20), the rank screen's
// total (24) and title (36), "Great Job," (70), the name (94), the running total (176), the score (188).
constexpr std::array<int, 8> TextRows = {4, 20, 24, 36, 70, 94, 176, 188};

class CoinTallyShow : public ::testing::Test {
protected:
    // The data is written once per test, before any runTally, and every run in the test reads the
    // same files.
    CoinTallyShow() { writeTallyData(directory); }

    // Each call builds a new Bench, so runs in one test share only the data files. totalAfter
    // already counts the coins just won: with 10 coins and a total of 50, the running total climbs
    // from 40.
    TallyRun runTally(uint8_t coins, uint8_t possibilities, uint16_t totalAfter, const std::string& script = "",
                      const std::function<void(HeadlessMachine&)>& duringRun = {}) {
        SimulationOptions options;
        options.directory = directory.path();
        options.script = parseScript(script);
        Bench bench(options);
        Program& program = bench.program;
        HeadlessMachine& machine = bench.machine;
        enterGraphicsMode(program);
        blackPalette(program);  // as every scene leaves it
        loadResidentBlocks(program);
        program.progress.coinsEarnedTotal = totalAfter;
        program.playerName = "Mary";
        // Measured after the resident blocks are loaded, so memoryLost counts only what the tally
        // keeps.
        uint32_t freeBefore = program.memory.freeBytes();

        TallyRun run;
        auto display = [&] { return std::span<const uint8_t>(machine.graphicsMemory()); };
        auto lastEventIs = [&](std::string_view event) {
            return !machine.events().empty() && machine.events().back().ends_with(event);
        };
        std::map<int, std::vector<uint8_t>> previousRows;
        bool rankShown = false;
        // The observer runs at each step of the virtual clock and records only changes, so each
        // list is the sequence of distinct states.
        machine.setStepObserver([&] {
            if (duringRun) duringRun(machine);
            std::span<const uint8_t> now = display();
            // The first step at which the newest event is the tally scene gives the picture as it
            // fades in.
            if (run.firstScreen.empty() && lastEventIs("scene tally")) run.firstScreen.assign(now.begin(), now.end());
            for (int row : TextRows) {
                std::span<const uint8_t> pixels = now.subspan(row * ScreenWidth, ScreenWidth);
                std::vector<uint8_t>& previous = previousRows[row];
                // A row's first reading never matches its empty previous copy, so every watched
                // row is read at least once.
                if (std::equal(pixels.begin(), pixels.end(), previous.begin(), previous.end())) continue;
                previous.assign(pixels.begin(), pixels.end());
                appendIfNew(run.rowTexts[row], textOnRow(now, row));
            }
            FireworksFrame colours;
            for (int entry = 0; entry < FireworksEntryCount; ++entry)
                for (int k = 0; k < 3; ++k) colours[entry][k] = machine.dac()[(FireworksFirstEntry + entry) * 3 + k];
            appendIfNew(run.fireworks, colours);
            // The edge is tracked up to and including the step where the rank scene is announced.
            // find gives ScreenWidth while no pixel of the rank screen's colour is on row 100.
            if (!rankShown) {
                std::span<const uint8_t> row = now.subspan(100 * ScreenWidth, ScreenWidth);
                appendIfNew(run.rankScreenEdge,
                            static_cast<int>(std::find(row.begin(), row.end(), RankScreenColour) - row.begin()));
                rankShown = lastEventIs("scene rank");
            }
            appendIfNew(run.treasureSpot, now[142 * ScreenWidth + 96]);
        });
        runCoinTally(program, coins, possibilities);
        // Cleared before returning, because the observer holds this call's locals by reference.
        machine.setStepObserver({});

        run.endMs = machine.now();
        // Each event line is a millisecond count followed by the event's text, split at the first
        // whitespace.
        for (const std::string& line : machine.events()) {
            std::istringstream fields(line);
            uint64_t ms;
            fields >> ms;
            std::string event;
            std::getline(fields >> std::ws, event);
            run.eventTimes[event].push_back(ms);
        }
        run.finalDisplay.assign(display().begin(), display().end());
        run.gamePaletteAfter = program.resident.gamePalette;
        run.dacAfter = machine.dac();
        run.keyLeft = machine.keyWaiting();
        run.idleExpiredAfter = program.idle.expired;
        run.memoryLost = freeBefore - program.memory.freeBytes();
        return run;
    }

    TempDirectory directory;
};

TEST_F(CoinTallyShow, AnnouncesBothScreensAndLeavesEverythingAsItFoundIt) {
    // Three coins out of ten, below the fireworks threshold of 8.
    TallyRun run = runTally(3, 10, 3);
    EXPECT_LT(run.at("scene tally"), run.at("scene rank"));
    EXPECT_EQ(run.count("effect 1"), 3u) << "one clink for each falling coin";
    EXPECT_EQ(run.memoryLost, 0u);
    EXPECT_FALSE(run.keyLeft);
    EXPECT_FALSE(run.idleExpiredAfter);
    EXPECT_TRUE(std::all_of(run.dacAfter.begin(), run.dacAfter.end(), [](uint8_t v) { return v == 0; }))
        << "faded out to black";
}

TEST_F(CoinTallyShow, TenCoinsStandInTwoPilesAndFallWhileTheCountersRun) {
    TallyRun run = runTally(10, 10, 50);
    ASSERT_FALSE(run.firstScreen.empty());
    std::vector<std::pair<int, int>> coins;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (run.firstScreen[y * ScreenWidth + x] == CoinViewColour + 1) coins.push_back({x, y});
    // Seven coins at x 28 from y 46 to 130 and three at x 42 from y 102 to 130, sorted row first
    // to match the scan above.
    std::vector<std::pair<int, int>> expected;
    for (int y = 46; y <= 130; y += 14) expected.push_back({28, y});
    for (int y = 102; y <= 130; y += 14) expected.push_back({42, y});
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(coins, expected);
    // The first mascot pose covers (145, 140) as the tally appears.
    EXPECT_EQ(run.firstScreen[140 * ScreenWidth + 145], MascotColour + 1);
    EXPECT_EQ(textOnRow(run.firstScreen, 188), "10 of 10") << "the score text";

    std::vector<std::string> stillToFall, runningTotal;
    for (const std::string& text : run.rowTexts[20]) appendIfNew(stillToFall, text);
    // The coins-left counter must show every count from 10 down to 0 at some step.
    for (int count = 10; count >= 0; --count)
        EXPECT_NE(std::find(stillToFall.begin(), stillToFall.end(), std::to_string(count)), stillToFall.end()) << count;
    std::vector<std::string> totals;
    // Blank readings are left out before comparing. The total starts at 50 − 10 = 40 and climbs
    // one per coin to 50.
    for (const std::string& text : run.rowTexts[176])
        if (!text.empty()) appendIfNew(totals, text);
    std::vector<std::string> expectedTotals;
    for (int total = 40; total <= 50; ++total) expectedTotals.push_back(std::to_string(total));
    EXPECT_EQ(std::vector<std::string>(totals.begin(), totals.begin() + std::min<std::size_t>(totals.size(), 11)),
              expectedTotals);
}

TEST_F(CoinTallyShow, TheTotalTakesTheSingularOnlyForOneCoin) {
    struct Case {
        uint8_t coins;
        uint16_t total;
        std::string text;
    };
    // The total after the tally decides the plural, not the coins just won: 1 coin won with a
    // total of 2 reads "coins".
    for (const Case& c :
         std::vector<Case>{{1, 1, "You have 1 coin!"}, {1, 2, "You have 2 coins!"}, {2, 31, "You have 31 coins!"}}) {
        TallyRun run = runTally(c.coins, 10, c.total);
        const auto& top = run.rowTexts[4];
        EXPECT_NE(std::find(top.begin(), top.end(), c.text), top.end()) << c.text << " on the first screen";
        EXPECT_EQ(textOnRow(run.finalDisplay, 24), c.text) << "on the rank screen";
    }
}

TEST_F(CoinTallyShow, FireworksAndTheCheerFollowThreeQuartersRightAtTheFirstTry) {
    struct Case {
        uint8_t coins;
        uint8_t possibilities;
        bool fireworks;
        std::string score;
    };
    // With ten problems the threshold is 8, so 7 of 10 brings no fireworks and 8 of 10 does; 2 of
    // 2 meets its threshold of 2.
    for (const Case& c : std::vector<Case>{{7, 10, false, "7 of 10"},
                                           {8, 10, true, "8 of 10"},
                                           {1, 10, false, "1 of 10"},
                                           {5, 3, true, "5 of 5"},
                                           {2, 2, true, "2 of 2"}}) {
        TallyRun run = runTally(c.coins, c.possibilities, 100);
        // Fireworks bring effect 4 nine times, more than one DAC state, the cheer on row 70 and
        // the name on row 94.
        EXPECT_EQ(run.count("effect 4"), c.fireworks ? 9u : 0u) << c.score;
        EXPECT_EQ(run.fireworks.size() > 1, c.fireworks) << c.score;
        const auto& cheer = run.rowTexts[70];
        EXPECT_EQ(std::find(cheer.begin(), cheer.end(), "Great Job,") != cheer.end(), c.fireworks) << c.score;
        const auto& name = run.rowTexts[94];
        EXPECT_EQ(std::find(name.begin(), name.end(), "Mary!") != name.end(), c.fireworks) << c.score;
        EXPECT_EQ(textOnRow(run.firstScreen, 188), c.score);
    }
}

TEST_F(CoinTallyShow, FireworksAreSixteenPaletteFramesThreeTimesOverAndLeaveTheGamePaletteBlack) {
    TallyRun run = runTally(8, 10, 8);
    // Frames 1 and 16 are black, so each round shows as black followed by frames 2..15.
    std::vector<FireworksFrame> expected;
    const FireworksFrame black{};
    // Frame 16 of one round and frame 1 of the next are the same black, so appendIfNew keeps one
    // black between rounds: 3 × 15 states plus a final black.
    for (int round = 0; round < 3; ++round) {
        expected.push_back(black);
        for (int frame = 2; frame <= 15; ++frame) expected.push_back(FireworksFrameTable[frame - 1]);
    }
    expected.push_back(black);
    EXPECT_EQ(run.fireworks, expected);
    // Entries 224..241 of the stored game palette end black, while their neighbours 223 and 242
    // keep the level of 40 that the data gave them.
    for (int entry = 224; entry <= 241; ++entry)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(run.gamePaletteAfter[entry * 3 + k], 0) << "entry " << entry;
    EXPECT_EQ(run.gamePaletteAfter[223 * 3], GamePaletteLevel);
    EXPECT_EQ(run.gamePaletteAfter[242 * 3], GamePaletteLevel);
}

TEST_F(CoinTallyShow, TheRankScreenSlidesInFourColumnsAStep) {
    TallyRun run = runTally(1, 10, 1);
    // 320 columns in 80 steps of 4: the edge is 320 before the screen appears, 316 down to 4 for
    // steps 1 to 79, and 0 once the screen is in place.
    std::vector<int> expected{ScreenWidth};  // not there yet
    for (int step = 1; step <= 79; ++step) expected.push_back(ScreenWidth - 4 * step);
    expected.push_back(0);  // the whole screen put in place at the end
    EXPECT_EQ(run.rankScreenEdge, expected);
}

TEST_F(CoinTallyShow, RankTitleBadgesAndStarfishFollowTheTotal) {
    struct Case {
        uint16_t total;
        std::string title;
        int badges;
        int starfish;
    };
    // Badges are the rank up to 8 and starfish the rank beyond 8: 24 → rank 1 and 25 → 2; 200 → 9
    // gives 8 badges and 1 starfish, and 375 → 16 gives 8 of each.
    for (const Case& c : std::vector<Case>{{24, "Sea Shrimp", 1, 0},
                                           {25, "Seahorse", 2, 0},
                                           {200, "Sea Captain", 8, 1},
                                           {375, "Sea Captain", 8, 8}}) {
        TallyRun run = runTally(1, 10, c.total);
        EXPECT_EQ(textOnRow(run.finalDisplay, 36), "Your rank is: " + c.title + "!") << c.total;
        for (int badge = 1; badge <= 8; ++badge) {
            RankScreenPlace at = badgePosition(badge);
            // Reads the pixel at (5, 5) in the 6 × 6 badge square.
            bool shown = run.finalDisplay[(at.y + 5) * ScreenWidth + at.x + 5] == BadgeColour + badge;
            EXPECT_EQ(shown, badge <= c.badges) << "total " << c.total << " badge " << badge;
        }
        for (int s = 1; s <= 8; ++s) {
            RankScreenPlace at = StarfishPositions[s - 1];
            bool shown = run.finalDisplay[at.y * ScreenWidth + at.x] == StarfishColour;
            EXPECT_EQ(shown, s <= c.starfish) << "total " << c.total << " starfish " << s;
        }
        // Effect 9 sounds once for each badge and each starfish shown.
        EXPECT_EQ(run.count("effect 9"), static_cast<std::size_t>(c.badges + c.starfish)) << c.total;
    }
}

TEST_F(CoinTallyShow, TheTreasureOpensAtItsOwnPaceAndTheLastScreenWaitsThirtySeconds) {
    // Runs once at its own pace and once hurried by a key 1300 ms after the tally appears; neither
    // the treasure nor the last wait may change.
    for (const char* script : {"", "wait tally\n+1300 key space\n"}) {
        TallyRun run = runTally(8, 10, 60, script);
        std::vector<uint8_t> expected{RankScreenColour};
        for (int frame = 1; frame <= 7; ++frame) expected.push_back(TreasureColour + frame);
        expected.push_back(RankScreenColour);
        // From the first rank-screen pixel at (96, 142): the background, the seven chest frames in
        // order, then the background again once the chest is cleared.
        auto firstOnRankScreen = std::find(run.treasureSpot.begin(), run.treasureSpot.end(), RankScreenColour);
        EXPECT_EQ(std::vector<uint8_t>(firstOnRankScreen, run.treasureSpot.end()), expected) << script;
        // Six gaps of 200 to 260 ms each lie between effect 11 and effect 5.
        uint64_t animation = run.at("effect 5") - run.at("effect 11");
        EXPECT_GE(animation, 6 * 200u) << script;
        EXPECT_LE(animation, 6 * 260u) << script;
        // After effect 5, the last screen holds for at least 30 s plus one 200 ms step, with up to
        // a second and 150 ms of slack.
        uint64_t lastScreen = run.endMs - run.at("effect 5");
        EXPECT_GE(lastScreen, 200u + 30000u) << script;
        EXPECT_LE(lastScreen, 260u + 31000u + 150u) << script;
    }
}

TEST_F(CoinTallyShow, AClickOrAKeyDuringTheFallSkipsEveryLaterPauseButTheShowRunsToItsEnd) {
    TallyRun paced = runTally(8, 10, 60);
    uint64_t pacedShow = paced.at("scene rank") - paced.at("scene tally");
    // A key press and a mouse click, each 1300 ms into the tally while coins are still falling.
    for (const char* script : {"wait tally\n+1300 key space\n", "wait tally\n+1300 press\n+100 release\n"}) {
        TallyRun hurried = runTally(8, 10, 60, script);
        uint64_t hurriedShow = hurried.at("scene rank") - hurried.at("scene tally");
        // The hurried run must take less than half the paced time from the tally scene to the rank
        // scene.
        EXPECT_LT(hurriedShow * 2, pacedShow) << script << ": " << hurriedShow << " against " << pacedShow;
        EXPECT_EQ(hurried.count("effect 4"), 9u) << "the fireworks still play";
        // A total of 60 is rank 60 / 25 + 1 = 3, so three badges.
        EXPECT_EQ(hurried.count("effect 9"), 3u) << "every badge is still shown";
        EXPECT_GE(hurried.endMs - hurried.at("effect 5"), 30000u) << script << ": the input does not end the last wait";
        EXPECT_FALSE(hurried.keyLeft);
    }
}

TEST_F(CoinTallyShow, AClickOnTheLastScreenEndsItsWait) {
    bool clicked = false;
    // Holds button 1 at exactly 2000 ms after effect 5, then releases it at the next step.
    TallyRun run = runTally(1, 10, 1, "", [&](HeadlessMachine& machine) {
        if (machine.events().empty()) return;
        const std::string& last = machine.events().back();
        if (!clicked && last.ends_with("effect 5")) {
            uint64_t since = machine.now() - std::stoull(last);
            // Checks for exactly 2000, which relies on the observer seeing every millisecond.
            if (since == 2000) machine.holdButtons(1), clicked = true;
        } else if (clicked) {
            machine.holdButtons(0);
        }
    });
    ASSERT_TRUE(clicked);
    // The wait ends within 300 ms of the click instead of running for 30 s.
    EXPECT_LT(run.endMs - run.at("effect 5"), 2300u);
}

// With the data files the asset compiler makes: every badge and starfish lands in its place on the
// rank screen, and the treasure animation leaves the bottom of the screen as it found it.
TEST(CoinTallyWithTheRealData, BadgesAndStarfishLandInTheirPlaces) {
    // Skipped when the asset compiler's data has not been built.
    const std::filesystem::path data = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
    if (!std::filesystem::exists(data / "QIL.DAT")) GTEST_SKIP() << "no data files in " << data;
    SimulationOptions options;
    options.directory = data;
    Bench bench(options);
    Program& program = bench.program;
    enterGraphicsMode(program);
    blackPalette(program);
    loadResidentBlocks(program);
    program.progress.coinsEarnedTotal = 375;
    runCoinTally(program, 1, 10);
    std::vector<uint8_t> shown(bench.machine.graphicsMemory().begin(), bench.machine.graphicsMemory().end());

    // Screen 18 loaded bare into its own block; its pixels follow a 4-byte header, so pixel (x, y)
    // is at 4 + y × ScreenWidth + x.
    Block bare = allocateOrStop(program, BackgroundPictureSize);
    loadScreen(program, 18, bare);
    // True when any pixel of the box, edges included, differs between the shown display and the
    // bare screen.
    auto changedIn = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (shown[y * ScreenWidth + x] != bare.data()[4 + y * ScreenWidth + x]) return true;
        return false;
    };
    for (int badge = 1; badge <= BadgeCount; ++badge) {
        RankScreenPlace at = badgePosition(badge);
        // Each badge covers 50 × 38 pixels from its corner, and each starfish 16 × 16.
        EXPECT_TRUE(changedIn(at.x, at.y, at.x + 49, at.y + 37)) << "badge " << badge;
    }
    for (const RankScreenPlace& at : StarfishPositions) EXPECT_TRUE(changedIn(at.x, at.y, at.x + 15, at.y + 15));
    // From row 140 to the bottom nothing may differ from the bare screen, so the chest's last
    // frame must be wiped.
    EXPECT_FALSE(changedIn(0, 140, ScreenWidth - 1, ScreenHeight - 1)) << "the treasure chest is cleared";
}

// The score text keeps its font's own light colours, so the art behind it must be dark enough to
// read it: every pixel of "10 of 10" stands out from the screen pixel under it by a luminance
// contrast of at least 4.5 to 1.
TEST(CoinTallyWithTheRealData, TheScoreTextStandsOutFromTheArtBehindIt) {
    const std::filesystem::path data = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
    if (!std::filesystem::exists(data / "QIL.DAT")) GTEST_SKIP() << "no data files in " << data;
    SimulationOptions options;
    options.directory = data;
    Bench bench(options);
    Program& program = bench.program;
    loadResidentBlocks(program);
    Block screen = allocateOrStop(program, BackgroundPictureSize);
    loadScreen(program, 12, screen);
    const Surface bare(screen.data() + 4, ScreenBytes);
    std::vector<uint8_t> written(bare.begin(), bare.end());
    const Palette& palette = program.resident.gamePalette;
    // Relative luminance of a palette entry: each 6-bit component is scaled to 0..1 by 63,
    // linearised with the sRGB curve, then weighted 0.2126, 0.7152 and 0.0722.
    auto luminance = [&](uint8_t index) {
        auto channel = [&](int k) {
            double v = palette[index * 3 + k] / 63.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(0) + 0.7152 * channel(1) + 0.0722 * channel(2);
    };
    for (const char* score : {"10 of 10", "1 of 10", "99 of 99"}) {
        SCOPED_TRACE(score);
        std::copy(bare.begin(), bare.end(), written.begin());
        // Right-aligned, so the text ends at column 318.
        const auto left = static_cast<int16_t>(318 - smallTextWidth(program, score));
        drawSmallText(program, left, 188, score, Surface(written.data(), ScreenBytes), false);
        int textPixels = 0;
        std::vector<std::size_t> faint;
        for (std::size_t i = 0; i < ScreenBytes; ++i) {
            // Only pixels the text changed are counted and checked; a glyph pixel with the same
            // index as the art under it leaves no change and is not seen.
            if (written[i] == bare[i]) continue;
            ++textPixels;
            double lighter = std::max(luminance(written[i]), luminance(bare[i]));
            double darker = std::min(luminance(written[i]), luminance(bare[i]));
            // Contrast is (lighter + 0.05) / (darker + 0.05); luminances of 1 and 0, for example,
            // give 21 to 1.
            if ((lighter + 0.05) / (darker + 0.05) < 4.5) faint.push_back(i);
        }
        // More than 20 changed pixels show that the text was drawn at all, so an empty faint list
        // means something.
        EXPECT_GT(textPixels, 20);
        EXPECT_TRUE(faint.empty()) << faint.size() << " pixels too faint, the first at " << faint.front() % ScreenWidth
                                   << "," << faint.front() / ScreenWidth;
    }
}

}  // namespace
}  // namespace numora::testing
