// Compressed screens: the run-length decoder's edge cases and its safety with damaged data, round
// trips through the asset compiler's encoder, loadScreen with its palette, and SCREEN.VGA.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "Pcx.h"
#include "SimulatorFixture.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"

namespace numora::testing {
namespace {

// A source whose coded lines start at byte 128, as in a screen entry.
std::vector<uint8_t> codedSource(const std::vector<uint8_t>& lines) {
    // The 128 header bytes are 0xAB filler that the decoder must skip; any header byte read as
    // coded data would show in the pixels.
    std::vector<uint8_t> source(PcxHeaderSize, 0xAB);
    std::copy(lines.begin(), lines.end(), std::back_inserter(source));
    return source;
}

// Pixels start at 0xEE so any the decoder never writes stay visible; the buffer is exactly one
// screen.
std::vector<uint8_t> unpacked(const std::vector<uint8_t>& source, uint8_t background = 0xEE) {
    std::vector<uint8_t> pixels(ScreenBytes, background);
    unpackScreen(source, Surface(pixels.data(), ScreenBytes));
    return pixels;
}

TEST(UnpackScreen, RunsAndSinglePixelsFillEachLineOfExactly320) {
    // Line 0: five runs of 63 and one of 5, then line 1 starts with a single pixel 7.
    std::vector<uint8_t> lines;
    // A byte of 192 or more is a run of byte - 192 copies of the next byte: 255 gives 63, five
    // such runs make 315, and 197 adds 5 for 320.
    for (int i = 0; i < 5; ++i) lines.insert(lines.end(), {255, static_cast<uint8_t>(10 + i)});
    lines.insert(lines.end(), {197, 20, 7, 191, 192, 99, 193, 200});
    std::vector<uint8_t> pixels = unpacked(codedSource(lines));
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[62], 10);
    EXPECT_EQ(pixels[63], 11);
    EXPECT_EQ(pixels[314], 14);
    EXPECT_EQ(pixels[315], 20);
    EXPECT_EQ(pixels[319], 20);
    EXPECT_EQ(pixels[320], 7) << "the byte after the line's last run starts the next line";
    EXPECT_EQ(pixels[321], 191) << "191 is still a single pixel";
    EXPECT_EQ(pixels[322], 200) << "a run of count 0 takes its value byte and writes nothing";
    EXPECT_EQ(pixels[323], 0xEE) << "the source ended: the rest keeps its value";
}

TEST(UnpackScreen, DamagedDataStopsAtTheLinesEndAndAtTheSourcesEnd) {
    struct Case {
        const char* what;
        std::vector<uint8_t> lines;
        std::vector<std::pair<std::size_t, uint8_t>> expected;  // (offset, pixel)
    };
    std::vector<uint8_t> almostFullLine;
    for (int i = 0; i < 5; ++i) almostFullLine.insert(almostFullLine.end(), {255, 1});
    // 194 is a run of 2, making 315 + 2 = 317 pixels.
    almostFullLine.insert(almostFullLine.end(), {194, 2});  // 317 pixels so far
    std::vector<uint8_t> crossing = almostFullLine;
    crossing.insert(crossing.end(), {200, 3, 4});  // a run of 8 where only 3 pixels are left
    std::vector<uint8_t> endsOnRunByte = almostFullLine;
    // A run byte with no value byte after it.
    endsOnRunByte.push_back(200);
    const std::vector<Case> cases = {
        {"a run that crosses the line's end is cut there", crossing, {{316, 2}, {317, 3}, {319, 3}, {320, 4}, {321, 0xEE}}},
        {"a source that ends on a run byte stops", endsOnRunByte, {{316, 2}, {317, 0xEE}}},
        {"a source of only the header decodes nothing", {}, {{0, 0xEE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact-size buffer, so that a read past the source is caught by the sanitizer build.
        std::vector<uint8_t> pixels = unpacked(codedSource(c.lines));
        for (auto [offset, pixel] : c.expected) EXPECT_EQ(pixels[offset], pixel) << "at " << offset;
    }
    // 100 bytes, shorter than the 128-byte header.
    std::vector<uint8_t> shortSource(100, 0xC5);
    EXPECT_EQ(unpacked(shortSource)[0], 0xEE) << "a source shorter than the header decodes nothing";
}

TEST(UnpackScreen, TwoHundredLinesAndNoMore) {
    std::vector<uint8_t> lines;
    // 201 lines, each five runs of 63 and one of 5 holding its row number; the 201st line has
    // nowhere to go.
    for (int row = 0; row < 201; ++row)
        for (int i = 0; i < 6; ++i) lines.insert(lines.end(), {static_cast<uint8_t>(i < 5 ? 255 : 197), static_cast<uint8_t>(row)});
    std::vector<uint8_t> pixels = unpacked(codedSource(lines));
    EXPECT_EQ(pixels[0], 0);
    // The last pixel holds row 199's value, not row 200's.
    EXPECT_EQ(pixels[ScreenBytes - 1], 199);
}

// A screen with long runs, runs of values that need a run byte, and stretches of single pixels.
assets::IndexedImage patternedScreen() {
    // Columns below 24 change at each pixel, columns 24 to 199 come in runs of 16, and from column
    // 200 on every value is 192 to 255, which can only be coded behind a run byte.
    assets::IndexedImage image(ScreenWidth, ScreenHeight, 0);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            int value = x < 24 ? (x * 11 + y) : x < 200 ? ((x / 16) * 37 + y) : 192 + (y % 64);
            image.at(x, y) = static_cast<int16_t>(value % 256);
        }
    return image;
}

assets::Palette6 patternedPalette() {
    assets::Palette6 palette{};
    // i * 5 modulo 64 keeps each component within six bits, 0 to 63.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>((i * 5) % 64);
    return palette;
}

TEST(UnpackScreen, DecodesWhatTheAssetCompilerEncodes) {
    assets::IndexedImage image = patternedScreen();
    // The encoder's lines are placed behind a filler header, as in a screen entry.
    std::vector<uint8_t> pixels = unpacked(codedSource(assets::encodePcxLines(image)));
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            ASSERT_EQ(pixels[320 * y + x], image.at(x, y)) << x << "," << y;
}

class ScreenFiles : public ::testing::Test {
protected:
    // directory is declared before bench, so it already exists when optionsFor reads its path;
    // swapping the two members would hand bench the path of a directory not yet constructed.
    ScreenFiles() : bench(optionsFor(directory)) {}
    static SimulationOptions optionsFor(const TempDirectory& directory) {
        SimulationOptions options;
        options.directory = directory.path();
        return options;
    }
    // QIL1S.DAT with entry n made by the asset compiler and every other byte zero.
    void writeScreensFile(uint8_t n, const std::vector<uint8_t>& entry) {
        // The file has a fixed length; only entry n holds data, and every other byte is zero.
        std::vector<uint8_t> file(433698, 0);
        std::copy(entry.begin(), entry.end(), file.begin() + ScreenEntries[n - 1].offset);
        directory.writeFile(ScreensFileName, file);
    }
    TempDirectory directory;
    Bench bench;
};

TEST_F(ScreenFiles, LoadScreenUnpacksTheEntryAndConvertsItsPalette) {
    const uint8_t n = 11;
    writeScreensFile(n, assets::encodePcx(patternedScreen(), patternedPalette(), ScreenEntries[n - 1].size, "test"));
    Block picture = allocateOrStop(bench.program, BackgroundPictureSize);
    const uint32_t freeWithPicture = bench.program.memory.freeBytes();
    loadScreen(bench.program, n, picture);
    // loadScreen frees the packed entry it read, so free memory matches the amount before the
    // call.
    EXPECT_EQ(bench.program.memory.freeBytes(), freeWithPicture) << "the packed entry is freed";
    // The picture header holds 319 and 199, width and height minus one, followed by 320 pixel
    // bytes a row from byte 4.
    EXPECT_EQ(picture.bytes()[0] | picture.bytes()[1] << 8, 319);
    EXPECT_EQ(picture.bytes()[2] | picture.bytes()[3] << 8, 199);
    assets::IndexedImage image = patternedScreen();
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(picture.bytes()[4 + 320 * y + x], image.at(x, y));
    assets::Palette6 palette = patternedPalette();
    // The palette comes back as the same six-bit values it was encoded with.
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), bench.program.screenPalette.begin()));
}

TEST_F(ScreenFiles, PaletteComponentsLoseTheirLowTwoBits) {
    const uint8_t n = 2;
    std::vector<uint8_t> entry(ScreenEntries[n - 1].size, 0);
    // The palette is the entry's last 768 bytes; the rest of the entry is zero.
    std::size_t palette = entry.size() - 768;
    entry[palette] = 255;
    entry[palette + 1] = 3;
    entry[palette + 2] = 4;
    entry[palette + 767] = 128;
    writeScreensFile(n, entry);
    Block picture = allocateOrStop(bench.program, BackgroundPictureSize);
    loadScreen(bench.program, n, picture);
    // Each component is shifted down by two bits: 255 gives 63, 3 gives 0, 4 gives 1 and 128 gives
    // 32.
    EXPECT_EQ(bench.program.screenPalette[0], 63);
    EXPECT_EQ(bench.program.screenPalette[1], 0);
    EXPECT_EQ(bench.program.screenPalette[2], 1);
    EXPECT_EQ(bench.program.screenPalette[767], 32);
}

TEST_F(ScreenFiles, AShortScreensFileStopsTheProgramWithAnInputOutputError) {
    // A 1000-byte file ends before entry 11.
    directory.writeFile(ScreensFileName, std::vector<uint8_t>(1000, 0));
    Block picture = allocateOrStop(bench.program, BackgroundPictureSize);
    try {
        loadScreen(bench.program, 11, picture);
        FAIL() << "the program went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, ErrorExitCode);
    }
    // The error printed on the console names the file.
    EXPECT_NE(bench.machine.consoleOutput().find(ScreensFileName), std::string::npos);
}

TEST_F(ScreenFiles, TheScreenshotHoldsTheDisplayAndTheLoadedScreensPaletteNotTheDacs) {
    const uint8_t n = 6;
    writeScreensFile(n, assets::encodePcx(patternedScreen(), patternedPalette(), ScreenEntries[n - 1].size, "test"));
    // An older SCREEN.VGA is already in the directory, so the save has to replace it.
    directory.writeFile("SCREEN.VGA", std::string("an older screenshot"));
    enterGraphicsMode(bench.program);
    Block picture = allocateOrStop(bench.program, BackgroundPictureSize);
    loadScreen(bench.program, n, picture);
    putPicture(0, 0, picture.bytes(), displaySurface(bench.program));
    Palette gamePalette;
    gamePalette.fill(21);
    // The DAC is set to all 21s, unlike the screen's palette, so the file shows which of the two
    // was saved.
    setPalette(bench.program, gamePalette);
    const uint32_t freeBefore = bench.program.memory.freeBytes();

    saveScreenshot(bench.program);

    EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore);
    std::vector<uint8_t> shot = directory.readFile("SCREEN.VGA");
    // 64006 bytes of picture block (a 4-byte header, 64000 pixels and two spare bytes), then the
    // 768-byte palette.
    ASSERT_EQ(shot.size(), 64774u);
    EXPECT_TRUE(std::equal(shot.begin(), shot.begin() + 64006, picture.bytes().begin()))
        << "header, the pixels shown and two spare bytes";
    EXPECT_TRUE(std::equal(shot.begin() + 64006, shot.end(), bench.program.screenPalette.begin()));
    // Only SCREEN.VGA and the screens file may remain, so no temporary file is left behind.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        ++entries;
        EXPECT_TRUE(entry.path().filename() == "SCREEN.VGA" || entry.path().filename() == ScreensFileName)
            << "left behind: " << entry.path().filename();
    }
    EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace numora::testing
