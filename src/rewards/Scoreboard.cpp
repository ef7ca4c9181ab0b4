#include "rewards/Scoreboard.h"

#include <algorithm>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "resources/ResidentBlocks.h"
#include "rewards/Progress.h"
#include "shell/MainMenu.h"
#include "program/Program.h"
#include "shell/Sections.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t PagesScreen = 9;
constexpr uint8_t ChoiceReturn = 0;
constexpr uint8_t ChoiceReset = 1;

constexpr uint8_t TitleColour = 12;
constexpr uint8_t HeadingColour = 14;
constexpr uint8_t SubtitleColour = 25;
constexpr uint8_t LabelColour = 12;
constexpr std::array<uint8_t, 3> PageInkGrey = {55, 55, 55};
constexpr uint8_t LitButtonEdge = 16;
constexpr uint8_t LitButtonFace = 17;
constexpr uint8_t UnlitButtonEdge = 18;
constexpr uint8_t UnlitButtonFace = 19;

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
constexpr int16_t PointerStartX = 160;
constexpr int16_t PointerStartY = 181;

void drawUnderline(Surface work, int16_t x1, int16_t x2) {
    for (int16_t x = x1; x <= x2; ++x) work[ScreenWidth * UnderlineY + x] = HeadingColour;
}

}  // namespace

std::string scoreboardTitle(std::string_view playerName, uint16_t coinsEarnedTotal) {
    std::string title(playerName);
    if (coinsEarnedTotal == 0) title += " has no coins!";
    else if (coinsEarnedTotal == 1) title += " has 1 coin!";
    else title += " has " + std::to_string(coinsEarnedTotal) + " coins!";
    return title.substr(0, ScoreboardTitleLimit);
}

std::string scoreboardResult(const std::array<uint8_t, 12>& visits, uint8_t area) {
    std::string coins = std::to_string(visits[area]);
    if (area == AreaSandBrushing) return coins;
    return coins + "/" + std::to_string(visits[area + ProblemsIndex]);
}

void recolourRect(Program& program, uint8_t from, uint8_t to, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Surface work = workSurface(program);
    for (int y = std::max<int>(y1, 0); y <= std::min<int>(y2, ScreenHeight - 1); ++y)
        for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, ScreenWidth - 1); ++x)
            if (work[ScreenWidth * y + x] == from) work[ScreenWidth * y + x] = to;
}

void setPageInkGrey(Program& program) {
    std::copy_n(PageInkGrey.begin(), 3, program.resident.gamePalette.begin() + 3 * PageFontInk);
}

void lightPageButton(Program& program, int16_t x1, int16_t x2) {
    recolourRect(program, UnlitButtonEdge, LitButtonEdge, x1, PageButtonTop, x2, PageButtonBottom);
    recolourRect(program, UnlitButtonFace, LitButtonFace, x1, PageButtonTop, x2, PageButtonBottom);
}

void drawScoreboard(Program& program) {
    setMouseWindow(program, ReturnButton.x1, PointerTop, ResetButton.x2, PointerBottom);
    setMousePosition(program, PointerStartX, PointerStartY);
    setPageInkGrey(program);
    restoreBackground(program);
    Surface work = workSurface(program);
    const ProgressRecord& progress = program.progress;

    drawSmallText(program, 160, TitleY, scoreboardTitle(program.playerName, progress.coinsEarnedTotal), work, true);
    drawSmallText(program, RecentX, HeadingY, "Recent", work, false);
    drawSmallText(program, BestX, HeadingY, "Best", work, false);
    drawUnderline(work, RecentX, 235);
    drawUnderline(work, BestX, 274);
    for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area) {
        const ScoreboardRow& row = ScoreboardRows[area - 1];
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

    recolourRect(program, PageFontInk, TitleColour, 30, TitleY, 290, TitleY + 8);
    recolourRect(program, PageFontInk, HeadingColour, RecentX, HeadingY, 290, HeadingY + 8);
    for (int k = 0; k < AreaCount; ++k) {
        int16_t y = static_cast<int16_t>(FirstNameY + SubtitleBelowName + RowSpacing * k);
        recolourRect(program, PageFontInk, SubtitleColour, SubtitleX, y, RecentResultX - 1, y + 8);
    }
    for (const Button& button : {ReturnButton, ResetButton}) lightPageButton(program, button.x1, button.x2);
    for (const Button& button : {ReturnButton, ResetButton})
        drawSmallText(program, button.x1 + LabelInset, PageButtonLabelY, button.label, work, false);
    recolourRect(program, PageFontInk, LabelColour, ReturnButton.x1, PageButtonTop, ResetButton.x2 - 1, PageButtonBottom);
    presentFrame(program);
}

void scoreboardStep(Program& program, uint8_t& choice) {
    choice = ChoiceNone;
    readMouseState(program);
    if (program.machine.keyWaiting()) {
        if (program.machine.readKey() == KeyEsc) choice = ChoiceReturn;
    } else if (program.mouse.buttons != 0) {
        if (program.mouse.x >= ReturnButton.x1 && program.mouse.x <= ReturnButton.x2) choice = ChoiceReturn;
        if (program.mouse.x >= ResetButton.x1 && program.mouse.x <= ResetButton.x2) choice = ChoiceReset;
    }
    movePointerIfMoved(program);
}

void runScoreboard(Program& program) {
    allocateSceneSurfaces(program);
    loadScreen(program, PagesScreen, program.backgroundPicture);
    drawScoreboard(program);
    fadeIn(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
    program.machine.sceneEntered("scoreboard");
    uint8_t choice = ChoiceNone;
    do {
        scoreboardStep(program, choice);
        if (choice == ChoiceReturn || choice == ChoiceReset) playEffect(program, EffectTick);
        if (choice == ChoiceReset) {
            askPlayerName(program, program.playerName);
            resetScores(program);
            drawScoreboard(program);
            choice = ChoiceNone;
        }
    } while (choice != ChoiceReturn);
    fadeOut(program, program.resident.gamePalette, FadeSteps, FadeDelayMs);
    freeSceneSurfaces(program);
}

}  // namespace numora
