// Pictures put with right-edge clipping, grabbed from the display, and the lines and boxes drawn
// straight on the display.
#include <gtest/gtest.h>

#include <set>

#include "GraphicsTestImages.h"
#include "SimulatorFixture.h"
#include "graphics/Pictures.h"

namespace numora::testing {
namespace {

// The expectations take picture byte (column, row) to be 1 + column + 16 * row, so row 2's byte at
// column 19 is 52.
TEST(PutPicture, OnlyTheRightEdgeIsClipped) {
    struct Case {
        int16_t x;
        int bytesPerRow;
    };
    // Each x leaves the bytes that fit before 320: at 300 only 20 of 30 fit, at 289 and 290 all 30
    // fit, at 319 one fits, and at 320 or beyond none.
    for (const Case& c : std::vector<Case>{{300, 20}, {290, 30}, {289, 30}, {319, 1}, {320, 0}, {400, 0}}) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        GuardedSurface canvas;
        putPicture(c.x, 10, makePicture(30, 3), canvas.surface());
        EXPECT_EQ(canvas.changedPixels(), 3u * c.bytesPerRow) << "no byte runs on into the next row";
        if (c.bytesPerRow > 0) {
            EXPECT_EQ(canvas.at(c.x, 10), 1);
            EXPECT_EQ(canvas.at(c.x + c.bytesPerRow - 1, 12), 1 + (c.bytesPerRow - 1) + 32);
        }
    }
}

TEST(PutPicture, TheLeftTopAndBottomAreNotClippedButNothingLeavesTheSurface) {
    GuardedSurface left;
    // At x = -2 there is no left clipping: row 0's bytes go to offsets -2 to 1, and row 1's to
    // offsets 318 to 321, so they wrap onto the row above.
    putPicture(-2, 0, makePicture(4, 2), left.surface());
    EXPECT_EQ(left.at(0, 0), 3) << "row 0's last two bytes";
    EXPECT_EQ(left.at(318, 0), 17) << "row 1's first two bytes land at the end of row 0";
    EXPECT_EQ(left.changedPixels(), 6u) << "the first two bytes fall before the surface";
    EXPECT_TRUE(left.guardsIntact());

    // Rows below, above and left of the surface, a 320 by 20 picture at y = 190 reaching ten rows
    // past the bottom; the guards show that no byte outside was touched.
    for (auto [x, y] : std::vector<std::pair<int16_t, int16_t>>{{0, 190}, {0, -5}, {-32768, -32768}, {-1, 199}}) {
        GuardedSurface canvas;
        putPicture(x, y, makePicture(320, 20), canvas.surface());
        EXPECT_TRUE(canvas.guardsIntact()) << x << ", " << y;
    }
}

// The header holds width minus one and height minus one, 10 by 10; given 4 + 30 + 4 bytes, the
// picture draws 34 pixels and stops.
TEST(PutPicture, APictureShorterThanItsHeaderSaysStopsAtItsBlocksEnd) {
    GuardedSurface canvas;
    std::vector<uint8_t> picture = makePicture(10, 10);
    picture.resize(4 + 10 * 3 + 4);  // three whole rows and four bytes of the fourth
    putPicture(0, 0, picture, canvas.surface());
    EXPECT_EQ(canvas.changedPixels(), 34u);
    GuardedSurface headerOnly;
    // A header with no pixel bytes after it draws nothing.
    putPicture(0, 0, std::vector<uint8_t>{9, 0, 9, 0}, headerOnly.surface());
    EXPECT_EQ(headerOnly.changedPixels(), 0u);
}

TEST(DrawPictureTransparent, SkipsColourZeroAndNothingLeavesTheSurface) {
    GuardedSurface canvas;
    // Header 2, 1 means three wide and two high; row 0 is 5, 0, 6 and row 1 is 0, 7, 8, so the
    // zeros leave (11, 20) and (10, 21) unchanged.
    std::vector<uint8_t> picture = {2, 0, 1, 0, 5, 0, 6, 0, 7, 8};  // 3x2, one transparent pixel a row
    drawPictureTransparent(10, 20, picture, canvas.surface());
    EXPECT_EQ(canvas.changedPixels(), 4u);
    EXPECT_EQ(canvas.at(10, 20), 5);
    EXPECT_EQ(canvas.at(12, 20), 6);
    EXPECT_EQ(canvas.at(11, 21), 7);
    EXPECT_EQ(canvas.at(12, 21), 8);

    // Pictures past the right and bottom, off the top left, and at both 16-bit extremes.
    for (auto [x, y] : std::vector<std::pair<int16_t, int16_t>>{{300, 190}, {-10, -5}, {-32768, 32767}}) {
        GuardedSurface edge;
        drawPictureTransparent(x, y, makePicture(40, 20), edge.surface());
        EXPECT_TRUE(edge.guardsIntact()) << x << ", " << y;
    }
}

// The size is 6 plus the width rounded up to a multiple of 8, times the height: 13 by 13 gives 16
// * 13 + 6 = 214, one pixel gives 8 + 6 = 14, and a width of 9 gives 16 + 6 = 22.
TEST(PictureBlockSize, WidthsGoUpToWholeGroupsOfEight) {
    struct Case {
        int16_t x1, y1, x2, y2;
        uint16_t size;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 12, 12, 214},
                                           {0, 70, 319, 109, 12806},
                                           {0, 0, 319, 199, 64006},
                                           {5, 5, 5, 5, 14},
                                           {0, 0, 7, 0, 14},
                                           {0, 0, 8, 0, 22}}) {
        EXPECT_EQ(pictureBlockSize(c.x1, c.y1, c.x2, c.y2), c.size)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

class DisplayBench : public ::testing::Test {
protected:
    // The display is the machine's graphics memory, so drawing goes through the program and is
    // read back here directly.
    Surface display() { return bench.program.machine.graphicsMemory(); }
    uint8_t pixel(int x, int y) { return display()[320 * y + x]; }
    // Gathers the coordinates of every pixel of one colour, so whole shapes can be compared as
    // sets.
    std::set<std::pair<int, int>> pixelsOfColour(uint8_t colour) {
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (pixel(x, y) == colour) points.insert({x, y});
        return points;
    }
    Bench bench;
};

TEST_F(DisplayBench, GrabPictureHoldsTheRectangleAndPutsBackWhereItCameFrom) {
    // A pattern that changes from pixel to pixel and from row to row, so a misplaced byte shows.
    for (int i = 0; i < static_cast<int>(ScreenBytes); ++i) display()[i] = static_cast<uint8_t>(i * 7 + i / 320);
    const uint32_t freeBefore = bench.program.memory.freeBytes();
    // 13 by 10 pixels, so the block is 16 * 10 + 6 = 166 bytes, taken from program memory.
    Block grabbed = grabPicture(bench.program, 300, 190, 312, 199);
    EXPECT_EQ(grabbed.size(), pictureBlockSize(300, 190, 312, 199));
    EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore - grabbed.size());
    // The header holds width minus one, 12, and then height minus one, 9.
    EXPECT_EQ(grabbed.bytes()[0] | grabbed.bytes()[1] << 8, 12);
    EXPECT_EQ(grabbed.bytes()[2] | grabbed.bytes()[3] << 8, 9);
    EXPECT_EQ(grabbed.bytes()[4], pixel(300, 190));
    // The pixels are packed 13 to a row, not 16: the last one, (312, 199), sits at 4 + 13 * 9 +
    // 12.
    EXPECT_EQ(grabbed.bytes()[4 + 13 * 9 + 12], pixel(312, 199));

    std::vector<uint8_t> before(display().begin(), display().end());
    std::fill(display().begin(), display().end(), 0);
    putPicture(300, 190, grabbed.bytes(), display());
    for (int y = 190; y <= 199; ++y)
        for (int x = 300; x <= 312; ++x) ASSERT_EQ(pixel(x, y), before[320 * y + x]) << x << "," << y;
    // The pixel just right of the rectangle stays 0, because the put writes only 13 bytes a row.
    EXPECT_EQ(pixel(313, 199), 0);
    grabbed.free();
    // Freeing the block returns every byte it took.
    EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore);
}

TEST_F(DisplayBench, GrabPictureOfARectangleReachingOffTheDisplayKeepsToBothBuffers) {
    for (auto [x1, y1, x2, y2] : std::vector<std::array<int16_t, 4>>{
             {-20, -20, 5, 5}, {310, 195, 340, 230}, {0, 0, 319, 210}, {-32768, -32768, -32000, -32000}}) {
        Block grabbed = grabPicture(bench.program, x1, y1, x2, y2);
        EXPECT_EQ(grabbed.size(), pictureBlockSize(x1, y1, x2, y2));
    }
}

TEST_F(DisplayBench, LinesPlotTheRoundedPointsOfTheirSlope) {
    struct Case {
        int16_t x1, y1, x2, y2;
        std::set<std::pair<int, int>> points;
    };
    // A line from a point to itself plots nothing; on the slope-1/2 line, y = 0.5 at x = 1 becomes
    // 1 and 1.5 at x = 3 becomes 2, and swapping its ends gives the same points.
    const std::vector<Case> cases = {
        {5, 5, 5, 5, {}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        // Going up the end points stay as given, so the halves round the other way.
        {0, 4, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
        {10, 7, 7, 7, {{7, 7}, {8, 7}, {9, 7}, {10, 7}}},
        {3, 9, 3, 6, {{3, 6}, {3, 7}, {3, 8}, {3, 9}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        std::fill(display().begin(), display().end(), 0);
        drawLine(bench.program, c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(pixelsOfColour(9), c.points) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(DisplayBench, BoxesTakeTheirCornersInAnyOrder) {
    // Corners given as (10, 20) and (5, 8) make a box spanning x 5 to 10 and y 8 to 20, 6 by 13;
    // its outline is two rows of 6 plus two sides of 11 between them, 34 pixels.
    drawBox(bench.program, 10, 20, 5, 8, 4, false);
    auto outline = pixelsOfColour(4);
    EXPECT_EQ(outline.size(), 2u * 6 + 2u * 11);
    for (auto [x, y] : outline) EXPECT_TRUE(x == 5 || x == 10 || y == 8 || y == 20) << x << "," << y;
    EXPECT_TRUE(outline.count({5, 8}) && outline.count({10, 20}));

    drawBox(bench.program, 10, 20, 5, 8, 6, true);
    // Filled, it covers all 6 * 13 = 78 pixels, and the pixels just beyond its corners stay 0.
    EXPECT_EQ(pixelsOfColour(6).size(), 6u * 13);
    EXPECT_EQ(pixel(4, 8), 0);
    EXPECT_EQ(pixel(11, 20), 0);
}

TEST_F(DisplayBench, LinesAndBoxesOffTheDisplayDropWhatFallsOutside) {
    // The display is the machine's own memory: the sanitizer build catches any write beside it.
    drawBox(bench.program, -50, -50, 400, 300, 3, true);
    EXPECT_EQ(pixelsOfColour(3).size(), ScreenBytes);
    std::fill(display().begin(), display().end(), 0);
    // A line across the whole 16-bit range, then one leaving past the right and the bottom.
    drawLine(bench.program, -32768, -32768, 32767, 32767, 5);
    drawLine(bench.program, 300, -10, 330, 210, 5);
    // The outline's top edge runs from x 310 to 330, so its 11 bytes past x 319 land at x 0 to 10
    // of row 191.
    drawBox(bench.program, 310, 190, 330, 210, 5, false);
    EXPECT_EQ(pixel(310, 190), 5);
    EXPECT_EQ(pixel(310, 199), 5);
    EXPECT_EQ(pixel(10, 191), 5) << "the top edge's last bytes run on into the next row";
}

}  // namespace
}  // namespace numora::testing
