/*
 * Draws the scoreboard page and runs it as a two-button menu, Return and Reset. drawScoreboard
 * paints the whole page into the work surface in the page's grey ink, then recolours the title,
 * headings, subtitles and button labels by rectangle and presents it. The scene's step lets
 * menuStep report a button; Return ends the page. Reset either asks the name again in place,
 * clears the scores and redraws, or, when children are set up, leaves the scene so runScoreboard
 * can choose the player, clear the scores and open a fresh page.
 */
#include "rewards/Scoreboard.h"

#include <vector>

#include "graphics/Display.h"
#include "graphics/Text.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "rewards/NameEntry.h"
#include "rewards/Progress.h"
#include "rewards/WhoIsPlaying.h"
#include "input/Choosing.h"
#include "scenes/MenuStep.h"
#include "scenes/PagesScreen.h"
#include "scenes/Rectangles.h"
#include "scenes/Scene.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t ChoiceReturn = 0;
constexpr uint8_t ChoiceReset = 1;

constexpr uint8_t TitleColour = 12;
constexpr uint8_t HeadingColour = 14;
constexpr uint8_t SubtitleColour = 25;
constexpr uint8_t LabelColour = 12;

constexpr int16_t TitleY = 20;
constexpr int16_t HeadingY = 34;
constexpr int16_t RecentX = 192;
constexpr int16_t BestX = 244;
constexpr int16_t UnderlineY = 44;
constexpr int16_t NameX = 56;
constexpr int16_t SubtitleX = 64;
constexpr int16_t FirstNameY = 46;
constexpr int16_t RowSpacing = 24;
constexpr int16_t SubtitleBelowName = 10;
constexpr int16_t ResultBelowName = 6;
// The subtitles' recolouring stops short of this column, so the Recent figures beside them stay grey.
constexpr int16_t RecentResultX = 200;
constexpr int16_t BestResultX = 244;
// Sand Brushing's coins alone stand a little further right, under the middle of their column.
constexpr int16_t RecentCoinsOnlyX = 208;
constexpr int16_t BestCoinsOnlyX = 252;

struct Button {
    int16_t x1, x2;
    std::string_view label;
};
constexpr Button ReturnButton{140, 193, "Return"};
constexpr Button ResetButton{210, 253, "Reset"};
constexpr int16_t LabelInset = 4;
// The pointer moves only along the button row.
constexpr int16_t PointerTop = 170;
constexpr int16_t PointerBottom = 182;
// Only x tells the buttons apart: the pointer cannot leave their row.
const std::vector<Choice> Buttons = {
    menuChoice(ReturnButton.x1, PageButtonTop, ReturnButton.x2, PointerBottom, ChoiceReturn, {"scoreboard return"}),
    menuChoice(ResetButton.x1, PageButtonTop, ResetButton.x2, PointerBottom, ChoiceReset, {"scoreboard reset"}),
};
constexpr int16_t PointerStartX = 160;
constexpr int16_t PointerStartY = 181;

void drawUnderline(Surface work, int16_t x1, int16_t x2) {
    for (int16_t x = x1; x <= x2; ++x) work[ScreenWidth * UnderlineY + x] = HeadingColour;
}

}  // namespace

// Zero and one get their own wording; the sentence is then cut to ScoreboardTitleLimit characters,
// so a long name can lose its end.
std::string scoreboardTitle(std::string_view playerName, uint16_t coinsEarnedTotal) {
    std::string title(playerName);
    if (coinsEarnedTotal == 0) title += " has no coins!";
    else if (coinsEarnedTotal == 1) title += " has 1 coin!";
    else title += " has " + std::to_string(coinsEarnedTotal) + " coins!";
    return title.substr(0, ScoreboardTitleLimit);
}

// Each area's coins are at index area and its problems ProblemsIndex further on: 4 coins of 6 read
// "4/6", while Sand Brushing shows its coins alone.
std::string scoreboardResult(const std::array<uint8_t, 12>& visits, uint8_t area) {
    std::string coins = std::to_string(visits[area]);
    if (area == AreaSandBrushing) return coins;
    return coins + "/" + std::to_string(visits[area + ProblemsIndex]);
}

void drawScoreboard(Program& program) {
    // The pointer is held to the button row, x 140..253 and y 170..182, and starts over Return.
    setMouseWindow(program, ReturnButton.x1, PointerTop, ResetButton.x2, PointerBottom);
    setMousePosition(program, PointerStartX, PointerStartY);
    setPageInkGrey(program);
    restoreBackground(program);
    Surface work = workSurface(program);
    const ProgressRecord& progress = program.progress;

    drawSmallText(program, 160, TitleY, scoreboardTitle(program.playerName, progress.coinsEarnedTotal), work, true);
    drawSmallText(program, RecentX, HeadingY, "Recent", work, false);
    drawSmallText(program, BestX, HeadingY, "Best", work, false);
    // Underlines are written straight into the work surface in the heading colour, so the
    // recolouring below need not reach them.
    drawUnderline(work, RecentX, 235);
    drawUnderline(work, BestX, 274);
    for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
        const ScoreboardRow& row = ScoreboardRows[area - 1];
        // Rows are 24 pixels apart from y 46: area 2's name is at 70, its subtitle at 80 and its
        // figures at 76.
        int16_t nameY = static_cast<int16_t>(FirstNameY + RowSpacing * (area - 1));
        drawSmallText(program, NameX, nameY, row.name, work, false);
        drawSmallText(program, SubtitleX, nameY + SubtitleBelowName, row.subtitle, work, false);
        bool coinsOnly = area == AreaSandBrushing;
        int16_t resultY = static_cast<int16_t>(nameY + ResultBelowName);
        drawSmallText(program, coinsOnly ? RecentCoinsOnlyX : RecentResultX, resultY,
                      scoreboardResult(progress.lastVisit, area), work, false);
        drawSmallText(program, coinsOnly ? BestCoinsOnlyX : BestResultX, resultY,
                      scoreboardResult(progress.bestVisit, area), work, false);
    }

    // Everything above was drawn in PageFontInk; these rectangles repaint only pixels of that ink.
    recolourRect(program, PageFontInk, TitleColour, 30, TitleY, 290, TitleY + 8);
    recolourRect(program, PageFontInk, HeadingColour, RecentX, HeadingY, 290, HeadingY + 8);
    for (int k = 0; k < AreaCount; ++k) {
        int16_t y = static_cast<int16_t>(FirstNameY + SubtitleBelowName + RowSpacing * k);
        recolourRect(program, PageFontInk, SubtitleColour, SubtitleX, y, RecentResultX - 1, y + 8);
    }
    for (const Button& button : {ReturnButton, ResetButton}) lightPageButton(program, button.x1, button.x2);
    for (const Button& button : {ReturnButton, ResetButton})
        drawSmallText(program, button.x1 + LabelInset, PageButtonLabelY, button.label, work, false);
    // One rectangle over both buttons recolours their labels.
    recolourRect(program, PageFontInk, LabelColour, ReturnButton.x1, PageButtonTop, ResetButton.x2 - 1, PageButtonBottom);
    presentFrame(program);
}

namespace {

class Scoreboard final : public Scene {
public:
    using Scene::Scene;
    Setup setup() const override { return {.name = "scoreboard", .screen = PagesScreen, .inGamePalette = true}; }

    void build() override { drawScoreboard(program); }
    // The page is on the display already; only its colours come up.
    void show() override { fadeIn(program, palette(), FadeSteps, FadeDelayMs); }

    std::vector<Choice> choices() const override { return Buttons; }

    uint8_t step() override {
        uint8_t choice = ChoiceNone;
        menuStep(program, palette(), ChoiceReturn, choice);
        // ChoiceNone means no button was taken in this step, so the page keeps running.
        if (choice == ChoiceNone) return ChoiceNone;
        playEffect(program, EffectTick);
        if (choice == ChoiceReturn) return ChoiceReturn;
        // "Who is playing?" is a page of its own: the scoreboard makes way for it and comes back.
        if (childrenSetUp(program)) return ChoiceReset;
        // The highlight is hidden before the name box covers the middle of the display; the page
        // is then redrawn over the box with the cleared scores, and the scene carries on.
        hideHighlightOnDisplay(program);
        askPlayerName(program, program.playerName);
        resetScores(program);
        drawScoreboard(program);
        return ChoiceNone;
    }
};

}  // namespace

void runScoreboard(Program& program) {
    for (;;) {
        Scoreboard page(program);
        // Any result but ChoiceReset, Return included, leaves the scoreboard; after Reset the
        // player is chosen, the scores cleared, and the next pass builds a fresh page.
        if (runScene(page) != ChoiceReset) return;
        choosePlayer(program);
        resetScores(program);
    }
}

}  // namespace numora
