// Sand Brushing's buried pictures without the screen: the slots, the brush a click takes, the tide,
// the doubled picture, its silhouette of sand and the test for sand left in a box.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "SimulatorFixture.h"
#include "areas/sandbrushing/BuriedPictures.h"

namespace numora::testing {
namespace {

TEST(SandBrushingSlots, BoxesAndWordsFollowTheLayout) {
    const std::array<SlotBox, SlotCount> expected = {{{2, 2, 101, 81, 51, 36},
                                                      {110, 2, 209, 81, 159, 36},
                                                      {218, 2, 317, 81, 267, 36},
                                                      {80, 86, 179, 165, 129, 120},
                                                      {200, 86, 299, 165, 249, 120}}};
    for (int s = 1; s <= SlotCount; ++s) {
        const SlotBox box = slotBox(s), want = expected[s - 1];
        EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom, box.wordX, box.wordY),
                  std::tie(want.left, want.top, want.right, want.bottom, want.wordX, want.wordY))
            << "slot " << s;
    }
}

TEST(SandBrushingSlots, PointsFindTheirSlotEdgesIncluded) {
    struct Case {
        int16_t x, y;
        std::optional<int> slot;
    };
    const Case cases[] = {{2, 2, 1}, {101, 81, 1}, {102, 40, std::nullopt}, {110, 81, 2}, {317, 2, 3},
                          {80, 86, 4}, {179, 165, 4}, {180, 120, std::nullopt}, {299, 165, 5}, {150, 84, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(slotAt(c.x, c.y), c.slot) << c.x << "," << c.y;
}

TEST(SandBrushingBrushes, AClickTakesTheBrushUnderIt) {
    const std::pair<int16_t, uint8_t> cases[] = {{4, 0}, {21, 0}, {22, 1}, {50, 1}, {51, 2}, {282, 9}, {283, 10}, {300, 10}};
    for (auto [x, brush] : cases) EXPECT_EQ(brushNumberAt(x), brush) << "x = " << x;
}

TEST(SandBrushingTide, PicturesAndNumbersNeverRepeatWithinATide) {
    Bench bench;
    std::set<int> numbersSeen;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        bench.program.random.seed(seed * 7919);
        std::set<int> pictures, numbers;
        for (const BuriedPicture& buried : dealTide(bench.program)) {
            EXPECT_GE(buried.pictureNumber, 1);
            EXPECT_LE(buried.pictureNumber, BuriedPictureCount);
            EXPECT_LE(buried.number, HighestBrushNumber);
            pictures.insert(buried.pictureNumber);
            numbers.insert(buried.number);
        }
        EXPECT_EQ(pictures.size(), SlotCount);
        EXPECT_EQ(numbers.size(), SlotCount);
        numbersSeen.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(numbersSeen.size(), HighestBrushNumber + 1u);
}

// A 3x2 Sprite: row 0 holds pixels 5, 6 at column 1; row 1 holds pixel 7 at column 0.
const std::vector<uint8_t> SmallSprite = {2, 1, 1, 0, 2, 5, 6, 0, 1, 1, 7, 255};

TEST(SandBrushingDoubling, RunsDoubleInPlaceLengthAndPixels) {
    std::vector<uint8_t> target(SlotImageSize, 0xEE);
    doubleSprite(SmallSprite, target);
    const std::vector<uint8_t> expected = {4, 2, 2, 0, 4, 5, 5, 6, 6, 0, 2, 2, 7, 7, 255};
    EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + expected.size()), expected);

    // Drawn at y and y + 1 the doubled Sprite is the picture at twice its size.
    std::vector<uint8_t> screen(ScreenBytes, 0);
    Surface surface(screen.data(), ScreenBytes);
    drawSprite(10, 20, target, surface, false);
    drawSprite(10, 21, target, surface, false);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column) {
            const int sx = column / 2, sy = row / 2;
            const uint8_t want = sy == 0 ? (sx == 1 ? 5 : sx == 2 ? 6 : 0) : (sx == 0 ? 7 : 0);
            EXPECT_EQ(screen[320 * (20 + row) + 10 + column], want) << column << "," << row;
        }
}

TEST(SandBrushingDoubling, DamagedRunsEndTheDoubledSpriteInsideItsBlock) {
    // A run of 200 pixels cannot be doubled in a length byte; nor can a run at column 130.
    std::vector<uint8_t> longRun = {0, 0, 0, 0, 200};
    longRun.resize(longRun.size() + 200, 3);
    longRun.push_back(255);
    const std::vector<uint8_t> farColumn = {0, 0, 130, 0, 1, 3, 255};
    for (const auto& source : {longRun, farColumn}) {
        std::vector<uint8_t> target(SlotImageSize, 0xEE);
        doubleSprite(source, target);
        EXPECT_EQ(target[2], 255);
    }
    // A target too small for the next run keeps what fits and its end mark, and nothing beyond.
    std::vector<uint8_t> guarded(12 + 4, 0xEE);
    doubleSprite(SmallSprite, std::span<uint8_t>(guarded).first(12));
    EXPECT_EQ((std::vector<uint8_t>(guarded.begin(), guarded.begin() + 10)),
              (std::vector<uint8_t>{4, 2, 2, 0, 4, 5, 5, 6, 6, 255}));
    EXPECT_EQ(guarded[12], 0xEE);
}

TEST(SandBrushingSand, TheSilhouetteTakesTextureRowsFromTheScreenAndColumnsFromThePicture) {
    // A 104x16 texture whose pixel at column c, row r is 250 + (c + r) % 6.
    std::vector<uint8_t> texture = {103, 0, 15, 0};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 104; ++c) texture.push_back(static_cast<uint8_t>(250 + (c + r) % 6));
    texture.resize(1672, 0);
    // Runs at row 0, column 3 (2 pixels) and row 15, column 100 (4 pixels).
    const std::vector<uint8_t> sprite = {103, 15, 3, 0, 2, 1, 1, 100, 15, 4, 1, 1, 1, 1, 255};
    std::vector<uint8_t> screen(ScreenBytes, 0);
    stampSand(200, 86, sprite, texture, Surface(screen.data(), ScreenBytes));
    // Screen row 86 is texture row 6; screen row 101 is texture row 5.
    EXPECT_EQ(screen[320 * 86 + 203], 250 + (3 + 6) % 6);
    EXPECT_EQ(screen[320 * 86 + 204], 250 + (4 + 6) % 6);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(screen[320 * 101 + 300 + k], 250 + (100 + k + 5) % 6);
    EXPECT_EQ(screen[320 * 86 + 205], 0);

    // Rows beyond the screen's end are dropped.
    stampSand(0, 199, sprite, texture, Surface(screen.data(), ScreenBytes));
    EXPECT_EQ(screen[320 * 199 + 3], 250 + (3 + 199 % 16) % 6);
}

TEST(SandBrushingSand, OnlyTheStampedSandIsSandNeverTheWordWhateverItsColour) {
    struct Case {
        const char* what;
        uint8_t shown, stamped;
        bool sand;
    };
    for (const Case& c : {Case{"sand still lying", 251, 251, true}, Case{"the sand's white grain", 254, 254, true},
                          Case{"a letter in a sand colour on the bare beach", 254, 30, false},
                          Case{"a letter in another sand colour on the silhouette", 252, 250, false},
                          Case{"a letter outside the sand range", 15, 30, false},
                          Case{"the uncovered picture", 40, 251, false}, Case{"bare beach", 30, 30, false}})
        EXPECT_EQ(isSandLeft(c.shown, c.stamped), c.sand) << c.what;
}

TEST(SandBrushingSand, ABoxIsCleanWhenNoMoreSandIsLeftInItThanAChildCanSee) {
    std::vector<uint8_t> sand(ScreenBytes, 0);
    const SandAt sandAt = [&](int16_t x, int16_t y) { return sand[320 * y + x] != 0; };
    const SlotBox box = slotBox(5);
    // Sand just outside the box does not count.
    for (int k = 0; k < 20; ++k) {
        sand[320 * box.top + box.right + 1 + k] = 1;
        sand[320 * (box.bottom + 1) + box.left + k] = 1;
    }
    int16_t scanRow = box.top;
    for (int k = 0; k < UnseenSandPixels + 1; ++k) sand[320 * box.bottom + box.right - k] = 1;
    EXPECT_FALSE(boxFreeOfSand(box, scanRow, sandAt)) << "one pixel too many";
    EXPECT_EQ(scanRow, box.bottom - 1) << "the rows above are clean";

    sand[320 * box.bottom + box.right] = 0;
    sand[320 * (box.top + 10) + box.left] = 1;  // behind the scan: no longer looked at
    EXPECT_TRUE(boxFreeOfSand(box, scanRow, sandAt)) << "a speck too small to see";

    scanRow = box.top;
    EXPECT_FALSE(boxFreeOfSand(box, scanRow, sandAt)) << "the speck and the rest are too many";
    EXPECT_EQ(scanRow, box.top + 9);
}

}  // namespace
}  // namespace numora::testing
