// Text in the two fonts: the advance rules, measuring, centring, glyphs a font lacks or that point
// outside its block, and numbers as text.
#include <gtest/gtest.h>

#include "Formats.h"
#include "GraphicsTestImages.h"
#include "SimulatorFixture.h"
#include "graphics/Text.h"

namespace numora::testing {
namespace {

// 'A': width − 1 = 6, a run of colour 1 across its top row. 'B': width − 1 = 2, colour 2.
std::vector<uint8_t> testFont() {
    // 'A' and 'B' have different colours, so glyphStarts can tell the two glyphs apart when they
    // touch.
    return makeFont({{'A', makeSprite(6, 0, {{0, 0, {1, 1, 1, 1, 1, 1, 1}}})},
                     {'B', makeSprite(2, 0, {{0, 0, {2, 2, 2}}})}});
}

// Where the run of each glyph starts on row y, left to right.
std::vector<int> glyphStarts(const GuardedSurface& canvas, int y) {
    std::vector<int> starts;
    uint8_t previous = 0;
    for (int x = 0; x < ScreenWidth; ++x) {
        uint8_t now = canvas.at(x, y);
        // A start is any nonzero colour that differs from the column before it. Two touching
        // glyphs of the same colour would be read as one.
        if (now != 0 && now != previous) starts.push_back(x);
        previous = now;
    }
    return starts;
}

TEST(FontAdvance, PresentAndMissingGlyphsAdvanceByTheFontsOwnRule) {
    const std::vector<uint8_t> font = testFont();
    struct Case {
        std::string text;
        uint16_t large;
        uint16_t small;
    };
    // A present glyph advances by its width in the large rule (A gives 6 + 1 = 7) and by width − 1
    // in the small rule (A gives 6). A missing glyph such as the space advances 8 large and 5
    // small.
    for (const Case& c : std::vector<Case>{{"A", 7, 6},
                                           {"B", 3, 2},
                                           {" ", 8, 5},
                                           {"   ", 24, 15},
                                           {"AB A", 7 + 3 + 8 + 7, 6 + 2 + 5 + 6},
                                           {"", 0, 0}}) {
        EXPECT_EQ(fontTextWidth(font, LargeFontAdvance, c.text), c.large) << '"' << c.text << '"';
        EXPECT_EQ(fontTextWidth(font, SmallFontAdvance, c.text), c.small) << '"' << c.text << '"';
    }
}

TEST(DrawFontText, GlyphsFollowOneAnotherByTheirAdvances) {
    const std::vector<uint8_t> font = testFont();
    GuardedSurface large, small;
    drawFontText(font, LargeFontAdvance, 10, 5, "AB A", large.surface(), false);
    drawFontText(font, SmallFontAdvance, 10, 5, "AB A", small.surface(), false);
    // Large: A at 10 advances 7 to B at 17, B advances 3, and the space advances 8 to A at 28.
    // Small: advances of 6, 2 and 5 give 10, 16 and 23, so A's last column is overdrawn by B.
    EXPECT_EQ(glyphStarts(large, 5), (std::vector<int>{10, 17, 28}));
    EXPECT_EQ(glyphStarts(small, 5), (std::vector<int>{10, 16, 23}));
    // The space draws nothing, so only the pixels of the two A glyphs and the B glyph change.
    EXPECT_EQ(large.changedPixels(), 7u + 3 + 7);
}

TEST(DrawFontText, CentringHalvesTheWidthAndAMissingGlyphDrawsNothing) {
    // One glyph of width 101: centred at 160 it starts at 110.
    const std::vector<uint8_t> font = makeFont({{'W', makeSprite(100, 0, {{0, 0, std::vector<uint8_t>(101, 3)}})}});
    GuardedSurface canvas;
    drawFontText(font, LargeFontAdvance, 160, 0, "W", canvas.surface(), true);
    EXPECT_EQ(glyphStarts(canvas, 0), std::vector<int>{110});
    GuardedSurface spaces;
    drawFontText(font, LargeFontAdvance, 160, 0, "  W  ", spaces.surface(), true);
    // "  W  " measures 8 + 8 + 101 + 8 + 8 = 133. Half of that is 66, so the text starts at 160 −
    // 66 = 94, and two spaces later W lands at 110.
    EXPECT_EQ(glyphStarts(spaces, 0), std::vector<int>{110}) << "16 of spaces on either side";
    GuardedSurface nothing;
    drawFontText(font, SmallFontAdvance, 160, 0, "   ", nothing.surface(), true);
    EXPECT_EQ(nothing.changedPixels(), 0u);
}

TEST(DrawFontText, AGlyphOffsetOutsideTheBlockCountsAsAMissingGlyph) {
    std::vector<uint8_t> font = testFont();
    // Each character has a two-byte entry at 2 × code, low byte first, giving its glyph's offset.
    // An offset of 0xFFFF, or one equal to the block size, points outside the block.
    font[2 * 'C'] = 0xFF;  // 'C' points far past the block's end
    font[2 * 'C' + 1] = 0xFF;
    font[2 * 'D'] = static_cast<uint8_t>(font.size() & 0xFF);  // 'D' points just past it
    font[2 * 'D' + 1] = static_cast<uint8_t>(font.size() >> 8);
    // Both glyphs count as missing, so "CD" measures 8 + 8 large and 5 + 5 small.
    EXPECT_EQ(fontTextWidth(font, LargeFontAdvance, "CD"), 16);
    EXPECT_EQ(fontTextWidth(font, SmallFontAdvance, "CD"), 10);
    GuardedSurface canvas;
    drawFontText(font, LargeFontAdvance, 0, 0, "CDA", canvas.surface(), false);
    EXPECT_EQ(glyphStarts(canvas, 0), std::vector<int>{16});
    // A block too short to hold the whole glyph table has no glyphs past its end.
    const std::vector<uint8_t> stub(font.begin(), font.begin() + 2 * 'A' + 1);
    // The stub ends after only the low byte of 'A''s entry, so 'A' is missing and advances 8.
    EXPECT_EQ(fontTextWidth(stub, LargeFontAdvance, "A"), 8);
}

TEST(DrawFontText, TextRunningOffTheSurfaceIsDropped) {
    const std::vector<uint8_t> font = testFont();
    // The positions are: near the bottom-right corner, off the left edge, near the int16_t
    // maximum, and one row above the surface. A string of 255 glyphs is long enough to run off
    // every edge.
    for (auto [x, y] : std::vector<std::pair<int16_t, int16_t>>{{300, 199}, {-20, 0}, {32760, 100}, {0, -1}}) {
        GuardedSurface canvas;
        drawFontText(font, LargeFontAdvance, x, y, std::string(255, 'A'), canvas.surface(), true);
        EXPECT_TRUE(canvas.guardsIntact()) << x << ", " << y;
    }
}

TEST(ProgramFonts, TheLargeAndSmallRoutinesUseTheirOwnFontsAndRules) {
    Bench bench;
    const std::vector<uint8_t> large = testFont();
    const std::vector<uint8_t> small = makeFont({{'A', makeSprite(3, 0, {{0, 0, {5, 5, 5, 5}}})}});
    bench.program.resident.largeFont = Block(bench.program.memory, static_cast<uint32_t>(large.size()));
    std::copy(large.begin(), large.end(), bench.program.resident.largeFont.data());
    bench.program.resident.smallFont = Block(bench.program.memory, static_cast<uint32_t>(small.size()));
    std::copy(small.begin(), small.end(), bench.program.resident.smallFont.data());

    // textWidth uses the large font and rule: A 7 + B 3. smallTextWidth uses the small font, which
    // has no B: A 3 + missing 5.
    EXPECT_EQ(textWidth(bench.program, "AB"), 10);
    EXPECT_EQ(smallTextWidth(bench.program, "AB"), 3 + 5);
    Surface display = bench.machine.graphicsMemory();
    drawText(bench.program, 0, 0, "A", display, false);
    drawSmallText(bench.program, 0, 1, "A", display, false);
    // The large A is 7 pixels wide, so its last pixel is at 6. The small A is 4 wide and drawn on
    // row 1, so its last pixel is at offset 320 + 3.
    EXPECT_EQ(display[6], 1);
    EXPECT_EQ(display[320 + 3], 5);
}

TEST(FontBlockEncoder, TextInACompiledFontAdvancesByTheGlyphsImageWidths) {
    assets::IndexedImage wide(5, 3, 4), narrow(2, 3, 6);
    narrow.at(1, 0) = assets::IndexedImage::Transparent;  // a hole does not change the glyph's width
    const assets::Bytes font = assets::encodeFontBlock({{'W', wide}, {'i', narrow}}, "font");
    // The glyph widths come from the images: W is 5 and i is 2 (large), or 4 and 1 (small). The
    // space is missing, so it advances 8 or 5.
    EXPECT_EQ(fontTextWidth(font, LargeFontAdvance, "Wi W"), 5 + 2 + 8 + 5);
    EXPECT_EQ(fontTextWidth(font, SmallFontAdvance, "Wi W"), 4 + 1 + 5 + 4);
    GuardedSurface canvas;
    drawFontText(font, LargeFontAdvance, 10, 20, "Wi W", canvas.surface(), false);
    // W covers 10..14 and i covers 15..16. The space takes the next A to 10 + 5 + 2 + 8 = 25.
    // Column 16 of row 20 is missing from the list because of the hole.
    EXPECT_EQ(canvas.changedColumns(20), (std::vector<int>{10, 11, 12, 13, 14, 15, 25, 26, 27, 28, 29}));
    EXPECT_EQ(canvas.at(16, 20), 0) << "the hole";
    EXPECT_EQ(canvas.at(16, 21), 6);
}

TEST(IntegerToText, DecimalWithoutLeadingBlanksOrZeros) {
    for (auto [n, text] : std::vector<std::pair<int16_t, std::string>>{
             {0, "0"}, {12, "12"}, {-3, "-3"}, {32767, "32767"}, {-32768, "-32768"}, {100, "100"}}) {
        EXPECT_EQ(integerToText(n), text);
    }
}

}  // namespace
}  // namespace numora::testing
