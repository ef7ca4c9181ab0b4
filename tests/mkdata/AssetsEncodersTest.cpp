// The asset compiler's encoders against the program's own decoders: a Sprite drawn by drawSprite,
// a screen unpacked by unpackScreen and a font read through its glyph table give back the source
// image; sources that cannot be encoded stop with the asset's name.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "AssetError.h"
#include "Formats.h"
#include "Pcx.h"
#include "Sources.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"

namespace numora::assets {
namespace {

// A test pattern: holes, several runs in a row, colours 0, 192..255 and the end-mark value 255.
IndexedImage pattern(int width, int height) {
    // The two-argument constructor leaves every pixel a hole, and the loop below only fills some
    // of them.
    IndexedImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 3) % 11 > 2) image.at(x, y) = int16_t((x * 31 + y * 17) % 256);
    return image;
}

// The sizes reach the format's limits: 255 columns and 256 rows are accepted here, while 256
// columns or 257 rows are refused in the next test.
TEST(SpriteEncoder, DrawSpriteGivesBackEveryOpaquePixelAndLeavesTheHoles) {
    for (auto [width, height] : {std::pair{1, 1}, {13, 13}, {255, 4}, {40, 256}}) {
        IndexedImage image = pattern(width, height);
        // Pixel (0,0) would otherwise be a hole. Forcing it to 255 makes the encoder write a pixel
        // whose value equals the end mark, which must not end the sprite early.
        image.at(0, 0) = 255;
        Bytes sprite = encodeSprite(image, "test");
        std::array<uint8_t, 64000> surface;
        // The surface is prefilled with 7 so holes show as untouched background rather than as
        // colour 0.
        surface.fill(7);
        numora::drawSprite(0, 0, sprite, numora::Surface(surface), false);
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        EXPECT_EQ(sprite.back(), SpriteEndMark);
        // The surface is 320x200, so the 40x256 sprite is clipped here. The decodeSprite check
        // below still compares every row.
        for (int y = 0; y < std::min(height, 200); ++y)
            for (int x = 0; x < std::min(width, 320); ++x) {
                int16_t expected = image.at(x, y) == IndexedImage::Transparent ? 7 : image.at(x, y);
                ASSERT_EQ(surface[320 * y + x], expected) << "at " << x << "," << y;
            }
        // The strict decoder must report no fault, consume every byte, and return the same pixels
        // with the holes included.
        Decoded decoded = decodeSprite(sprite);
        EXPECT_EQ(decoded.fault, "");
        EXPECT_EQ(decoded.used, sprite.size());
        EXPECT_EQ(decoded.image.pixels, image.pixels);
    }
}

TEST(SpriteEncoder, RefusesWhatTheFormatCannotHoldNamingTheAsset) {
    // The 4x4 image has no fill value, so every pixel is a hole, like the pattern's unset pixels.
    for (IndexedImage image : {IndexedImage(256, 1, 3), IndexedImage(1, 257, 3), IndexedImage(4, 4)}) {
        try {
            encodeSprite(image, "shell/too-big.svg");
            // This line runs only if the encoder returned instead of throwing.
            FAIL() << "accepted " << image.width << "x" << image.height;
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find("shell/too-big.svg"), std::string::npos) << error.what();
        }
    }
}

TEST(PictureEncoder, PutPictureGivesBackTheRectangle) {
    IndexedImage image = pattern(30, 20);
    Bytes picture = encodePicture(image, "test");
    // 30 x 20 gives 600 pixel bytes, plus four more bytes, for 604 in all. No pixel is skipped.
    ASSERT_EQ(picture.size(), 4u + 30 * 20);
    // The expected values below use max(0, pixel). A picture has no holes, so a transparent pixel
    // (-1) lands as colour 0.
    std::array<uint8_t, 64000> surface{};
    // Placed at (10,5), pixel (x,y) lands at surface index 320*(y+5) + x+10.
    numora::putPicture(10, 5, picture, numora::Surface(surface));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(surface[320 * (y + 5) + x + 10], std::max<int16_t>(0, image.at(x, y)));
}

TEST(PcxEncoder, UnpackScreenGivesBackTheScreenAndTheEntryEndsWithItsPalette) {
    IndexedImage screen(320, 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            screen.at(x, y) = int16_t(y < 50 ? 200 : y < 100 ? (x / 3) % 256 : y < 150 ? 192 + (x % 64) : (x > 100) * 17);
    Palette6 palette;
    // Palette values stay in 0..63.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i % 64);
    // The entry is padded to exactly the 65000-byte budget. Its last 768 bytes hold the palette
    // scaled up, so each byte shifted right by 2 gives back the 6-bit value.
    Bytes entry = encodePcx(screen, palette, 65000, "test");
    ASSERT_EQ(entry.size(), 65000u);
    std::array<uint8_t, 64000> pixels{};
    numora::unpackScreen(entry, numora::Surface(pixels));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(pixels[320 * y + x], screen.at(x, y)) << "at " << x << "," << y;
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(entry[65000 - 768 + i] >> 2, palette[i]);
    DecodedScreen strict = decodePcx(entry);
    EXPECT_EQ(strict.fault, "");  // no run crosses a line, nothing runs into the palette
    EXPECT_EQ(strict.palette, palette);
}

TEST(PcxEncoder, AScreenOverItsBudgetStopsWithItsNameBudgetAndSize) {
    IndexedImage noisy(320, 200, 0);
    // Neighbouring pixels differ by 7, so there are no runs to pack. The 64000 pixels cannot fit a
    // 20000-byte budget.
    for (std::size_t i = 0; i < noisy.pixels.size(); ++i) noisy.pixels[i] = int16_t(i * 7 % 256);
    try {
        encodePcx(noisy, Palette6{}, 20000, "screen 11 (screens/opening.svg)");
        FAIL();
    } catch (const AssetError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("screens/opening.svg"), std::string::npos) << message;
        EXPECT_NE(message.find("budget is 20000"), std::string::npos) << message;
        // The message must state the size the encoder reached: the packed lines plus 128 plus 769
        // bytes.
        EXPECT_NE(message.find(std::to_string(encodePcxLines(noisy).size() + 128 + 769)), std::string::npos) << message;
    }
}

TEST(FontBlockEncoder, TheGlyphTableLeadsToEachGlyphAndMissingCodesAreZero) {
    // Code 255 is the last slot of the glyph table.
    std::map<uint8_t, IndexedImage> glyphs = {{'A', pattern(7, 9)}, {'b', pattern(5, 12)}, {255, pattern(3, 3)}};
    Bytes font = encodeFontBlock(glyphs, "test");
    for (int code = 0; code < 256; ++code) {
        // The font opens with one little-endian 16-bit offset per code, so code c sits at bytes 2c
        // and 2c+1.
        std::size_t offset = font[2 * code] | font[2 * code + 1] << 8;
        if (!glyphs.count(uint8_t(code))) {
            EXPECT_EQ(offset, 0u) << code;
            continue;
        }
        // Glyph data must start past the table, so an offset of 0 can mean "no glyph".
        ASSERT_GE(offset, FontTableSize);
        std::array<uint8_t, 64000> surface;
        surface.fill(1);
        // Each glyph is drawn as a sprite starting at its own offset.
        numora::drawSprite(0, 0, std::span<const uint8_t>(font).subspan(offset), numora::Surface(surface), false);
        const IndexedImage& glyph = glyphs[uint8_t(code)];
        // The glyph's first byte is its width less one. For the 7-wide 'A' that byte is 6.
        EXPECT_EQ(font[offset], glyph.width - 1);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                ASSERT_EQ(surface[320 * y + x], glyph.at(x, y) == IndexedImage::Transparent ? 1 : glyph.at(x, y));
    }
    // The decoder finds exactly the three glyphs given, not the 253 empty codes.
    EXPECT_EQ(decodeFontBlock(font).glyphs.size(), 3u);
}

class SourceFiles : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::path path = directory / name;
        std::ofstream(path) << text;
        return path;
    }
    void SetUp() override { std::filesystem::create_directories(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }
    // The process id in the name keeps runs that happen at the same time from sharing a directory.
    // TearDown removes it.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("numora-sources-" + std::to_string(::getpid()));
};

TEST_F(SourceFiles, PixelArtMapsItsLegendAndChecksThePaletteRange) {
    // The legend maps characters to indexes above "----"; "." is transparent. So ".o#" reads as
    // -1, 16, 15.
    auto art = write("tiny.txt", "# a comment\n. = transparent\n# = 15\no = 16\n----\n.o#\n#o.\n");
    SourceContext context;
    // The range is inclusive, so both 15 and 16 are allowed.
    context.range = {15, 16};
    IndexedImage image = loadImageSource(art, context, "tiny");
    ASSERT_EQ(image.width, 3);
    EXPECT_EQ(image.pixels, (std::vector<int16_t>{-1, 16, 15, 15, 16, -1}));
    // Narrowing the range to 15..15 puts 'o' (16) out of range. The error must give the name, the
    // index and the range.
    context.range = {15, 15};
    try {
        loadImageSource(art, context, "tiny (QIL.DAT offset 9)");
        FAIL();
    } catch (const AssetError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("tiny (QIL.DAT offset 9)"), std::string::npos) << message;
        EXPECT_NE(message.find("index 16"), std::string::npos) << message;
        EXPECT_NE(message.find("15-15"), std::string::npos) << message;
    }
}

TEST_F(SourceFiles, TextScreensTakeColourMarkupAndBoxCharacters) {
    // 1F is the default attribute. {4E} switches colour in the middle of the row, the blank line
    // is row 1, and the box characters sit on row 2.
    auto screen = write("t.screen", "attribute: 1F\n----\nAb{4E}C\n\n╔═\n");
    Bytes cells = compileTextScreen(screen, "t");
    // 80 x 25 cells at two bytes each (character, attribute) make 4000 bytes, so a row is 160
    // bytes.
    ASSERT_EQ(cells.size(), 4000u);
    EXPECT_EQ(cells[0], 'A');
    EXPECT_EQ(cells[1], 0x1F);
    // Cell 2 (byte 4) holds 'C', because the {4E} markup takes no cell.
    EXPECT_EQ(cells[4], 'C');
    EXPECT_EQ(cells[5], 0x4E);
    EXPECT_EQ(cells[2 * 79 + 1], 0x4E);  // the row keeps its last colour to the edge
    EXPECT_EQ(cells[2 * 80], ' ');
    // Byte 320 starts row 2. The two box characters become the single bytes 201 and 205.
    EXPECT_EQ(cells[2 * 160], 201);
    EXPECT_EQ(cells[2 * 161], 205);
    EXPECT_EQ(cells[3999], 0x1F);  // rows the source does not give keep the default
}

}  // namespace
}  // namespace numora::assets
