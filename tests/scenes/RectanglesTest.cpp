// The rectangles the scenes copy and recolour: what lands where, and nothing outside the surfaces
// whatever the corners.
#include <gtest/gtest.h>

#include <vector>

#include "SimulatorFixture.h"
#include "graphics/Display.h"
#include "scenes/Rectangles.h"

namespace numora::testing {
namespace {

// The source is filled with 1 to 250 and never 0, and the target starts all zero, so every
// non-zero target pixel is one that was copied.
struct Planes {
    std::vector<uint8_t> from = std::vector<uint8_t>(ScreenBytes);
    std::vector<uint8_t> to = std::vector<uint8_t>(ScreenBytes, 0);
    Planes() {
        for (std::size_t i = 0; i < ScreenBytes; ++i) from[i] = static_cast<uint8_t>(1 + i % 250);
    }
    Surface source() { return Surface(from.data(), ScreenBytes); }
    Surface target() { return Surface(to.data(), ScreenBytes); }
    // Counts the pixels that landed in the target.
    int copied() const { return static_cast<int>(std::count_if(to.begin(), to.end(), [](uint8_t p) { return p != 0; })); }
    uint8_t at(int x, int y) const { return to[y * ScreenWidth + x]; }
    uint8_t fromAt(int x, int y) const { return from[y * ScreenWidth + x]; }
};

struct CopyCase {
    const char* what;
    int16_t x1, y1, x2, y2, toX, toY;
    // Corners are inclusive: 10..19 by 20..29 is 10 × 10 = 100.
    int pixels;  // how many land inside the target
};

TEST(CopyRect, CopiesOnlyWhatBothSurfacesHold) {
    // 4..67 is 64 columns over 200 rows. 310..329 keeps only columns 310..319, which is 10. At y
    // 195 only rows 195..199 fit: 5 × 10 = 50. From (-5,-5), 5 × 5 pixels land. Reversed corners
    // copy nothing.
    for (const CopyCase& c : {CopyCase{"inside", 10, 20, 19, 29, 10, 20, 100},
                              CopyCase{"shifted left by four columns", 4, 0, 67, 199, 0, 0, 64 * 200},
                              CopyCase{"source past the right edge", 310, 0, 329, 0, 310, 0, 10},
                              CopyCase{"target past the bottom", 0, 0, 9, 9, 0, 195, 50},
                              CopyCase{"target above and left of the screen", 0, 0, 9, 9, -5, -5, 25},
                              CopyCase{"corners the wrong way round", 20, 20, 10, 10, 20, 20, 0},
                              CopyCase{"wholly outside", 400, 300, 500, 400, 400, 300, 0}}) {
        Planes planes;
        copyRect(planes.source(), planes.target(), c.x1, c.y1, c.x2, c.y2, c.toX, c.toY);
        EXPECT_EQ(planes.copied(), c.pixels) << c.what;
    }
}

TEST(CopyRect, APixelLandsAtItsPlaceMovedByTheShift) {
    Planes planes;
    // Source columns 28..91 land at 24..87, a shift of four to the left.
    copyRect(planes.source(), planes.target(), 28, 0, 91, 199, 24, 0);
    EXPECT_EQ(planes.at(24, 5), planes.fromAt(28, 5));
    EXPECT_EQ(planes.at(87, 199), planes.fromAt(91, 199));
    // Column 88 lies past the copied width and keeps its zero.
    EXPECT_EQ(planes.at(88, 5), 0);
}

TEST(RecolourRect, ChangesOnlyThatColourInsideTheCornersAndNothingWhenTheyAreReversed) {
    Bench bench;
    Program& program = bench.program;
    allocateSceneSurfaces(program);
    Surface work = workSurface(program);
    std::fill(work.begin(), work.end(), 18);
    work[5 * ScreenWidth + 5] = 19;
    // Only pixels of colour 18 inside the inclusive corners (0,0) to (9,9) become 40.
    recolourRect(program, 18, 40, 0, 0, 9, 9);
    EXPECT_EQ(work[0], 40);
    EXPECT_EQ(work[9 * ScreenWidth + 9], 40);
    EXPECT_EQ(work[5 * ScreenWidth + 5], 19) << "another colour stays";
    EXPECT_EQ(work[10 * ScreenWidth + 10], 18) << "outside the corners";
    // The x corners are reversed (20 then 10), so nothing changes.
    recolourRect(program, 18, 41, 20, 20, 10, 30);
    recolourRect(program, 18, 41, 300, 190, 400, 300);
    // Only 300..319 by 190..199 lies on screen: 20 × 10 = 200.
    EXPECT_EQ(std::count(work.begin(), work.end(), 41), 20 * 10) << "only the part inside the screen";
    freeSceneSurfaces(program);
}

}  // namespace
}  // namespace numora::testing
