#include "previews/Previews.h"

#include <array>
#include <span>
#include <string_view>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "previews/Volume2Sample.h"
#include "previews/Volume3Sample.h"
#include "resources/CheckedFile.h"
#include "resources/Memory.h"
#include "program/Program.h"

namespace numora {

namespace {

// A line of a page: drawn straight onto the display, centred on x or starting at x.
struct PageText {
    int16_t x;
    int16_t y;
    bool centred;
    std::string_view text;
};

constexpr uint8_t PageWaitSeconds = 30;
constexpr uint8_t SampleIdleSeconds = 20;

constexpr uint8_t Volume2Screen = 15;
constexpr uint8_t Volume3Screen = 16;
constexpr uint8_t ClosingScreen = 17;

constexpr uint8_t SeriesOutline = 74;
constexpr uint8_t SeriesInnerOutline = 73;
constexpr uint8_t SeriesFill = 72;
constexpr uint8_t ClosingClearColour = 73;
constexpr uint8_t OrderOutline = 77;

constexpr int16_t Centre = 160;

constexpr std::array<PageText, 8> SeriesPage = {{
    {160, 40, true, "The Brinwick Series consists of 3 volumes:"},
    {50, 60, false, "Volume 1: Numora"},
    {50, 70, false, "Volume 2: Letrisa"},
    {50, 80, false, "Volume 3: Vellamo"},
    {160, 100, true, "You can order the complete 3-volume trilogy"},
    {160, 110, true, "directly from Quillfeather."},
    {160, 130, true, "Let's take a sneak peek at a few of"},
    {160, 140, true, "the learning games you will receive..."},
}};

constexpr std::array<PageText, 5> Volume2Page = {{
    {160, 112, true, "Undersea adventures starring the Alphabet!"},
    {160, 126, true, "Learn beginning and ending sounds with"},
    {160, 136, true, "a little help from a friendly whale!"},
    {160, 150, true, "Catch fish and learn about letters!"},
    {160, 160, true, "Paint whales, sharks, swordfish and more!"},
}};

constexpr std::array<PageText, 5> Volume3Page = {{
    {160, 112, true, "Discover the uncharted Vellamo!"},
    {160, 126, true, "You'll be taught blends and digraphs"},
    {160, 136, true, "with lagoon monkeys as teachers!"},
    {160, 150, true, "Meet pirates and build sandcastles as you"},
    {160, 160, true, "learn about contractions and compound words!"},
}};
constexpr PageText VolumePageLastLine = {160, 174, true, "Five new adventures in all!"};

constexpr std::array<PageText, 7> ClosingPage = {{
    {236, 20, true, "There's more!"},
    {236, 40, true, "Each fun-filled"},
    {236, 50, true, "adventure contains"},
    {236, 60, true, "five games!"},
    {76, 130, true, "That means hours"},
    {76, 140, true, "of entertainment and"},
    {76, 150, true, "valuable learning"},
}};
constexpr PageText ClosingPageLastLine = {76, 160, true, "experiences!"};

constexpr int16_t OrderTitleY = 24;
constexpr std::string_view OrderTitle = "Want More?";
// The publisher's two order lines; the numbers are of the range kept free for examples.
constexpr std::array<PageText, 8> OrderPage = {{
    {160, 70, true, "You can order the complete 3 volume"},
    {160, 80, true, "series directly from Quillfeather"},
    {160, 90, true, "for only $29.95 + $3 S/H"},
    {160, 108, true, "Just call one of these numbers:"},
    {72, 126, false, "1-800-555-0142 (toll-free)"},
    {92, 136, false, "(orders only, 24-hour)"},
    {72, 154, false, "1-503-555-0187"},
    {92, 164, false, "(orders and information)"},
}};

// The order page's two pictures in QIL.DAT, drawn in colours 252 and 253, which the page sets.
constexpr const char* OrderPicturesFileName = "QIL.DAT";
constexpr uint32_t OrderPicturesOffset = 103527;
constexpr uint16_t OrderPictureSize = 582;
constexpr std::array<int16_t, 2> OrderPictureX = {48, 240};
constexpr int16_t OrderPictureY = 25;
struct PaletteEntry {
    uint8_t index, red, green, blue;
};
constexpr std::array<PaletteEntry, 2> OrderColours = {{{252, 53, 17, 10}, {253, 63, 53, 21}}};

void drawPageTexts(Program& program, std::span<const PageText> lines) {
    for (const PageText& line : lines) drawSmallText(program, line.x, line.y, line.text, displaySurface(program), line.centred);
}

void showPreviewScreen(Program& program, uint8_t n) {
    blackPalette(program);
    Block picture = allocateOrStop(program, BackgroundPictureSize);
    loadScreen(program, n, picture);
    putPicture(0, 0, picture.bytes(), displaySurface(program));
    picture.free();
}

void closePreviewPage(Program& program, const PageText& lastLine, uint8_t clearColour) {
    drawPageTexts(program, std::span(&lastLine, 1));
    fadeIn(program, program.screenPalette, FadeSteps, FadeDelayMs);
    waitForInputOrTimeout(program, PageWaitSeconds);
    fadeOut(program, program.screenPalette, FadeSteps, FadeDelayMs);
    blackPalette(program);
    drawBox(program, 0, 0, ScreenWidth - 1, ScreenHeight - 1, clearColour, true);
}

void showSeriesPage(Program& program) {
    drawBox(program, 0, 0, 319, 199, SeriesOutline, false);
    drawBox(program, 1, 1, 318, 198, SeriesInnerOutline, false);
    drawBox(program, 2, 2, 317, 197, SeriesFill, true);
    drawPageTexts(program, SeriesPage);
    fadeIn(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
    waitForInputOrTimeout(program, PageWaitSeconds);
    fadeOut(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
}

void showVolumePage(Program& program, uint8_t screen, std::span<const PageText> lines) {
    showPreviewScreen(program, screen);
    drawPageTexts(program, lines);
    closePreviewPage(program, VolumePageLastLine, 0);
}

void runSample(Program& program, void (*sample)(Program&)) {
    program.idle.limit = SampleIdleSeconds;
    resetIdleTimer(program);
    sample(program);
}

void showOrderPage(Program& program) {
    drawBox(program, 0, 0, 319, 199, OrderOutline, false);
    drawText(program, Centre, OrderTitleY, OrderTitle, displaySurface(program), true);
    drawPageTexts(program, OrderPage);
    for (const PaletteEntry& entry : OrderColours) {
        program.screenPalette[3 * entry.index] = entry.red;
        program.screenPalette[3 * entry.index + 1] = entry.green;
        program.screenPalette[3 * entry.index + 2] = entry.blue;
    }
    CheckedFile file = CheckedFile::openForReading(program, OrderPicturesFileName);
    file.seek(OrderPicturesOffset);
    Block picture = allocateOrStop(program, OrderPictureSize);
    for (int16_t x : OrderPictureX) {
        file.read(picture.bytes());
        putPicture(x, OrderPictureY, picture.bytes(), displaySurface(program));
    }
    file.close();
    picture.free();
    fadeIn(program, program.screenPalette, FadeSteps, FadeDelayMs);
    waitForInputOrTimeout(program, PageWaitSeconds);
    fadeOut(program, program.screenPalette, FadeSteps, FadeDelayMs);
}

}  // namespace

void runPreviews(Program& program) {
    program.presentation.previewMode = true;
    program.presentation.demoMode = true;
    program.machine.sceneEntered("previews");
    blackPalette(program);
    showSeriesPage(program);
    showVolumePage(program, Volume2Screen, Volume2Page);
    runSample(program, runVolume2Preview);
    showVolumePage(program, Volume3Screen, Volume3Page);
    runSample(program, runVolume3Preview);
    showPreviewScreen(program, ClosingScreen);
    drawPageTexts(program, ClosingPage);
    // The closing page leaves the screen filled with the order page's background under a black palette.
    closePreviewPage(program, ClosingPageLastLine, ClosingClearColour);
    showOrderPage(program);
    program.presentation.previewMode = false;
    program.presentation.demoMode = false;
    program.nextAction = ChoiceSeeMeFirst;
}

}  // namespace numora
