// The information pages as the compiled data files show them: the volume line, the label of the
// button that leads nowhere, and the order page's two pictures in the colours it sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SimulatorFixture.h"
#include "graphics/Screens.h"
#include "scenes/PagesScreen.h"
#include "seemefirst/SeeMeFirst.h"

namespace numora::testing {
namespace {

// Skips when QIL1S.DAT is absent from the compiled data directory. Otherwise it builds a Bench on
// that directory, allocates the scene surfaces and loads screen 9 as the background that
// drawInformationPage draws over.
class InformationPage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(data_ / "QIL1S.DAT")) GTEST_SKIP() << "no data files in " << data_;
        SimulationOptions options;
        options.directory = data_;
        // bench_ is optional so that it is built only after the skip check, with options pointing
        // at data_.
        bench_.emplace(options);
        Program& program = bench_->program;
        readyForScenes(program);
        allocateSceneSurfaces(program);
        loadScreen(program, 9, program.backgroundPicture);
    }

    // How many pixels of the colour the display shows in the rectangle, corners inclusive.
    int count(uint8_t colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += bench_->machine.graphicsMemory()[y * ScreenWidth + x] == colour;
        return n;
    }

    const std::filesystem::path data_ = std::filesystem::path(NUMORA_BINARY_DIR) / "data";
    std::optional<Bench> bench_;
};

TEST_F(InformationPage, TheLabelOfAButtonThatLeadsNowhereFadesIntoItsFace) {
    drawInformationPage(bench_->program, 1);
    // Colour 12 is the label ink. Page 1's <<<< box has none of it, and neither does page 15's
    // >>>> box.
    EXPECT_GT(count(12, 120, 168, 173, 180), 0) << "Return";
    EXPECT_EQ(count(12, 190, 168, 223, 180), 0) << "<<<< on page 1";
    EXPECT_GT(count(12, 230, 168, 263, 180), 0) << ">>>>";
    drawInformationPage(bench_->program, 15);
    EXPECT_GT(count(12, 190, 168, 223, 180), 0) << "<<<<";
    EXPECT_EQ(count(12, 230, 168, 263, 180), 0) << ">>>> on page 15";
}

TEST_F(InformationPage, PageTwoShowsTheVolumeLineInItsOwnColour) {
    drawInformationPage(bench_->program, 2);
    EXPECT_GT(count(11, 60, 152, 260, 161), 0);
    EXPECT_EQ(count(PageFontInk, 60, 152, 260, 161), 0);
    EXPECT_GT(count(PageFontInk, 60, 50, 260, 150), 0) << "the other lines stay grey";
}

TEST_F(InformationPage, TheOrderPageShowsItsTwoPicturesUntilThePageIsTurnedBack) {
    // Reads the first 127375 bytes of QIL.DAT. Each picture starts at offset 103527 plus 582 per
    // picture, with width minus one at byte 0, height minus one at byte 2 and pixels from byte 4.
    std::vector<uint8_t> qil(127375);
    std::ifstream(data_ / "QIL.DAT", std::ios::binary).read(reinterpret_cast<char*>(qil.data()), qil.size());
    drawInformationPage(bench_->program, 15);
    const RgbPalette& dac = bench_->machine.dac();
    // Page 15 must set DAC entries 252 and 253 to these two RGB triples.
    EXPECT_EQ(std::vector<uint8_t>(dac.begin() + 3 * 252, dac.begin() + 3 * 254),
              (std::vector<uint8_t>{53, 17, 10, 63, 53, 21}));
    for (int picture = 0; picture < 2; ++picture) {
        const uint8_t* bytes = qil.data() + 103527 + 582 * picture;
        int width = bytes[0] + 1, height = bytes[2] + 1, left = picture == 0 ? 48 : 240;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(bench_->machine.graphicsMemory()[(25 + y) * ScreenWidth + left + x], bytes[4 + y * width + x])
                    << "picture " << picture << " at " << x << "," << y;
    }
    drawInformationPage(bench_->program, 14);
    // Turning back to page 14 must leave neither of those colours where the pictures stood.
    EXPECT_EQ(count(252, 40, 20, 280, 50) + count(253, 40, 20, 280, 50), 0);
}

}  // namespace
}  // namespace numora::testing
