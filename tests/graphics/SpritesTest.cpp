// Sprites drawn plain, mirrored and clipped, how a Sprite's run list ends, and what happens to the
// pixels of a Sprite placed partly or wholly off the surface.
#include <gtest/gtest.h>

#include "GraphicsTestImages.h"
#include "graphics/Pictures.h"

namespace numora::testing {
namespace {

// makeSprite takes width − 1, height − 1, then runs of {column, row, pixels}. Row 51 has no run,
// so it must stay untouched.
TEST(DrawSprite, RunsLandAtTheirColumnAndRowAndGapsStayTransparent) {
    GuardedSurface canvas(9);
    auto sprite = makeSprite(9, 2, {{0, 0, {1, 2}}, {5, 0, {3}}, {2, 2, {4, 5, 6}}});
    drawSprite(100, 50, sprite, canvas.surface(), false);
    EXPECT_EQ(canvas.at(100, 50), 1);
    EXPECT_EQ(canvas.at(101, 50), 2);
    EXPECT_EQ(canvas.at(105, 50), 3);
    // changedColumns lists only the columns that differ from the blank canvas, so the gap at
    // 102..104 on row 50 proves the run at column 5 started fresh rather than filling in.
    EXPECT_EQ(canvas.changedColumns(50, 9), (std::vector<int>{100, 101, 105}));
    EXPECT_EQ(canvas.changedColumns(51, 9), std::vector<int>{});
    EXPECT_EQ(canvas.changedColumns(52, 9), (std::vector<int>{102, 103, 104}));
    EXPECT_EQ(canvas.at(104, 52), 6);
}

// A mirrored run starts at x + (width − 1) − column and goes leftwards. For {4, 0} at x 10 that is
// 14, 13, 12; for {4, 2} it is 12, 11, 10; for {2, 0} it is 12, 11, 10.
TEST(DrawSprite, MirroredRunsCoverTheSameColumnsRightToLeft) {
    struct Case {
        uint8_t widthLess1;
        uint8_t column;
        std::vector<int> expectedColumns;  // where a, b, c land
    };
    for (const Case& c : std::vector<Case>{{4, 0, {14, 13, 12}}, {4, 2, {12, 11, 10}}, {2, 0, {12, 11, 10}}}) {
        GuardedSurface canvas;
        drawSprite(10, 0, makeSprite(c.widthLess1, 0, {{c.column, 0, {'a', 'b', 'c'}}}), canvas.surface(), true);
        SCOPED_TRACE("width - 1 = " + std::to_string(c.widthLess1) + ", column " + std::to_string(c.column));
        EXPECT_EQ(canvas.at(c.expectedColumns[0], 0), 'a');
        EXPECT_EQ(canvas.at(c.expectedColumns[1], 0), 'b');
        EXPECT_EQ(canvas.at(c.expectedColumns[2], 0), 'c');
        // Mirroring must write exactly the three pixels of the run and nothing more.
        EXPECT_EQ(canvas.changedPixels(), 3u);
    }
}

// Drawn at y 40, a run is drawn only if its screen row is below limitY. Limit 42 keeps rows 40 and
// 41, limit 44 keeps all four, and limit 40 keeps none. Mirrored, the row-0 run lands at 10 + 3 −
// 0 = 13, while the two-pixel run at column 1 covers 11 and 12 either way.
TEST(DrawSpriteAbove, OnlyRunsWhoseRowLiesAboveTheLimitAreDrawnPlainOrMirrored) {
    auto sprite = makeSprite(3, 3, {{0, 0, {1}}, {1, 1, {2, 3}}, {3, 2, {4}}, {0, 3, {5}}});
    struct Case {
        int16_t limitY;
        bool mirrored;
        std::vector<std::vector<int>> columnsByRow;  // rows 40..43
    };
    for (const Case& c : std::vector<Case>{{42, false, {{10}, {11, 12}, {}, {}}},
                                           {42, true, {{13}, {11, 12}, {}, {}}},
                                           {44, false, {{10}, {11, 12}, {13}, {10}}},
                                           {40, false, {{}, {}, {}, {}}}}) {
        GuardedSurface canvas;
        drawSpriteAbove(c.limitY, 10, 40, sprite, canvas.surface(), c.mirrored);
        SCOPED_TRACE("limit " + std::to_string(c.limitY) + (c.mirrored ? ", mirrored" : ""));
        for (int row = 0; row < 4; ++row) EXPECT_EQ(canvas.changedColumns(40 + row), c.columnsByRow[row]) << "row " << row;
    }
}

// The eight-pixel run spans x..x+7. At x −5 only columns 0..2 are visible, starting with pixel
// index 5 (value 6). At x 315 columns 315..319 are kept, and at −7 only pixel 8 reaches column 0.
TEST(DrawSpriteClipped, RunsAreCutAtTheLeftAndRightEdges) {
    const std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        int16_t x;
        std::vector<int> columns;
        uint8_t firstPixel;  // the pixel at the first column
    };
    for (const Case& c : std::vector<Case>{{-5, {0, 1, 2}, 6},
                                           {315, {315, 316, 317, 318, 319}, 1},
                                           {312, {312, 313, 314, 315, 316, 317, 318, 319}, 1},
                                           {320, {}, 0},
                                           {-8, {}, 0},
                                           {-7, {0}, 8}}) {
        GuardedSurface canvas;
        drawSpriteClipped(c.x, 3, makeSprite(7, 0, {{0, 0, pixels}}), canvas.surface());
        SCOPED_TRACE("x = " + std::to_string(c.x));
        EXPECT_EQ(canvas.changedColumns(3), c.columns);
        if (!c.columns.empty()) {
            EXPECT_EQ(canvas.at(c.columns.front(), 3), c.firstPixel);
        }
        // Clipped pixels are dropped, unlike drawSprite, whose overflow past a row's end wraps
        // onto the next row.
        EXPECT_EQ(canvas.changedPixels(), c.columns.size()) << "nothing spills onto the rows beside";
    }
}

// At y 198 only sprite rows 0 and 1 land on rows 198 and 199; rows 200 and 201 are dropped,
// leaving 2 × 2 = 4 pixels.
TEST(DrawSpriteClipped, RowsAreNotClippedButPixelsOffTheSurfaceAreDropped) {
    GuardedSurface canvas;
    auto sprite = makeSprite(1, 3, {{0, 0, {1, 1}}, {0, 1, {2, 2}}, {0, 2, {3, 3}}, {0, 3, {4, 4}}});
    drawSpriteClipped(10, 198, sprite, canvas.surface());
    EXPECT_EQ(canvas.at(10, 198), 1);
    EXPECT_EQ(canvas.at(11, 199), 2);
    EXPECT_EQ(canvas.changedPixels(), 4u);
    EXPECT_TRUE(canvas.guardsIntact());
}

// Column 290 is the last that may be drawn. At x 286 the second run would start at 291 and
// vanishes, and at x 289 the first run keeps 289 and 290 only.
TEST(DrawClippedRight, NothingRightOfColumn290IsDrawn) {
    struct Case {
        int16_t x;
        std::vector<int> columns;
    };
    // One row with a run of three at column 0 and a run of two at column 5.
    for (const Case& c : std::vector<Case>{{280, {280, 281, 282, 285, 286}},
                                           {286, {286, 287, 288}},
                                           {289, {289, 290}},
                                           {291, {}}}) {
        GuardedSurface canvas;
        drawClippedRight(c.x, 7, makeSprite(6, 0, {{0, 0, {1, 2, 3}}, {5, 0, {4, 5}}}), canvas.surface());
        EXPECT_EQ(canvas.changedColumns(7), c.columns) << "at x " << c.x;
        EXPECT_EQ(canvas.changedPixels(), c.columns.size()) << "at x " << c.x;
    }
}

// From these blocks the layout is two header bytes, then runs of column, row, length and pixels,
// with 255 in the column position as the end mark. Each case shows a different way the reading
// stops.
TEST(SpriteRuns, TheListEndsAtTheMarkAZeroLengthRunOrTheBlocksEnd) {
    struct Case {
        const char* what;
        std::vector<uint8_t> sprite;
        std::vector<int> columns;  // changed columns of row 0 when drawn at (0, 0)
    };
    const std::vector<Case> cases = {
        {"the mark ends the list", {3, 0, 0, 0, 1, 7, 255, 2, 0, 1, 7}, {0}},
        {"the first run is read even when its column is 255", {255, 0, 255, 0, 1, 7, 255}, {255}},
        {"a run of length 0 ends the list", {3, 0, 0, 0, 1, 7, 1, 0, 0, 2, 0, 1, 7, 255}, {0}},
        {"a run cut short by the block keeps its pixels inside the block", {9, 0, 4, 0, 5, 7, 7}, {4, 5}},
        {"a block that ends before the mark ends the list", {9, 0, 0, 0, 1, 7}, {0}},
        {"a block too short for a run draws nothing", {9, 0, 0, 0}, {}},
        {"an empty block draws nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact-size copy, so that a read past the block is caught by the sanitizer build.
        const std::vector<uint8_t> block(c.sprite);
        // The same block drawn plain, mirrored and clipped must change the same number of pixels,
        // so all three routines stop the run list at the same place.
        GuardedSurface plain, mirrored, clipped;
        drawSprite(0, 0, block, plain.surface(), false);
        EXPECT_EQ(plain.changedColumns(0), c.columns);
        EXPECT_EQ(plain.changedPixels(), c.columns.size());
        drawSprite(0, 0, block, mirrored.surface(), true);
        EXPECT_EQ(mirrored.changedPixels(), c.columns.size());
        drawSpriteClipped(0, 0, block, clipped.surface());
        EXPECT_EQ(clipped.changedPixels(), c.columns.size());
    }
}

TEST(SpritesOffTheSurface, OnlyThePixelsInsideAreWrittenWhateverThePosition) {
    // A 255 × 255 sprite whose second run, at column 100 of row 254, reaches column 254, so both
    // far corners of the sprite are used.
    auto sprite = makeSprite(254, 254, {{0, 0, std::vector<uint8_t>(255, 5)}, {100, 254, std::vector<uint8_t>(155, 6)}});
    // The positions include the int16_t extremes, where adding a sprite offset to the position
    // leaves the 16-bit range; the guards must stay intact at every one of them.
    const std::vector<std::pair<int16_t, int16_t>> positions = {
        {0, 0},       {-100, -100}, {300, 190},    {-32768, -32768}, {32767, 32767}, {0, -255},
        {319, 199},   {-255, 0},    {100, 204},    {-32768, 199},    {32767, -1},    {204, -1}};
    for (auto [x, y] : positions) {
        SCOPED_TRACE("at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        GuardedSurface plain, mirrored, clipped, clippedRight;
        drawSprite(x, y, sprite, plain.surface(), false);
        drawSprite(x, y, sprite, mirrored.surface(), true);
        drawSpriteClipped(x, y, sprite, clipped.surface());
        drawClippedRight(x, y, sprite, clippedRight.surface());
        EXPECT_TRUE(plain.guardsIntact());
        EXPECT_TRUE(mirrored.guardsIntact());
        EXPECT_TRUE(clipped.guardsIntact());
        EXPECT_TRUE(clippedRight.guardsIntact());
    }
}

TEST(SpritesOffTheSurface, APixelPastTheRightEdgeOfARowGoesOnToTheNextRowInsideTheSurface) {
    // Offsets are linear: the unclipped routine keeps the layout the program's callers rely on, and
    // only what leaves the 64,000 bytes is dropped.
    GuardedSurface canvas;
    // At x 318 the offsets are 318, 319, 320 and 321, so pixels 3 and 4 fall at (0, 1) and (1, 1).
    drawSprite(318, 0, makeSprite(3, 0, {{0, 0, {1, 2, 3, 4}}}), canvas.surface(), false);
    EXPECT_EQ(canvas.at(318, 0), 1);
    EXPECT_EQ(canvas.at(319, 0), 2);
    EXPECT_EQ(canvas.at(0, 1), 3);
    EXPECT_EQ(canvas.at(1, 1), 4);
    GuardedSurface last;
    // On row 199 the offsets are 63998 and 63999, then 64000 and 64001, so only the first two
    // pixels are written.
    drawSprite(318, 199, makeSprite(3, 0, {{0, 0, {1, 2, 3, 4}}}), last.surface(), false);
    EXPECT_EQ(last.changedPixels(), 2u);
    EXPECT_TRUE(last.guardsIntact());
}

}  // namespace
}  // namespace numora::testing
