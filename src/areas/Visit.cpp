/*
 * Runs every learning area's visit through an AreaVisit's hooks. runVisit takes it from load
 * through the problem loop to recording, and the default frame paces itself on the clock and calls
 * the hooks in a fixed order. The free functions keep the answer bookkeeping (wrong tries, coins,
 * missed problems) in program.visit and fold it into program.progress at the end. Control passes
 * between them through program.nextAction, which the areas, the play keys and takeFrameClick all
 * set.
 */
#include "areas/Visit.h"

#include "areas/Sections.h"
#include "graphics/Display.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "input/Waits.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"
#include "rewards/VisitHistory.h"
#include "sound/Effects.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {
// Idle limit handed to waitForClickOrKey while the instructions box stands.
constexpr uint8_t InstructionsIdleLimit = 10;
constexpr uint16_t SparkleFrames = 13;

bool inDemo(const Program& program) { return program.presentation.demoMode; }

// The first background stands in the backgroundPicture: show it and fade in to the area's colours
// (in the attract loop the colours are set at once; the first presentation has its wipe, see runVisit).
void revealVisit(Program& program, const AreaVisit& visit) {
    if (inDemo(program)) {
        setPalette(program, visit.palette());
        resetIdleTimer(program);
    } else if (!visit.fadesInLater()) {
        putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
        fadeIn(program, visit.palette(), FadeSteps, FadeDelayMs);
    }
}

// A problem that had a wrong try is named among the visit's missed problems.
void noteIfMissed(Program& program, const AreaVisit& visit) {
    // firstAttempt stays true until countWrongTry clears it, so a problem with no wrong try is
    // never noted as missed.
    if (program.visit.firstAttempt) return;
    if (std::string name = visit.problemName(); !name.empty()) noteMissedProblem(program, std::move(name));
}

// Problem after problem until the visit is complete or left; problemOpen tells whether the last one
// posed was left unfinished.
void playProblems(Program& program, AreaVisit& visit, uint8_t area, bool& problemOpen) {
    do {
        // Skipped only if the visit was left before the first problem was posed; on later passes
        // the loop condition already means ActionPlaying.
        if (program.nextAction != ActionToMenu) {
            program.visit.firstAttempt = true;
            program.visit.answeredRight = false;
            program.mouse.clicked = false;
            // This count is what the default problemsPosed returns and what finishProblem compares
            // with the area's problemsPerVisit.
            ++program.visit.problemsAttempted;
            problemOpen = true;
            visit.poseProblem();
        }
        while (program.nextAction == ActionPlaying && !visit.problemSolved()) {
            visit.frame();
            pollPlayKeys(program);
        }
        // A problem left with Esc before it was solved skips this block, so problemOpen stays true
        // for noteOpenProblem.
        if (visit.problemSolved() || program.nextAction == ActionProblemDone) {
            problemOpen = false;
            noteIfMissed(program, visit);
            // finishProblem turns ActionProblemDone back into ActionPlaying, which keeps the loop
            // going, or into ActionVisitComplete, which ends it.
            finishProblem(program, area, visit.problemsPosed());
        }
    } while (program.nextAction == ActionPlaying);
}

// The problem on the screen when the visit was left counts as recordVisit counts it: unless it was
// left with Esc before its right answer.
void noteOpenProblem(Program& program, const AreaVisit& visit, bool problemOpen) {
    // This is the same rule recordVisit uses to uncount a problem, so the missed list and the
    // counts agree.
    if (problemOpen && (program.nextAction != ActionToMenu || program.visit.answeredRight)) noteIfMissed(program, visit);
}

}  // namespace

void setAreaMouseWindow(Program& program, uint8_t area) {
    const MouseWindow& window = section(area).mouseWindow;
    setMouseWindow(program, window.x1, window.y1, window.x2, window.y2);
}

uint8_t AreaVisit::problemsPosed() const { return program.visit.problemsAttempted; }

const Palette& AreaVisit::palette() const { return program.resident.gamePalette; }

void AreaVisit::restoreFrame() { restoreBackground(program); }

void AreaVisit::presentArea() { presentFrame(program); }

// lastTick_ starts at 0xFF, so the first frame usually passes at once. After that, each frame
// waits for the tick byte to change, asking the machine for 5 or 10 steps per try.
void AreaVisit::waitForTick(FrameTick every, uint8_t& last) {
    const bool every50ms = every == FrameTick::Every50ms;
    auto tick = [&] { return every50ms ? tick50ms(program) : tick100ms(program); };
    uint8_t now = tick();
    while (now == last) {
        program.machine.nothingBeforeClockStep(every50ms ? 5 : 10);
        now = tick();
    }
    last = now;
}

void AreaVisit::frame() {
    waitForTick(frameTick(), lastTick_);
    restoreFrame();
    // Each hook follows the first look at the mouse, so afterFirstPoll and answerClick see this
    // frame's press.
    pollMouseClick(program);
    afterFirstPoll();
    if (takeFrameClick(program, palette(), pointerActive)) answerClick();
    // Cleared whether or not it was taken, so a click made while the pointer was inactive can
    // never answer a later frame.
    program.mouse.clicked = false;
    if (program.sparkle.countdown > 0) sparkleStep(program);
    drawMoving();
    if (pointerActive) drawHighlight(program, workSurface(program), palette());
    // Drawn after everything else so that the pointer lies on top.
    if (pointerActive) drawSprite(program.mouse.x, program.mouse.y, pointerImage(), workSurface(program), false);
    presentArea();
    pollMouseClick(program);
}

void runVisit(Program& program, AreaVisit& visit) {
    const uint8_t area = visit.area;
    program.machine.volumeKeysOffered(!program.household.controls.gate);
    program.machine.sceneEntered(inDemo(program) ? "demo" : "area", area);
    // Outside the attract loop the screen is black while blocks load; revealVisit or the area
    // itself fades the colours in.
    if (!inDemo(program)) blackPalette(program);
    visit.load();
    program.nextAction = ActionPlaying;
    // The state is reset before startedAt is stamped, since the reset would wipe the stamp.
    program.visit = VisitState{};
    program.visit.startedAt = program.machine.localSeconds();
    program.sparkle.countdown = 0;
    highlightFirstChoice(program);
    // In the attract loop the visit's first presentation wipes in, even one the area makes as it
    // builds its background.
    if (inDemo(program)) program.presentation.demoWipePending = true;
    bool problemOpen = false;
    try {
        visit.buildBackground();
        revealVisit(program, visit);
        setAreaMouseWindow(program, area);
        playProblems(program, visit, area, problemOpen);
        closeChoices(program);
        program.mouse.pressSpent = false;
        visit.leave();
        visit.freeBlocks();
        // Attract-loop visits are neither faded out nor recorded.
        if (inDemo(program)) return;
        fadeOut(program, visit.palette(), FadeSteps, FadeDelayMs);
    } catch (const WindowClosed&) {
        // A closed window ends the visit as Alt-X would, and it is kept all the same.
        if (inDemo(program)) throw;
        // A window closed mid-play is recorded as a quit, while ActionToMenu is kept so that
        // recordVisit still applies its Esc rule.
        if (program.nextAction == ActionPlaying || program.nextAction == ActionProblemDone)
            program.nextAction = ActionQuit;
        noteOpenProblem(program, visit, problemOpen);
        recordVisit(program, area);
        throw;
    }
    noteOpenProblem(program, visit, problemOpen);
    recordVisit(program, area);
}

// With problemsPerVisit 10, the tenth finished problem completes the visit even when nextAction is
// ActionToMenu; ActionQuit is never overridden.
void finishProblem(Program& program, uint8_t area, uint8_t problemsPosed) {
    uint8_t& action = program.nextAction;
    if (action == ActionQuit) return;
    if (problemsPosed >= section(area).problemsPerVisit) action = ActionVisitComplete;
    else if (action == ActionProblemDone) action = ActionPlaying;
}

bool takeFrameClick(Program& program, const Palette& palette, bool pointerActive) {
    // In the attract loop a click is never an answer: the time-out ends the show without a fade,
    // and a touch ends it with one.
    if (!inDemo(program)) return program.mouse.clicked && pointerActive;
    pollIdleTimer(program);
    if (program.idle.expired) {
        program.nextAction = ActionToMenu;
    } else if (program.mouse.clicked || keyWaiting(program)) {
        program.nextAction = ActionToMenu;
        program.idle.expired = false;
        fadeOut(program, palette, FadeSteps, FadeDelayMs);
    }
    return false;
}

void showInstructions(Program& program, uint8_t area) {
    // instructionsShown marks each area once per run, so the box appears on an area's first visit
    // only.
    if (program.progress.instructionsShown[area] || inDemo(program)) return;
    program.progress.instructionsShown[area] = true;
    const Section& row = section(area);
    int16_t top = row.instructionsTop;
    Surface display = displaySurface(program);
    drawBox(program, 0, top, 319, top + 66, 73, true);
    drawBox(program, 0, top, 319, top + 66, 75, false);
    drawText(program, 160, top + 2, row.firstInstruction, display, true);
    drawText(program, 160, top + 26, row.secondInstruction, display, true);
    drawBox(program, 1, top + 49, 318, top + 59, 72, true);
    drawSmallText(program, 160, top + 50, InstructionsEscapeLine, display, true);
    BoxChoice box(program, {.x1 = 0, .y1 = top, .x2 = 319, .y2 = static_cast<int16_t>(top + 66), .atX = 160,
                            .atY = static_cast<int16_t>(top + 33), .name = {.line = HelpLineNames[static_cast<std::size_t>(instructionsHelp(area))]}});
    program.machine.sceneEntered("instructions", area);
    sayHelp(program, instructionsHelp(area));
    waitForClickOrKey(program, InstructionsIdleLimit);
    stopHelp(program);
    // Cleared so that a time-out of this wait does not carry over into the visit.
    program.idle.expired = false;
}

void forgetPressesBeforeAnswers(Program& program) {
    if (inDemo(program)) return;
    readMouseState(program);
    program.mouse.clicked = false;
    // A button still down is marked spent, so its release or continued hold cannot answer the new
    // problem.
    program.mouse.pressSpent = program.mouse.buttons != 0;
}

void countWrongTry(Program& program) {
    program.visit.firstAttempt = false;
    // Saturates at UINT16_MAX instead of wrapping to 0.
    if (program.visit.wrongTries < UINT16_MAX) ++program.visit.wrongTries;
}

void noteMissedProblem(Program& program, std::string name) { program.visit.missedProblems.push_back(std::move(name)); }

void awardCoin(Program& program) {
    ++program.visit.visitCoins;
    program.sparkle.countdown = SparkleFrames;
    playEffect(program, EffectCoin);
    // The coins line up 14 pixels apart from x 5: the first coin is at 5, the second at 19 and the
    // tenth at 131.
    program.sparkle.x = static_cast<int16_t>(14 * program.visit.visitCoins - 9);
    program.sparkle.y = 1;
}

void recordVisit(Program& program, uint8_t area) {
    ProgressRecord& progress = program.progress;
    VisitState& visit = program.visit;
    // The total is a uint16_t, so the sum wraps past 65535.
    progress.coinsEarnedTotal = static_cast<uint16_t>(progress.coinsEarnedTotal + visit.visitCoins);
    // A problem left with Esc before its right answer is not counted: leaving on the fourth
    // unanswered problem records 3.
    if (program.nextAction == ActionToMenu && visit.problemsAttempted > 0 && !visit.answeredRight)
        --visit.problemsAttempted;
    // The recorded problem count is never below the coin count.
    if (visit.problemsAttempted < visit.visitCoins) visit.problemsAttempted = static_cast<uint8_t>(visit.visitCoins);
    progress.lastVisit[area] = static_cast<uint8_t>(visit.visitCoins);
    // Coins go at index area and problems at area + ProblemsIndex of the same array.
    progress.lastVisit[area + ProblemsIndex] = visit.problemsAttempted;
    // The best visit changes only on strictly more coins, so a tie keeps the earlier problem
    // count.
    if (progress.bestVisit[area] < visit.visitCoins) {
        progress.bestVisit[area] = static_cast<uint8_t>(visit.visitCoins);
        progress.bestVisit[area + ProblemsIndex] = visit.problemsAttempted;
    }
    keepVisit(program, area);
}

}  // namespace numora
