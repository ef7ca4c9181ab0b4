// Area 4, Ice Fishing: subtraction. An angler sits on a frozen lake above four holes, each with a
// number; the equation stands in the sky and is spoken. The child steers the hook and drops the line
// into a hole: from the right one a fish is reeled in, a seal pops up, the finished equation is
// written and spoken, and the fish joins the catch on the pole at the left; from a wrong one the
// empty hook comes back and that hole drops out of the problem.
#include "areas/icefishing/IceFishing.h"

#include <bitset>
#include <string>
#include <vector>

#include "areas/Sections.h"
#include "areas/Visit.h"
#include "areas/icefishing/IceFishingProblem.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/Random.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "scenes/Rectangles.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaIceFishing;
constexpr uint8_t LakeScreen = 4;

// The blocks of QIL14.DAT in the order they are read: bytes read, bytes allocated.
constexpr BlockSize HookBlock{319, 320};
constexpr BlockSize AnglerBlock{493, 496};
constexpr BlockSize SceneBlock{3803, 3808};
constexpr BlockSize FishBlock{8800, 8800};

constexpr uint16_t HookOffset = 0, EmptyHookOffset = 165;
constexpr std::array<uint16_t, 3> AnglerFrames = {0, 184, 342};
constexpr uint16_t FlickerOffset = 0, WaitingOverlayOffset = 310, LandedOverlayOffset = 414, MissOverlayOffset = 516,
                   MissSignOffset = 594, RisingFigureOffset = 967, StandingFigureOffset = 2371, SplashOffset = 3672;
constexpr std::array<std::array<uint16_t, 3>, FishKindCount> FishFrames = {{
    {0, 644, 1287},
    {1922, 2367, 2834},
    {3281, 3824, 4379},
    {4906, 5514, 6141},
    {6752, 7435, 8121},
}};
// How far left of the line's end each fish Sprite's x lies: hanging (frame 1), frame 2 at hole 2,
// frame 2 mirrored at hole 3, frame 3 at hole 1, frame 3 mirrored at hole 4.
constexpr std::array<std::array<int16_t, 5>, FishKindCount> FishAnchor = {{
    {12, 17, 6, 26, 1},
    {9, 15, 2, 27, 0},
    {11, 17, 6, 25, 0},
    {13, 19, 3, 29, 0},
    {13, 21, 3, 26, 3},
}};
constexpr uint8_t HangingUse = 0;
// How a fish comes out of each hole: its frame, its anchor and whether it is mirrored.
struct FishComingUp {
    uint8_t frame;
    uint8_t anchorUse;
    bool mirrored;
};
constexpr std::array<FishComingUp, IceHoleCount> FishComingUpAt = {
    {{3, 3, false}, {2, 1, false}, {2, 2, true}, {3, 4, true}}};

struct Point {
    int16_t x, y;
};
constexpr Point AnglerPlace{154, 76};
constexpr std::array<Point, 3> RodTips = {{{198, 88}, {196, 96}, {193, 105}}};
constexpr Point ReelTip{193, 105};
constexpr Point FishHangs{193, 110};
constexpr Point FlickerPlace{118, 117};
constexpr Point OverlayPlace{132, 100};
constexpr Point MissSignPlace{112, 80};

constexpr uint8_t LineColour = 22;
constexpr uint8_t CatchLineColour = 91;
constexpr uint8_t CaptionInk = 15, FinishedCaptionInk = 39;
constexpr int16_t CaptionX = 160, CaptionY = 40;
constexpr int16_t CatchTop = 110;

constexpr int PlayLeft = 70, PlayTop = 80;
constexpr int CoinBandRows = 14;
constexpr int CaptionBandTop = 40, CaptionBandBottom = 69;
constexpr int RecolourLeft = 80, RecolourRight = 240, RecolourTop = 40, RecolourBottom = 60;

constexpr uint8_t LineAiming = 1, LineWaiting = 2, LineMiss = 3, LineReeling = 4, LineLanded = 5;
constexpr uint8_t MissFrames = 29, MissEndEffectAt = 22, ReelingFrames = 12, LandedFrames = 40;

constexpr uint8_t MinusWord = 13, EqualsWord = 12;
constexpr uint8_t ProblemWords = 3, EquationWords = 5;
constexpr int16_t ResultHoldMs = 3000;

// Where the simulator's autoplay clicks a hole.
constexpr int16_t HoleTargetY = 170;
// The highlight frames a fishing spot and the ice around it.
constexpr int16_t HoleFrameLeft = 4, HoleFrameRight = 60, HoleFrameTop = 150, HoleFrameBottom = 186;

struct IceHole {
    uint8_t state = 0;  // 1 open, 2 tried
    uint8_t value = 0;
    std::string label;
};
constexpr uint8_t HoleOpen = 1, HoleTried = 2;

class IceFishingVisit final : public AreaVisit {
public:
    explicit IceFishingVisit(Program& program) : AreaVisit(program, Area) {}

    void load() override;
    void buildBackground() override;
    bool fadesInLater() const override { return true; }
    void poseProblem() override;
    void freeBlocks() override;
    std::string problemName() const override {
        return std::to_string(problem_.minuend) + "-" + std::to_string(problem_.subtrahend);
    }

private:
    void restoreFrame() override;
    void afterFirstPoll() override { pollMouseClick(program); }
    void answerClick() override { checkHoleClick(); }
    void drawMoving() override;
    ImageBytes pointerImage() const override { return hookSprites_.bytes().subspan(HookOffset); }
    void presentArea() override;

    void setLineState(uint8_t state) {
        lineState_ = state;
        pointerActive = state == LineAiming;
    }
    void checkHoleClick();
    void animateLine();
    void waitForBite();
    void bringBackEmptyHook();
    void reelIn();
    void showCatch();
    void hangCatch();
    void speakEquationStep();
    void startSpeaking(uint8_t lastWord);
    void showCaption();
    void offerOpenHoles();
    void traceProblem();

    void drawFishingLine(Point from, Point to) {
        drawLine(workSurface(program), from.x, from.y, to.x, to.y, LineColour);
    }
    void drawScene(uint16_t offset, Point at, bool mirrored = false) {
        drawSprite(at.x, at.y, sceneSprites_.bytes().subspan(offset), workSurface(program), mirrored);
    }
    ImageBytes fishFrame(uint8_t frame) const {
        return fishSprites_.bytes().subspan(FishFrames[fishKind_ - 1][frame - 1]);
    }
    int16_t fishAnchor(uint8_t use) const { return FishAnchor[fishKind_ - 1][use]; }
    int16_t holeX() const { return HoleX[chosenHole_ - 1]; }
    int16_t holeY() const { return HoleY[chosenHole_ - 1]; }
    Point holeWater() const { return {static_cast<int16_t>(holeX() + 32), static_cast<int16_t>(holeY() + 8)}; }

    void copyPlayRegion(Surface from, Surface to) {
        copyRect(from, to, PlayLeft, PlayTop, ScreenWidth - 1, ScreenHeight - 1);
    }
    void copyCoinBand(Surface from, Surface to) { copyRect(from, to, 0, 0, ScreenWidth - 1, CoinBandRows - 1); }
    // Wipes the caption off the display: it is drawn there only, over the bare sky of the workSurface.
    void presentCaptionBand() {
        copyRect(workSurface(program), displaySurface(program), 0, CaptionBandTop, ScreenWidth - 1, CaptionBandBottom);
    }

    bool demo() const { return program.presentation.demoMode; }

    Block hookSprites_, anglerSprites_, sceneSprites_, fishSprites_;

    std::array<IceHole, IceHoleCount> holes_{};
    SubtractionProblem problem_;
    std::bitset<MinuendLimit + 1> usedMinuends_;
    std::string caption_;
    uint8_t chosenHole_ = 1;
    bool answerCorrect_ = false;
    uint8_t fishKind_ = 1;

    uint8_t lineState_ = LineAiming;
    uint8_t anglerPose_ = 1;
    uint8_t lineCountdown_ = 0;
    bool coinTurning_ = false;  // the coin band is being shown while the coin turns

    bool equationVoiceOn_ = false;
    uint8_t equationVoiceStep_ = 0;
    uint8_t equationVoiceLast_ = 0;
};

void IceFishingVisit::load() {
    allocateSceneSurfaces(program);
    loadScreen(program, LakeScreen, program.backgroundPicture);
    if (!demo() && !program.presentation.previewMode)
        putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
    CheckedFile file = CheckedFile::openForReading(program, section(Area).dataFile);
    hookSprites_ = readBlock(program, file, HookBlock);
    anglerSprites_ = readBlock(program, file, AnglerBlock);
    sceneSprites_ = readBlock(program, file, SceneBlock);
    fishSprites_ = readBlock(program, file, FishBlock);
    file.close();
}

void IceFishingVisit::buildBackground() {
    usedMinuends_.reset();
    equationVoiceOn_ = false;
    restoreBackground(program);
    presentFrame(program);
}

void IceFishingVisit::freeBlocks() {
    fishSprites_.free();
    sceneSprites_.free();
    anglerSprites_.free();
    hookSprites_.free();
    freeSceneSurfaces(program);
}

void IceFishingVisit::poseProblem() {
    setLineState(LineAiming);
    anglerPose_ = 1;
    if (!demo()) presentCaptionBand();
    problem_ = dealSubtractionProblem(program, usedMinuends_);
    for (int k = 0; k < IceHoleCount; ++k)
        holes_[k] = {HoleOpen, problem_.holeValues[k], integerToText(problem_.holeValues[k])};
    caption_ = subtractionCaption(problem_, false);
    showCaption();
    // The lake fades in with the first problem's equation already in the sky.
    if (program.visit.problemsAttempted == 1 && !demo()) fadeIn(program, palette(), FadeSteps, FadeDelayMs);
    traceProblem();
    forgetPressesBeforeAnswers(program);
    offerOpenHoles();
    if (!program.progress.instructionsShown[Area] && !demo()) {
        frame();
        showInstructions(program, Area);
        // The whole workSurface wipes the box off the sky; the caption goes back on.
        presentFrame(program);
        showCaption();
    }
    if (!demo()) startSpeaking(ProblemWords);
}

// The equation is written straight onto the display; the workSurface keeps the bare sky there.
void IceFishingVisit::showCaption() {
    if (!demo()) drawText(program, CaptionX, CaptionY, caption_, displaySurface(program), true);
}

// The problem as the simulator's log shows it: the equation and the four holes' numbers.
void IceFishingVisit::traceProblem() {
    std::string line = "ice-fishing minuend " + std::to_string(problem_.minuend) + " subtrahend " +
                       std::to_string(problem_.subtrahend) + " holes";
    for (uint8_t value : problem_.holeValues) line += " " + std::to_string(value);
    program.observer.traceEvent(line);
}

void IceFishingVisit::offerOpenHoles() {
    if (demo()) return;
    std::vector<Choice> answers;
    for (int k = 0; k < IceHoleCount; ++k)
        if (holes_[k].state == HoleOpen)
            answers.push_back({.x1 = static_cast<int16_t>(HoleX[k] + HoleFrameLeft), .y1 = HoleFrameTop,
                               .x2 = static_cast<int16_t>(HoleX[k] + HoleFrameRight), .y2 = HoleFrameBottom,
                               .atX = static_cast<int16_t>(HoleX[k] + 32), .atY = HoleTargetY,
                               .name = {.number = holes_[k].value}, .right = holes_[k].value == problem_.difference});
    offerAnswers(program, std::move(answers));
}

// Only the ice below the sky changes from frame to frame, and the coin band while a coin turns.
void IceFishingVisit::restoreFrame() {
    copyPlayRegion(backgroundPixels(program), workSurface(program));
    coinTurning_ = program.sparkle.countdown > 0;
    if (coinTurning_) copyCoinBand(backgroundPixels(program), workSurface(program));
}

void IceFishingVisit::presentArea() {
    if (coinTurning_) {
        // The turned coin now rests in the background: show it there.
        if (program.sparkle.countdown == 0) copyCoinBand(backgroundPixels(program), workSurface(program));
        copyCoinBand(workSurface(program), displaySurface(program));
    }
    // While the program shows itself only the demo window is shown; the visit's first presentation
    // made its wipe, so this is a plain copy of the window.
    if (demo()) presentDemoView(program);
    else copyPlayRegion(workSurface(program), displaySurface(program));
}

void IceFishingVisit::drawMoving() {
    if (equationVoiceOn_) speakEquationStep();
    Surface work = workSurface(program);
    drawSprite(AnglerPlace.x, AnglerPlace.y, anglerSprites_.bytes().subspan(AnglerFrames[anglerPose_ - 1]), work,
               false);
    if (!demo() && lineState_ < LineLanded) {
        for (int k = 0; k < IceHoleCount; ++k)
            if (holes_[k].state == HoleOpen)
                drawText(program, static_cast<int16_t>(HoleX[k] + 32), static_cast<int16_t>(HoleY[k] - 20),
                         holes_[k].label, work, true);
    }
    // While aiming, the line runs to the hook, which the frame draws last at the pointer.
    if (lineState_ != LineAiming) {
        animateLine();
        return;
    }
    drawFishingLine(RodTips[0], {static_cast<int16_t>(program.mouse.x + 6), static_cast<int16_t>(program.mouse.y - 1)});
}

void IceFishingVisit::checkHoleClick() {
    chosenHole_ = holeUnder(program.mouse.x);
    IceHole& hole = holes_[chosenHole_ - 1];
    if (hole.state != HoleOpen) return;
    closeChoices(program);
    answerCorrect_ = hole.value == problem_.difference;
    setLineState(LineWaiting);
    randomInRange(program, lineCountdown_, 20, 60);
    hole.state = HoleTried;
    if (!answerCorrect_) countWrongTry(program);
    program.visit.answeredRight = answerCorrect_;
    // The coin is paid at the click and spins into the top row while the line still waits.
    if (answerCorrect_ && program.visit.firstAttempt) awardCoin(program);
}

void IceFishingVisit::animateLine() {
    switch (lineState_) {
    case LineWaiting: waitForBite(); break;
    case LineMiss: bringBackEmptyHook(); break;
    case LineReeling: reelIn(); break;
    case LineLanded: showCatch(); break;
    default: break;
    }
}

void IceFishingVisit::waitForBite() {
    if (!isVoicePlaying(program)) playEffect(program, EffectLineWaiting);
    // On the first frame the rod is still raised and the line not yet in the water.
    if (anglerPose_ > 1) drawFishingLine(RodTips[anglerPose_ - 1], holeWater());
    randomInRange(program, anglerPose_, 2, 3);
    uint8_t flicker = 0;
    randomInRange(program, flicker, 1, 2);
    if (flicker == 1) drawScene(FlickerOffset, FlickerPlace);
    drawScene(WaitingOverlayOffset, OverlayPlace);
    if (--lineCountdown_ > 0) return;
    anglerPose_ = 3;
    if (answerCorrect_) {
        setLineState(LineReeling);
        lineCountdown_ = ReelingFrames;
        fishKind_ = chooseFishKind(program, fishKind_, program.visit.problemsAttempted == 1);
        program.observer.traceEvent("ice-fishing catch kind " + std::to_string(fishKind_));
    } else {
        setLineState(LineMiss);
        lineCountdown_ = MissFrames;
    }
}

void IceFishingVisit::bringBackEmptyHook() {
    if (lineCountdown_ == MissFrames) playEffect(program, EffectWrong);
    if (lineCountdown_ == MissEndEffectAt) playEffect(program, EffectWrongEnd);
    drawFishingLine(ReelTip, {static_cast<int16_t>(holeX() + 32), static_cast<int16_t>(holeY() - 8)});
    drawSprite(static_cast<int16_t>(holeX() + 26), static_cast<int16_t>(holeY() - 8),
               hookSprites_.bytes().subspan(EmptyHookOffset), workSurface(program), false);
    drawScene(MissOverlayOffset, OverlayPlace);
    // The sign blinks in steps of five frames.
    if ((lineCountdown_ / 5) % 2 == 0) drawScene(MissSignOffset, MissSignPlace);
    if (--lineCountdown_ > 0) return;
    setLineState(LineAiming);
    anglerPose_ = 1;
    offerOpenHoles();
}

void IceFishingVisit::reelIn() {
    if (!isVoicePlaying(program)) playEffect(program, EffectLineWaiting);
    const LinePoint end = reelingLineEnd(chosenHole_, lineCountdown_);
    drawFishingLine(ReelTip, {end.x, end.y});
    // Only the rows above the water show: the fish comes up out of the hole.
    const FishComingUp& way = FishComingUpAt[chosenHole_ - 1];
    drawSpriteAbove(static_cast<int16_t>(holeY() + 8), static_cast<int16_t>(end.x - fishAnchor(way.anchorUse)), end.y,
                    fishFrame(way.frame), workSurface(program), way.mirrored);
    if (lineCountdown_ % 2 == 0) drawScene(FlickerOffset, FlickerPlace);
    if (--lineCountdown_ > 0) return;
    playEffect(program, EffectCheer);
    setLineState(LineLanded);
    lineCountdown_ = LandedFrames;
    presentCaptionBand();
    caption_ = subtractionCaption(problem_, true);
    if (!demo()) {
        showCaption();
        startSpeaking(EquationWords);
    }
    recolourRect(displaySurface(program), CaptionInk, FinishedCaptionInk, RecolourLeft, RecolourTop, RecolourRight,
                 RecolourBottom);
}

void IceFishingVisit::showCatch() {
    const uint8_t a = lineCountdown_;
    drawFishingLine(ReelTip, FishHangs);
    drawSprite(static_cast<int16_t>(FishHangs.x - fishAnchor(HangingUse)), FishHangs.y, fishFrame(1),
               workSurface(program), false);
    drawScene(LandedOverlayOffset, OverlayPlace);

    // The seal rises out of the hole, stands, and sinks back.
    const Point figure{static_cast<int16_t>(holeX() + 8), static_cast<int16_t>(holeY() - 44)};
    const int16_t waterLine = static_cast<int16_t>(holeY() + 8);
    ImageBytes rising = sceneSprites_.bytes().subspan(RisingFigureOffset);
    if (a >= 31)
        drawSpriteAbove(waterLine, figure.x, static_cast<int16_t>(figure.y + 5 * (a - 30)), rising,
                        workSurface(program), false);
    else if (a >= 11) drawScene(StandingFigureOffset, figure);
    else if (a >= 1)
        drawSpriteAbove(waterLine, figure.x, static_cast<int16_t>(figure.y + 5 * (11 - a)), rising,
                        workSurface(program), false);
    const bool mirrored = a % 2 == 0;
    const int16_t splashY = static_cast<int16_t>(holeY() + 2);
    if ((a >= 31 && a <= 40) || (a >= 1 && a <= 10))
        drawScene(SplashOffset, {static_cast<int16_t>(holeX() + 28), splashY}, mirrored);
    if ((a >= 35 && a <= 38) || (a >= 3 && a <= 6))
        drawScene(SplashOffset, {static_cast<int16_t>(holeX() + 16), splashY}, mirrored);

    if (lineCountdown_ > 0) --lineCountdown_;
    if (lineCountdown_ > 0 || equationVoiceOn_) return;
    program.nextAction = ActionProblemDone;
    anglerPose_ = 1;
    setLineState(LineAiming);
    hangCatch();
}

// The fish joins the catch on the pole, in the background, the workSurface and on the display.
void IceFishingVisit::hangCatch() {
    const int16_t catchX = static_cast<int16_t>(6 * program.visit.problemsAttempted + 40);
    int16_t catchY = 0;
    randomInRange(program, catchY, 114, 124);
    for (Surface surface : {backgroundPixels(program), workSurface(program), displaySurface(program)}) {
        for (int16_t y = CatchTop; y <= catchY; ++y) surface[y * ScreenWidth + catchX] = CatchLineColour;
        drawSprite(static_cast<int16_t>(catchX - fishAnchor(HangingUse)), catchY, fishFrame(1), surface, false);
    }
}

void IceFishingVisit::startSpeaking(uint8_t lastWord) {
    equationVoiceStep_ = 0;
    equationVoiceLast_ = lastWord;
    equationVoiceOn_ = true;
}

void IceFishingVisit::speakEquationStep() {
    if (isVoicePlaying(program)) return;
    ++equationVoiceStep_;
    const std::array<uint8_t, EquationWords> words = {static_cast<uint8_t>(problem_.minuend + 1), MinusWord,
                                                      static_cast<uint8_t>(problem_.subtrahend + 1), EqualsWord,
                                                      static_cast<uint8_t>(problem_.difference + 1)};
    playWordClip(program, words[equationVoiceStep_ - 1]);
    if (equationVoiceStep_ != equationVoiceLast_) return;
    equationVoiceOn_ = false;
    // The whole area holds still while the result is heard.
    if (equationVoiceStep_ == EquationWords) waitMilliseconds(program, ResultHoldMs);
}

}  // namespace

void playIceFishing(Program& program) {
    IceFishingVisit visit(program);
    runVisit(program, visit);
}

}  // namespace numora
