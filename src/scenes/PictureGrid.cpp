/*
 * Shows a paged grid of picture tiles and returns the index of the tile chosen. runPictureGrid
 * runs a PictureGrid scene. compose draws the current page onto the workSurface, pageChoices
 * offers the matching rectangles, and step turns arrow presses into a new page without leaving the
 * scene. The shared state is first_, the index of the page's first tile, always a multiple of
 * GridTilesPerPage. The page number, the tiles shown and the arrows all follow from it.
 */
#include "scenes/PictureGrid.h"

#include <algorithm>
#include <array>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "resources/ChildPictures.h"
#include "scenes/MenuStep.h"
#include "scenes/PagesScreen.h"
#include "scenes/Pointer.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "scenes/SpokenMenu.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

// Four tiles a row, two rows, between two large arrows; Return on the plank below.
constexpr int16_t TileSize = 58;    // the box round a 56-pixel picture
constexpr int16_t TileStepX = 62, TileStepY = 70;
constexpr int16_t FirstTileX = 38, FirstTileY = 26;
constexpr int16_t LabelBelowTile = 62;
constexpr int16_t TitleY = 8, NoteY = 12;
constexpr int TilesPerRow = 4;
constexpr int16_t ArrowTop = 56, ArrowBottom = 126, LeftArrowX1 = 4, LeftArrowX2 = 32, RightArrowX1 = 287,
                  RightArrowX2 = 315;
constexpr int16_t ReturnX1 = 120, ReturnX2 = 173, ReturnLabelInset = 4;

constexpr uint8_t TileFace = 73, TileEdge = 75, ArrowFace = 6, ArrowEdge = 1, LabelColour = 12;
constexpr EdgedInk LabelInk{15, 16};

constexpr uint8_t ChoiceReturn = 200, ChoicePageBack = 201, ChoicePageAhead = 202;

struct Place {
    int16_t x, y;
};

// Slot 5 is column 1, row 1: x = 38+62 = 100 and y = 26+70 = 96.
Place tilePlace(std::size_t slot) {
    return {static_cast<int16_t>(FirstTileX + TileStepX * static_cast<int16_t>(slot % TilesPerRow)),
            static_cast<int16_t>(FirstTileY + TileStepY * static_cast<int16_t>(slot / TilesPerRow))};
}

// A solid arrow pointing left or right, its tip at the middle of its side.
void drawArrow(Surface work, int16_t x1, int16_t x2, bool pointsLeft) {
    const int height = ArrowBottom - ArrowTop, middle = (ArrowTop + ArrowBottom) / 2;
    for (int y = ArrowTop; y <= ArrowBottom; ++y) {
        // The row's width grows linearly towards the middle row, 91. It spans the full 28 pixels
        // there and nothing at the top and bottom rows; at y 73 it is 28*17/35 = 13.
        const int reach = (x2 - x1) * (height / 2 - std::abs(y - middle)) / (height / 2);
        const int16_t from = static_cast<int16_t>(pointsLeft ? x2 - reach : x1);
        const int16_t to = static_cast<int16_t>(pointsLeft ? x2 : x1 + reach);
        fillRect(work, from, static_cast<int16_t>(y), to, static_cast<int16_t>(y), ArrowFace);
        // The two end pixels of each row form the outline.
        work[y * ScreenWidth + from] = ArrowEdge;
        work[y * ScreenWidth + to] = ArrowEdge;
    }
    // The flat back of the arrow, the side away from its tip, is outlined from top to bottom.
    fillRect(work, pointsLeft ? x2 : x1, ArrowTop, pointsLeft ? x2 : x1, ArrowBottom, ArrowEdge);
}

class PictureGrid final : public Scene {
public:
    PictureGrid(Program& program, const GridPage& page)
        : Scene(program), page_(page), first_(page.firstShown - page.firstShown % GridTilesPerPage) {}

    Setup setup() const override {
        return {.name = page_.sceneName, .number = pageNumber(), .screen = PagesScreen, .inGamePalette = true};
    }

    void build() override {
        setMouseWindow(program, 0, 0, 310, 190);
        compose();
    }
    // The page is on the display already; only its colours come up.
    void show() override { fadeIn(program, palette(), FadeSteps, FadeDelayMs); }
    void begin() override {
        drawPointerAtMouse(program);
        if (page_.greeting) speech_.greet(program, *page_.greeting);
    }
    std::vector<Choice> choices() const override { return pageChoices(); }

    uint8_t step() override {
        uint8_t choice = ChoiceNone;
        // Esc comes back as ChoiceReturn, the same as pressing Return.
        menuStep(program, palette(), ChoiceReturn, choice);
        speech_.step(program, choice);
        // The page changes only with the pointer, a choice or a name to say.
        if (choice == ChoiceNone && !speech_.nameDue()) restUntilSomethingChanges(program);
        // Tile and Return choices end the scene. The arrows are handled here and the scene goes
        // on.
        if (choice != ChoicePageBack && choice != ChoicePageAhead) return choice;
        playEffect(program, EffectTick);
        first_ = choice == ChoicePageBack ? first_ - GridTilesPerPage : first_ + GridTilesPerPage;
        // The old highlight and a still-held button are cleared before redrawing, so the held
        // press does not turn a second page, and the new page starts from its first choice.
        hideHighlightOnDisplay(program);
        waitMouseRelease(program);
        compose();
        drawPointerAtMouse(program);
        highlightFirstChoice(program);
        // The new page has other tiles and arrows, so its rectangles are offered afresh.
        offerChoices(program, pageChoices());
        // The machine is told of the page change as of a scene entered again, with the new page
        // number.
        program.machine.sceneEntered(page_.sceneName, pageNumber());
        return ChoiceNone;
    }

    void end(uint8_t choice) override {
        // Return and Esc leave without the click.
        if (choice != ChoiceReturn) playEffect(program, EffectClick);
        waitMouseRelease(program);
    }

    std::optional<std::size_t> tileChosen(uint8_t choice) const {
        // Tile choices are slot numbers below GridTilesPerPage, and adding first_ gives the index
        // in page.tiles. The arrows and Return use 200 and up, so they give no tile.
        if (choice >= GridTilesPerPage) return std::nullopt;
        return first_ + choice;
    }

private:
    // Counted from 1.
    int pageNumber() const { return static_cast<int>(first_ / GridTilesPerPage) + 1; }
    bool hasPageBefore() const { return first_ > 0; }
    bool hasPageAfter() const { return first_ + GridTilesPerPage < page_.tiles.size(); }
    // The last page may hold fewer tiles than GridTilesPerPage.
    std::size_t shownCount() const { return std::min(GridTilesPerPage, page_.tiles.size() - first_); }

    std::vector<Choice> pageChoices() const {
        std::vector<Choice> choices;
        // Each tile's choice value is its slot on the page, which tileChosen adds to first_.
        for (std::size_t slot = 0; slot < shownCount(); ++slot) {
            const Place at = tilePlace(slot);
            choices.push_back(menuChoice(at.x, at.y, static_cast<int16_t>(at.x + TileSize - 1),
                                         static_cast<int16_t>(at.y + TileSize - 1), static_cast<uint8_t>(slot),
                                         page_.tiles[first_ + slot].name));
        }
        if (hasPageBefore())
            choices.push_back(menuChoice(LeftArrowX1, ArrowTop, LeftArrowX2, ArrowBottom, ChoicePageBack, {"page back"}));
        if (hasPageAfter())
            choices.push_back(menuChoice(RightArrowX1, ArrowTop, RightArrowX2, ArrowBottom, ChoicePageAhead, {"page ahead"}));
        choices.push_back(menuChoice(ReturnX1, PageButtonTop, ReturnX2, PageButtonBottom, ChoiceReturn, {"page return"}));
        return choices;
    }

    void drawTile(std::size_t slot, const GridTile& tile) {
        Surface work = workSurface(program);
        const Place at = tilePlace(slot);
        const int16_t x2 = static_cast<int16_t>(at.x + TileSize - 1), y2 = static_cast<int16_t>(at.y + TileSize - 1);
        fillRect(work, at.x, at.y, x2, y2, TileEdge);
        fillRect(work, static_cast<int16_t>(at.x + 1), static_cast<int16_t>(at.y + 1), static_cast<int16_t>(x2 - 1),
                 static_cast<int16_t>(y2 - 1), TileFace);
        // A picture index past the pictures loaded falls back to the symbol, as does a tile
        // without a picture.
        const bool pictured = tile.picture && *tile.picture < childPictureCount(program);
        if (pictured) {
            drawSprite(static_cast<int16_t>(at.x + 1), static_cast<int16_t>(at.y + 1), childPicture(program, *tile.picture),
                       work, false);
        } else {
            // Without the pictures file a child's tile shows the first letter of the name.
            const std::string symbol = !tile.symbol.empty() ? tile.symbol : tile.label.substr(0, 1);
            drawText(program, static_cast<int16_t>(at.x + TileSize / 2), static_cast<int16_t>(at.y + TileSize / 2 - 8),
                     symbol, work, true);
        }
        drawEdgedSmallText(program, static_cast<int16_t>(at.x + TileSize / 2), static_cast<int16_t>(at.y + LabelBelowTile),
                           tile.label, work, true, LabelInk);
    }

    void compose() {
        setPageInkGrey(program);
        // The background is restored first so that nothing of the previous page stays.
        restoreBackground(program);
        Surface work = workSurface(program);
        // A note takes the title's place: it is what the grown-up must read now.
        if (page_.note.empty()) drawText(program, ScreenWidth / 2, TitleY, page_.title, work, true);
        else drawEdgedSmallText(program, ScreenWidth / 2, NoteY, page_.note, work, true, LabelInk);
        for (std::size_t slot = 0; slot < shownCount(); ++slot) drawTile(slot, page_.tiles[first_ + slot]);
        if (hasPageBefore()) drawArrow(work, LeftArrowX1, LeftArrowX2, true);
        if (hasPageAfter()) drawArrow(work, RightArrowX1, RightArrowX2, false);
        // The plank is lit before the label is drawn. The label's grey ink is then turned to
        // LabelColour, inside the Return button only.
        lightPageButton(program, ReturnX1, ReturnX2);
        drawSmallText(program, static_cast<int16_t>(ReturnX1 + ReturnLabelInset), PageButtonLabelY, "Return", work, false);
        recolourRect(program, PageFontInk, LabelColour, ReturnX1, PageButtonTop, ReturnX2, PageButtonBottom);
        presentFrame(program);
    }

    const GridPage& page_;
    std::size_t first_;
    SpokenMenu speech_;
};

}  // namespace

std::optional<std::size_t> runPictureGrid(Program& program, const GridPage& page) {
    PictureGrid grid(program, page);
    return grid.tileChosen(runScene(grid));
}

}  // namespace numora
