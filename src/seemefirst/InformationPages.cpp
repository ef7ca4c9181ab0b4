// The fifteen information pages: the reader turns them with two buttons and leaves with a third.
#include "seemefirst/SeeMeFirst.h"

#include <array>
#include <vector>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "resources/Memory.h"
#include "resources/ResidentBlocks.h"
#include "scenes/MenuStep.h"
#include "scenes/PagesScreen.h"
#include "scenes/Pointer.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "seemefirst/PageTexts.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {


// One button of the strip along the bottom: its column span, label, the choice it makes and its
// spoken name; all three share the PageButtonTop to PageButtonBottom rows.
struct PageButton {
    int16_t x1, x2;
    std::string_view label;
    uint8_t choice;
    SpokenName name;
};
constexpr PageButton ReturnButton{120, 173, "Return", PageChoiceReturn, {"page return"}};
constexpr PageButton BackButton{190, 223, "<<<<", PageChoiceBack, {"page back"}};
constexpr PageButton AheadButton{230, 263, ">>>>", PageChoiceAhead, {"page ahead"}};
// The order in which buttons are lit, labelled and offered as choices.
constexpr std::array<PageButton, 3> PageButtons = {ReturnButton, BackButton, AheadButton};
constexpr int16_t LabelInset = 4;
// The pointer starts inside the >>>> button's column span.
constexpr int16_t PointerStartX = 250;
constexpr int16_t PointerStartY = 179;

constexpr uint8_t LabelColour = 12;
// The label of the button that leads nowhere takes the colour of the lit face, into which it fades.
constexpr uint8_t UnusableLabelColour = 17;
constexpr uint8_t VolumeLineColour = 11;
constexpr int16_t VolumeLineX1 = 60, VolumeLineY1 = 152, VolumeLineX2 = 260, VolumeLineY2 = 161;
// The page whose line in the volume-line band is recoloured.
constexpr uint8_t AboutTheSeriesPage = 2;

// The order page's two shell pictures in QIL.DAT, drawn in two colours the page sets on the display only.
constexpr const char* OrderPicturesFile = "QIL.DAT";
constexpr uint32_t OrderPicturesOffset = 103527;
constexpr uint16_t OrderPictureSize = 582;
constexpr std::array<int16_t, 2> OrderPictureXs = {48, 240};
constexpr int16_t OrderPictureY = 25;
constexpr uint8_t OrderShellColour = 252, OrderShellLight = 253;

// The two pictures are read one after another from the same file position, reusing one block, and
// drawn straight onto the display rather than the workSurface.
void showOrderPictures(Program& program) {
    setPaletteEntry(program, OrderShellColour, 53, 17, 10);
    setPaletteEntry(program, OrderShellLight, 63, 53, 21);
    CheckedFile file = CheckedFile::openForReading(program, OrderPicturesFile);
    file.seek(OrderPicturesOffset);
    Block picture = allocateOrStop(program, OrderPictureSize);
    for (int16_t x : OrderPictureXs) {
        file.read(picture.bytes());
        putPicture(x, OrderPictureY, picture.bytes(), displaySurface(program));
    }
    file.close();
}

}  // namespace

// Everything but the order pictures is painted on the workSurface and presented; the order
// pictures and the pointer then go onto the display, so the display must show no pointer when this
// is called.
void drawInformationPage(Program& program, uint8_t page) {
    setPageInkGrey(program);
    restoreBackground(program);
    Surface work = workSurface(program);
    drawText(program, PageCentreX, PageTitleY, informationPage(page).title, work, true);
    for (const DrawnLine& line : drawnLines(page, VolumeNumber, program.machine.filesKept()))
        drawSmallText(program, line.centred() ? PageCentreX : line.x, line.y, line.text, work, line.centred());
    if (page == AboutTheSeriesPage)
        recolourRect(program, PageFontInk, VolumeLineColour, VolumeLineX1, VolumeLineY1, VolumeLineX2, VolumeLineY2);

    // All faces are lit first so the labels are drawn on top of them.
    for (const PageButton& button : PageButtons) lightPageButton(program, button.x1, button.x2);
    for (const PageButton& button : PageButtons)
        drawSmallText(program, button.x1 + LabelInset, PageButtonLabelY, button.label, work, false);
    // Labels are drawn in page ink, then that ink is turned to LabelColour across the whole button
    // strip.
    recolourRect(program, PageFontInk, LabelColour, ReturnButton.x1, PageButtonTop, AheadButton.x2, PageButtonBottom);
    // On the first page the <<<< label is dimmed; the button stays offered, and step simply does
    // not turn.
    if (page == 1)
        recolourRect(program, LabelColour, UnusableLabelColour, BackButton.x1 + LabelInset, PageButtonTop,
                     BackButton.x2, PageButtonBottom);
    // On the last page the >>>> label is dimmed in the same way.
    if (page == informationPageCount)
        recolourRect(program, LabelColour, UnusableLabelColour, AheadButton.x1 + LabelInset, PageButtonTop,
                     AheadButton.x2, PageButtonBottom);
    presentFrame(program);

    if (page == informationPageCount) showOrderPictures(program);
    drawPointerAtMouse(program);
}

std::vector<Choice> pageButtonChoices() {
    std::vector<Choice> buttons;
    for (const PageButton& button : PageButtons)
        buttons.push_back(menuChoice(button.x1, PageButtonTop, button.x2, PageButtonBottom, button.choice, button.name));
    return buttons;
}

// Clears choice, then reads at most one input: a waiting key is taken before a click, Esc means
// Return, and any other key goes to takeChoiceKey with its scan code when it is extended.
void pageButtonsStep(Program& program, const Palette& palette, uint8_t& choice) {
    stepScanning(program);
    pollMouseClick(program);
    choice = ChoiceNone;
    if (program.mouse.clicked || keyWaiting(program)) {
        // A key that chose presses the button by itself, a moment later: that press is not waited out.
        bool keyChose = false;
        if (keyWaiting(program)) {
            const uint8_t key = readKey(program);
            const uint8_t scanCode = key == KeyExtended ? readKey(program) : 0;
            if (key == KeyEsc) choice = PageChoiceReturn;
            else keyChose = takeChoiceKey(program, key, scanCode) == ChoiceKey::Chose;
        } else if (const Choice* hit = choiceAt(program, program.mouse.x, program.mouse.y)) {
            choice = hit->choice;
        }
        if (!keyChose) waitMouseRelease(program);
        // Cleared so the same click is not seen again on the next pass.
        program.mouse.clicked = false;
    }
    if (program.mouse.x != program.drawnPointerX || program.mouse.y != program.drawnPointerY) {
        // Clicks are polled on both sides of the pointer redraw as well as at the top.
        pollMouseClick(program);
        movePointerToMouse(program);
        pollMouseClick(program);
    }
    showHighlightUnderPointer(program, palette);
}

namespace {

class InformationPages final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override {
        // The first page is announced by runScene; each later turn is announced from step.
        return {.name = "info", .number = FirstPage, .screen = PagesScreen, .inGamePalette = true};
    }

    void build() override {
        // The mouse is held inside the button strip.
        setMouseWindow(program, ReturnButton.x1, PageButtonTop, AheadButton.x2, PageButtonBottom);
        setMousePosition(program, PointerStartX, PointerStartY);
        drawInformationPage(program, page_);
    }
    // The page is on the display already; only its colours come up.
    void show() override { fadeIn(program, palette(), FadeSteps, FadeDelayMs); }
    // A click left over from before the scene cannot choose a button.
    void begin() override { program.mouse.clicked = false; }
    std::vector<Choice> choices() const override { return pageButtonChoices(); }

    uint8_t step() override {
        uint8_t choice = ChoiceNone;
        pageButtonsStep(program, palette(), choice);
        // ChoiceNone keeps the poll going, and Return ends the scene.
        if (choice != PageChoiceBack && choice != PageChoiceAhead) return choice;
        // A turn only happens between page 1 and the last page; at an edge there is no tick, but
        // the page is still redrawn and announced again.
        bool turns = choice == PageChoiceBack ? page_ > FirstPage : page_ < informationPageCount;
        if (turns) {
            page_ = static_cast<uint8_t>(choice == PageChoiceBack ? page_ - 1 : page_ + 1);
            playEffect(program, EffectTick);
        }
        // The highlight comes off the display before the page is drawn over it.
        hideHighlightOnDisplay(program);
        drawInformationPage(program, page_);
        program.machine.sceneEntered("info", page_);
        return ChoiceNone;
    }

    // The tick is heard on leaving as well as on each turn.
    void end(uint8_t) override { playEffect(program, EffectTick); }

private:
    static constexpr uint8_t FirstPage = 1;
    uint8_t page_ = FirstPage;
};

}  // namespace

void runInformationPages(Program& program) {
    InformationPages pages(program);
    runScene(pages);
}

}  // namespace numora
