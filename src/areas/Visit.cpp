#include "areas/Visit.h"

#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "program/Program.h"
#include "sound/Sound.h"

namespace numora {

namespace {
constexpr uint8_t InstructionsIdleLimit = 10;
constexpr uint8_t CoinEffect = 1;
constexpr uint16_t SparkleFrames = 13;
}  // namespace

const AreaSpec& areaSpec(uint8_t area) { return Areas.at(area - 1); }

void beginVisit(Program& program, uint8_t area) {
    program.machine.sceneEntered(program.presentation.demoMode ? "demo" : "area", area);
    if (!program.presentation.demoMode) blackPalette(program);
}

void startVisitState(Program& program) {
    program.nextAction = ActionPlaying;
    program.visit = VisitState{};
    program.sparkle.countdown = 0;
}

void revealVisit(Program& program, uint8_t area, const Palette& palette) {
    if (!program.presentation.demoMode) {
        putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
        fadeIn(program, palette, FadeSteps, FadeDelayMs);
    } else {
        setPalette(program, palette);
        resetIdleTimer(program);
        program.presentation.demoWipePending = true;
    }
}

void setAreaMouseWindow(Program& program, uint8_t area) {
    const AreaSpec& spec = areaSpec(area);
    setMouseWindow(program, spec.mouseX1, spec.mouseY1, spec.mouseX2, spec.mouseY2);
}

void playFrames(Program& program, const std::function<void()>& frame, const std::function<bool()>& finished) {
    while (program.nextAction == ActionPlaying && !finished()) {
        frame();
        pollPlayKeys(program);
    }
}

void finishProblem(Program& program, uint8_t area, uint8_t problemsPosed) {
    if (program.nextAction != ActionPlaying && program.nextAction != ActionProblemDone) return;
    program.nextAction = problemsPosed >= areaSpec(area).problemsPerVisit ? ActionVisitComplete : ActionPlaying;
}

void endVisit(Program& program, uint8_t area, const Palette& palette) {
    if (program.presentation.demoMode) return;
    fadeOut(program, palette, FadeSteps, FadeDelayMs);
    recordVisit(program, area);
}

bool takeFrameClick(Program& program, const Palette& palette, bool pointerActive) {
    if (!program.presentation.demoMode) return program.mouse.clicked && pointerActive;
    pollIdleTimer(program);
    if (program.idle.expired) {
        program.nextAction = ActionToMenu;
    } else if (program.mouse.clicked || program.machine.keyWaiting()) {
        program.nextAction = ActionToMenu;
        program.idle.expired = false;
        fadeOut(program, palette, FadeSteps, FadeDelayMs);
    }
    return false;
}

void showInstructions(Program& program, uint8_t area) {
    if (program.progress.instructionsShown[area] || program.presentation.demoMode) return;
    program.progress.instructionsShown[area] = true;
    const AreaSpec& spec = areaSpec(area);
    int16_t top = spec.instructionsTop;
    Surface display = displaySurface(program);
    drawBox(program, 0, top, 319, top + 66, 73, true);
    drawBox(program, 0, top, 319, top + 66, 75, false);
    drawText(program, 160, top + 2, spec.firstInstruction, display, true);
    drawText(program, 160, top + 26, spec.secondInstruction, display, true);
    drawBox(program, 1, top + 49, 318, top + 59, 72, true);
    drawSmallText(program, 160, top + 50, "Hit the [Esc] key to stop playing!", display, true);
    program.machine.sceneEntered("instructions", area);
    waitForClickOrKey(program, InstructionsIdleLimit);
    program.idle.expired = false;
}

void awardCoin(Program& program) {
    ++program.visit.visitCoins;
    program.sparkle.countdown = SparkleFrames;
    playEffect(program, CoinEffect);
    program.sparkle.x = static_cast<int16_t>(14 * program.visit.visitCoins - 9);
    program.sparkle.y = 1;
}

void recordVisit(Program& program, uint8_t area) {
    ProgressRecord& progress = program.progress;
    VisitState& visit = program.visit;
    progress.coinsEarnedTotal = static_cast<uint16_t>(progress.coinsEarnedTotal + visit.visitCoins);
    if (program.nextAction == ActionToMenu && visit.problemsAttempted > 0) --visit.problemsAttempted;
    if (visit.problemsAttempted < visit.visitCoins) visit.problemsAttempted = static_cast<uint8_t>(visit.visitCoins);
    progress.lastVisit[area] = static_cast<uint8_t>(visit.visitCoins);
    progress.lastVisit[area + ProblemsIndex] = visit.problemsAttempted;
    if (progress.bestVisit[area] < visit.visitCoins) {
        progress.bestVisit[area] = static_cast<uint8_t>(visit.visitCoins);
        progress.bestVisit[area + ProblemsIndex] = visit.problemsAttempted;
    }
}

}  // namespace numora
