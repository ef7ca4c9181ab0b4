/*
 * Shows one of the preview pages as a scene. Pages maps each PreviewPageId to a layout: an
 * optional screen under the text, the palette choice, the lines of text, an optional function that
 * draws the page, and an optional colour to clear to afterwards. showPreviewPage finds the layout
 * and runs a PreviewPage scene. In that scene, build draws the decoration and then the text, and
 * step waits for a touch, a key or the idle limit. After the scene, layouts with a clear colour
 * black the palette and fill the display.
 */
#include "previews/PreviewPage.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Waits.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "resources/Memory.h"
#include "scenes/OrderNumbers.h"
#include "scenes/Scene.h"

namespace numora {

namespace {

// Passed as the idle limit of the touch wait in step.
constexpr uint8_t PageWaitSeconds = 30;

// A line of a page: centred on x or starting at x, in the small font unless it is the large one.
struct PageText {
    // The centre of the line when centred is set, otherwise its left edge.
    int16_t x;
    int16_t y;
    bool centred;
    std::string_view text;
    // Large lines use drawText, others use drawSmallText.
    bool large = false;
};

// Centred lines sit at x 160, the middle of the 320-pixel-wide screen that drawSeriesFrame
// outlines.
constexpr std::array<PageText, 8> SeriesLines = {{
    {160, 40, true, "The Brinwick Series consists of 3 volumes:"},
    {50, 60, false, "Volume 1: Numora"},
    {50, 70, false, "Volume 2: Letrisa"},
    {50, 80, false, "Volume 3: Vellamo"},
    {160, 100, true, "You can order the complete 3-volume trilogy"},
    {160, 110, true, "directly from Quillfeather."},
    {160, 130, true, "Let's take a sneak peek at a few of"},
    {160, 140, true, "the learning games you will receive..."},
}};

// Uses the same y positions as Volume3Lines, so both volume pages are laid out alike over their
// screens.
constexpr std::array<PageText, 6> Volume2Lines = {{
    {160, 112, true, "Undersea adventures starring the Alphabet!"},
    {160, 126, true, "Learn beginning and ending sounds with"},
    {160, 136, true, "a little help from a friendly whale!"},
    {160, 150, true, "Catch fish and learn about letters!"},
    {160, 160, true, "Paint whales, sharks, swordfish and more!"},
    {160, 174, true, "Five new adventures in all!"},
}};

constexpr std::array<PageText, 6> Volume3Lines = {{
    {160, 112, true, "Discover the uncharted Vellamo!"},
    {160, 126, true, "You'll be taught blends and digraphs"},
    {160, 136, true, "with lagoon monkeys as teachers!"},
    {160, 150, true, "Meet pirates and build sandcastles as you"},
    {160, 160, true, "learn about contractions and compound words!"},
    {160, 174, true, "Five new adventures in all!"},
}};

// Two columns of centred lines, around x 236 near the top and x 76 lower down.
constexpr std::array<PageText, 8> ClosingLines = {{
    {236, 20, true, "There's more!"},
    {236, 40, true, "Each fun-filled"},
    {236, 50, true, "adventure contains"},
    {236, 60, true, "five games!"},
    {76, 130, true, "That means hours"},
    {76, 140, true, "of entertainment and"},
    {76, 150, true, "valuable learning"},
    {76, 160, true, "experiences!"},
}};

// Only the heading is large. The phone lines start at x 72, and each note under them is indented
// to x 92.
constexpr std::array<PageText, 9> OrderLines = {{
    {160, 24, true, "Want More?", true},
    {160, 70, true, "You can order the complete 3 volume"},
    {160, 80, true, "series directly from Quillfeather"},
    {160, 90, true, "for only $29.95 + $3 S/H"},
    {160, 108, true, "Just call one of these numbers:"},
    {72, 126, false, TollFreeOrderLine},
    {92, 136, false, "(orders only, 24-hour)"},
    {72, 154, false, OrdersAndInformationLine},
    {92, 164, false, "(orders and information)"},
}};

// The series page's frame: an outline of 74, one of 73 inside it, then a fill of 72.
void drawSeriesFrame(Program& program) {
    // Each box is one pixel inside the one before it, so the fill drawn last stops inside both
    // outlines.
    drawBox(program, 0, 0, 319, 199, 74, false);
    drawBox(program, 1, 1, 318, 198, 73, false);
    drawBox(program, 2, 2, 317, 197, 72, true);
}

// The order page is drawn onto the closing page's colour-73 screen, in the closing page's palette
// with two entries of its own, in which its two pictures from QIL.DAT are drawn.
constexpr uint32_t OrderPicturesOffset = 103527;
// Size in bytes of one picture. The two pictures lie one after the other from OrderPicturesOffset,
// and a single read for each picture moves the file forward to the next one.
constexpr uint16_t OrderPictureSize = 582;
constexpr std::array<int16_t, 2> OrderPictureX = {48, 240};
constexpr int16_t OrderPictureY = 25;
struct PaletteEntry {
    uint8_t index;
    std::array<uint8_t, 3> colour;
};
constexpr std::array<PaletteEntry, 2> OrderColours = {{{252, {53, 17, 10}}, {253, {63, 53, 21}}}};

void drawOrderDecorations(Program& program) {
    drawBox(program, 0, 0, 319, 199, 77, false);
    for (const PaletteEntry& entry : OrderColours)
        std::copy(entry.colour.begin(), entry.colour.end(), program.screenPalette.begin() + 3 * entry.index);
    CheckedFile file = CheckedFile::openForReading(program, "QIL.DAT");
    file.seek(OrderPicturesOffset);
    // One block is reused for both pictures, and each read fills it again.
    Block picture = allocateOrStop(program, OrderPictureSize);
    for (int16_t x : OrderPictureX) {
        file.read(picture.bytes());
        putPicture(x, OrderPictureY, picture.bytes(), displaySurface(program));
    }
    file.close();
    picture.free();
}

struct PageLayout {
    PreviewPageId id;
    std::optional<uint8_t> screen;  // under the texts; none: the page draws itself
    bool inGamePalette;
    std::span<const PageText> lines;
    // Called before the text is drawn, so the text lies on top of whatever it draws.
    void (*decorate)(Program&);
    std::optional<uint8_t> clearColour;  // what the display is filled with after the page
};

// The Series and Order pages have no screen and draw themselves. Only the Closing page clears to
// 73, which is the screen the Order page is drawn on; Series and Order leave the display as they
// drew it.
const std::array<PageLayout, 5> Pages = {{
    {PreviewPageId::Series, std::nullopt, true, SeriesLines, drawSeriesFrame, std::nullopt},
    {PreviewPageId::Volume2, 15, false, Volume2Lines, nullptr, 0},
    {PreviewPageId::Volume3, 16, false, Volume3Lines, nullptr, 0},
    {PreviewPageId::Closing, 17, false, ClosingLines, nullptr, 73},
    {PreviewPageId::Order, std::nullopt, false, OrderLines, drawOrderDecorations, std::nullopt},
}};

class PreviewPage final : public Scene {
public:
    PreviewPage(Program& program, const PageLayout& layout) : Scene(program), layout_(layout) {}

    Setup setup() const override {
        return {.name = "previews",
                .number = static_cast<int>(layout_.id),
                .screen = layout_.screen,
                .surfaces = Surfaces::ScreenOnly,
                .inGamePalette = layout_.inGamePalette};
    }

    void build() override {
        if (layout_.decorate) layout_.decorate(program);
        for (const PageText& line : layout_.lines) {
            if (line.large) drawText(program, line.x, line.y, line.text, displaySurface(program), line.centred);
            else drawSmallText(program, line.x, line.y, line.text, displaySurface(program), line.centred);
        }
    }

    // A button held or a key typed as the page comes on does not end it.
    uint8_t step() override {
        // The page ends on a touch or key, or after PageWaitSeconds without input.
        return waitForTouchStep({.idleLimit = PageWaitSeconds,
                                 .start = TouchWait::Start::ReleaseThenDropKeys,
                                 .end = TouchWait::End::ReleaseThenDropKeys});
    }

private:
    // Refers into the static Pages table, which outlives the scene.
    const PageLayout& layout_;
};

}  // namespace

void showPreviewPage(Program& program, PreviewPageId page) {
    // The result of find_if is dereferenced without checking for end, so page must be one of the
    // ids listed in Pages.
    const PageLayout& layout =
        *std::find_if(Pages.begin(), Pages.end(), [page](const PageLayout& p) { return p.id == page; });
    PreviewPage scene(program, layout);
    runScene(scene);
    if (!layout.clearColour) return;
    blackPalette(program);
    // The fill covers the whole screen in the layout's colour, drawn after the palette is blacked.
    drawBox(program, 0, 0, ScreenWidth - 1, ScreenHeight - 1, *layout.clearColour, true);
}

}  // namespace numora
