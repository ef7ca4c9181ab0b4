// Area 4, Ice Fishing: subtraction. An angler sits on a frozen lake above four holes, each with a
// number; the equation stands in the sky and is spoken. The child steers the hook and drops the line
// into a hole: from the right one a fish is reeled in, a seal pops up, the finished equation is
// written and spoken, and the fish joins the catch on the pole at the left; from a wrong one the
// empty hook comes back and that hole drops out of the problem.
#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "areas/Visit.h"
#include "areas/icefishing/IceFishingProblem.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/Random.h"
#include "resources/CheckedFile.h"
#include "program/Program.h"
#include "shell/Sections.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaIceFishing;
constexpr uint8_t LakeScreen = 4;

// The blocks of QIL14.DAT in the order they are read: bytes read, bytes allocated.
struct BlockSize {
    uint16_t read;
    uint16_t allocated;
};
constexpr BlockSize HookBlock{319, 320};
constexpr BlockSize AnglerBlock{493, 496};
constexpr BlockSize SceneBlock{3803, 3808};
constexpr BlockSize FishBlock{8800, 8800};

constexpr uint16_t HookOffset = 0, EmptyHookOffset = 165;
constexpr std::array<uint16_t, 3> AnglerFrames = {0, 184, 342};
constexpr uint16_t FlickerOffset = 0, WaitingOverlayOffset = 310, LandedOverlayOffset = 414,
                   MissOverlayOffset = 516, MissSignOffset = 594, RisingFigureOffset = 967,
                   StandingFigureOffset = 2371, SplashOffset = 3672;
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
constexpr std::array<FishComingUp, IceHoleCount> FishComingUpAt = {{{3, 3, false}, {2, 1, false}, {2, 2, true}, {3, 4, true}}};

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

struct IceHole {
    uint8_t state = 0;  // 1 open, 2 tried
    uint8_t value = 0;
    std::string label;
};
constexpr uint8_t HoleOpen = 1, HoleTried = 2;

void copyRect(Surface from, Surface to, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        std::copy(from.begin() + y * ScreenWidth + left, from.begin() + y * ScreenWidth + right + 1,
                  to.begin() + y * ScreenWidth + left);
}

class IceFishingVisit {
public:
    explicit IceFishingVisit(Program& program) : program_(program) {}
    void play();

private:
    void loadIceFishing();
    void freeIceFishing();
    void poseSubtractionProblem();
    void iceFishingFrame();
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
    void recolourFinishedCaption();
    void offerOpenHoles();
    void traceProblem();

    void drawFishingLine(Point from, Point to) {
        drawLine(workSurface(program_), from.x, from.y, to.x, to.y, LineColour);
    }
    void drawScene(uint16_t offset, Point at, bool mirrored = false) {
        drawSprite(at.x, at.y, sceneSprites_.bytes().subspan(offset), workSurface(program_), mirrored);
    }
    ImageBytes fishFrame(uint8_t frame) const {
        return fishSprites_.bytes().subspan(FishFrames[fishKind_ - 1][frame - 1]);
    }
    int16_t fishAnchor(uint8_t use) const { return FishAnchor[fishKind_ - 1][use]; }
    Point holeWater() const { return {static_cast<int16_t>(holeX() + 32), static_cast<int16_t>(holeY() + 8)}; }
    int16_t holeX() const { return HoleX[chosenHole_ - 1]; }
    int16_t holeY() const { return HoleY[chosenHole_ - 1]; }

    void restorePlayRegion() {
        copyRect(backgroundPixels(program_), workSurface(program_), PlayLeft, PlayTop, ScreenWidth - 1, ScreenHeight - 1);
    }
    void presentPlayRegion();
    void restoreCoinBand() {
        copyRect(backgroundPixels(program_), workSurface(program_), 0, 0, ScreenWidth - 1, CoinBandRows - 1);
    }
    void presentCoinBand() {
        copyRect(workSurface(program_), displaySurface(program_), 0, 0, ScreenWidth - 1, CoinBandRows - 1);
    }
    void presentCaptionBand() {
        copyRect(workSurface(program_), displaySurface(program_), 0, CaptionBandTop, ScreenWidth - 1, CaptionBandBottom);
    }

    const Palette& palette() const { return program_.resident.gamePalette; }
    bool demo() const { return program_.presentation.demoMode; }

    Program& program_;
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

    bool equationVoiceOn_ = false;
    uint8_t equationVoiceStep_ = 0;
    uint8_t equationVoiceLast_ = 0;

    uint8_t lastTick_ = 0;
};

Block readBlock(Program& program, CheckedFile& file, BlockSize size) {
    Block block = allocateOrStop(program, size.allocated);
    file.read(block.bytes().first(size.read));
    return block;
}

void IceFishingVisit::loadIceFishing() {
    allocateSceneSurfaces(program_);
    loadScreen(program_, LakeScreen, program_.backgroundPicture);
    if (!demo() && !program_.presentation.previewMode)
        putPicture(0, 0, program_.backgroundPicture.bytes(), displaySurface(program_));
    CheckedFile file = CheckedFile::openForReading(program_, areaSpec(Area).dataFile);
    hookSprites_ = readBlock(program_, file, HookBlock);
    anglerSprites_ = readBlock(program_, file, AnglerBlock);
    sceneSprites_ = readBlock(program_, file, SceneBlock);
    fishSprites_ = readBlock(program_, file, FishBlock);
    file.close();
    startVisitState(program_);
    usedMinuends_.reset();
    equationVoiceOn_ = false;
    if (demo()) {
        resetIdleTimer(program_);
        program_.presentation.demoWipePending = true;
    }
    restoreBackground(program_);
    presentFrame(program_);
}

void IceFishingVisit::freeIceFishing() {
    fishSprites_.free();
    sceneSprites_.free();
    anglerSprites_.free();
    hookSprites_.free();
    freeSceneSurfaces(program_);
}

void IceFishingVisit::poseSubtractionProblem() {
    lineState_ = LineAiming;
    anglerPose_ = 1;
    VisitState& visit = program_.visit;
    visit.firstAttempt = true;
    program_.mouse.clicked = false;
    ++visit.problemsAttempted;
    if (!demo()) presentCaptionBand();
    problem_ = dealSubtractionProblem(program_, usedMinuends_);
    for (int k = 0; k < IceHoleCount; ++k)
        holes_[k] = {HoleOpen, problem_.holeValues[k], integerToText(problem_.holeValues[k])};
    caption_ = subtractionCaption(problem_, false);
    showCaption();
    if (visit.problemsAttempted == 1) {
        if (demo()) setPalette(program_, palette());
        else fadeIn(program_, palette(), FadeSteps, FadeDelayMs);
    }
    traceProblem();
}

// The equation is written straight onto the display; the workSurface keeps the bare sky there.
void IceFishingVisit::showCaption() {
    if (!demo()) drawText(program_, CaptionX, CaptionY, caption_, displaySurface(program_), true);
}

// The problem as the simulator's log shows it: the equation and the four holes' numbers.
void IceFishingVisit::traceProblem() {
    std::string line = "ice-fishing minuend " + std::to_string(problem_.minuend) + " subtrahend " +
                       std::to_string(problem_.subtrahend) + " holes";
    for (uint8_t value : problem_.holeValues) line += " " + std::to_string(value);
    program_.observer.traceEvent(line);
}

void IceFishingVisit::offerOpenHoles() {
    if (demo()) return;
    std::vector<AnswerTarget> targets;
    for (int k = 0; k < IceHoleCount; ++k)
        if (holes_[k].state == HoleOpen)
            targets.push_back({static_cast<int16_t>(HoleX[k] + 32), HoleTargetY, holes_[k].value == problem_.difference});
    program_.observer.answersOpen(targets);
}

void IceFishingVisit::presentPlayRegion() {
    // While the program shows itself only the demo window is shown; the visit's first presentation
    // has already made its wipe, so this is a plain copy of the window.
    if (demo()) presentDemoView(program_);
    else copyRect(workSurface(program_), displaySurface(program_), PlayLeft, PlayTop, ScreenWidth - 1, ScreenHeight - 1);
}

void IceFishingVisit::iceFishingFrame() {
    uint8_t tick = tick100ms(program_);
    while (tick == lastTick_) tick = tick100ms(program_);
    lastTick_ = tick;
    restorePlayRegion();
    pollMouseClick(program_);
    pollMouseClick(program_);
    if (takeFrameClick(program_, palette(), lineState_ == LineAiming)) checkHoleClick();
    program_.mouse.clicked = false;
    if (equationVoiceOn_) speakEquationStep();

    Surface work = workSurface(program_);
    drawSprite(AnglerPlace.x, AnglerPlace.y, anglerSprites_.bytes().subspan(AnglerFrames[anglerPose_ - 1]), work, false);
    if (!demo() && lineState_ < LineLanded) {
        for (int k = 0; k < IceHoleCount; ++k)
            if (holes_[k].state == HoleOpen)
                drawText(program_, static_cast<int16_t>(HoleX[k] + 32), static_cast<int16_t>(HoleY[k] - 20),
                         holes_[k].label, work, true);
    }
    if (program_.sparkle.countdown > 0) {
        restoreCoinBand();
        sparkleStep(program_);
        presentCoinBand();
        // The coin now rests in the background: show it there.
        if (program_.sparkle.countdown == 0) {
            restoreCoinBand();
            presentCoinBand();
        }
    }
    if (lineState_ == LineAiming) {
        const MouseState& mouse = program_.mouse;
        drawFishingLine(RodTips[0], {static_cast<int16_t>(mouse.x + 6), static_cast<int16_t>(mouse.y - 1)});
        drawSprite(mouse.x, mouse.y, hookSprites_.bytes().subspan(HookOffset), work, false);
    } else {
        animateLine();
    }
    presentPlayRegion();
    pollMouseClick(program_);
}

void IceFishingVisit::checkHoleClick() {
    chosenHole_ = holeUnder(program_.mouse.x);
    IceHole& hole = holes_[chosenHole_ - 1];
    if (hole.state != HoleOpen) return;
    program_.observer.answersClosed();
    answerCorrect_ = hole.value == problem_.difference;
    lineState_ = LineWaiting;
    randomInRange(program_, lineCountdown_, 20, 60);
    hole.state = HoleTried;
    if (!answerCorrect_) program_.visit.firstAttempt = false;
    // The coin is paid at the click and spins into the top row while the line still waits.
    if (answerCorrect_ && program_.visit.firstAttempt) awardCoin(program_);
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
    if (!isVoicePlaying(program_)) playEffect(program_, EffectLineWaiting);
    // On the first frame the rod is still raised and the line not yet in the water.
    if (anglerPose_ > 1) drawFishingLine(RodTips[anglerPose_ - 1], holeWater());
    randomInRange(program_, anglerPose_, 2, 3);
    uint8_t flicker = 0;
    randomInRange(program_, flicker, 1, 2);
    if (flicker == 1) drawScene(FlickerOffset, FlickerPlace);
    drawScene(WaitingOverlayOffset, OverlayPlace);
    if (--lineCountdown_ > 0) return;
    anglerPose_ = 3;
    if (answerCorrect_) {
        lineState_ = LineReeling;
        lineCountdown_ = ReelingFrames;
        fishKind_ = chooseFishKind(program_, fishKind_, program_.visit.problemsAttempted == 1);
        program_.observer.traceEvent("ice-fishing catch kind " + std::to_string(fishKind_));
    } else {
        lineState_ = LineMiss;
        lineCountdown_ = MissFrames;
    }
}

void IceFishingVisit::bringBackEmptyHook() {
    if (lineCountdown_ == MissFrames) playEffect(program_, EffectWrong);
    if (lineCountdown_ == MissEndEffectAt) playEffect(program_, EffectWrongEnd);
    drawFishingLine(ReelTip, {static_cast<int16_t>(holeX() + 32), static_cast<int16_t>(holeY() - 8)});
    drawSprite(static_cast<int16_t>(holeX() + 26), static_cast<int16_t>(holeY() - 8),
               hookSprites_.bytes().subspan(EmptyHookOffset), workSurface(program_), false);
    drawScene(MissOverlayOffset, OverlayPlace);
    // The sign blinks in steps of five frames.
    if ((lineCountdown_ / 5) % 2 == 0) drawScene(MissSignOffset, MissSignPlace);
    if (--lineCountdown_ > 0) return;
    lineState_ = LineAiming;
    anglerPose_ = 1;
    offerOpenHoles();
}

void IceFishingVisit::reelIn() {
    if (!isVoicePlaying(program_)) playEffect(program_, EffectLineWaiting);
    const LinePoint end = reelingLineEnd(chosenHole_, lineCountdown_);
    drawFishingLine(ReelTip, {end.x, end.y});
    // Only the rows above the water show: the fish comes up out of the hole.
    const FishComingUp& way = FishComingUpAt[chosenHole_ - 1];
    drawSpriteAbove(static_cast<int16_t>(holeY() + 8), static_cast<int16_t>(end.x - fishAnchor(way.anchorUse)), end.y,
                    fishFrame(way.frame), workSurface(program_), way.mirrored);
    if (lineCountdown_ % 2 == 0) drawScene(FlickerOffset, FlickerPlace);
    if (--lineCountdown_ > 0) return;
    playEffect(program_, EffectCheer);
    lineState_ = LineLanded;
    lineCountdown_ = LandedFrames;
    presentCaptionBand();
    caption_ = subtractionCaption(problem_, true);
    if (!demo()) {
        showCaption();
        startSpeaking(EquationWords);
    }
    recolourFinishedCaption();
}

void IceFishingVisit::recolourFinishedCaption() {
    Surface display = displaySurface(program_);
    for (int y = RecolourTop; y <= RecolourBottom; ++y)
        for (int x = RecolourLeft; x <= RecolourRight; ++x)
            if (display[y * ScreenWidth + x] == CaptionInk) display[y * ScreenWidth + x] = FinishedCaptionInk;
}

void IceFishingVisit::showCatch() {
    const uint8_t a = lineCountdown_;
    drawFishingLine(ReelTip, FishHangs);
    drawSprite(static_cast<int16_t>(FishHangs.x - fishAnchor(HangingUse)), FishHangs.y, fishFrame(1),
               workSurface(program_), false);
    drawScene(LandedOverlayOffset, OverlayPlace);

    // The seal rises out of the hole, stands, and sinks back.
    const Point figure{static_cast<int16_t>(holeX() + 8), static_cast<int16_t>(holeY() - 44)};
    const int16_t waterLine = static_cast<int16_t>(holeY() + 8);
    ImageBytes rising = sceneSprites_.bytes().subspan(RisingFigureOffset);
    if (a >= 31) {
        drawSpriteAbove(waterLine, figure.x, static_cast<int16_t>(figure.y + 5 * (a - 30)), rising, workSurface(program_),
                        false);
    } else if (a >= 11) {
        drawScene(StandingFigureOffset, figure);
    } else if (a >= 1) {
        drawSpriteAbove(waterLine, figure.x, static_cast<int16_t>(figure.y + 5 * (11 - a)), rising, workSurface(program_),
                        false);
    }
    const bool mirrored = a % 2 == 0;
    const int16_t splashY = static_cast<int16_t>(holeY() + 2);
    if ((a >= 31 && a <= 40) || (a >= 1 && a <= 10))
        drawScene(SplashOffset, {static_cast<int16_t>(holeX() + 28), splashY}, mirrored);
    if ((a >= 35 && a <= 38) || (a >= 3 && a <= 6))
        drawScene(SplashOffset, {static_cast<int16_t>(holeX() + 16), splashY}, mirrored);

    if (lineCountdown_ > 0) --lineCountdown_;
    if (lineCountdown_ > 0 || equationVoiceOn_) return;
    program_.nextAction = ActionProblemDone;
    anglerPose_ = 1;
    lineState_ = LineAiming;
    hangCatch();
}

// The fish joins the catch on the pole, in the background, the workSurface and on the display.
void IceFishingVisit::hangCatch() {
    const int16_t catchX = static_cast<int16_t>(6 * program_.visit.problemsAttempted + 40);
    int16_t catchY = 0;
    randomInRange(program_, catchY, 114, 124);
    for (Surface surface : {backgroundPixels(program_), workSurface(program_), displaySurface(program_)}) {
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
    if (isVoicePlaying(program_)) return;
    ++equationVoiceStep_;
    const std::array<uint8_t, EquationWords> words = {
        static_cast<uint8_t>(problem_.minuend + 1), MinusWord, static_cast<uint8_t>(problem_.subtrahend + 1),
        EqualsWord, static_cast<uint8_t>(problem_.difference + 1)};
    playWordClip(program_, words[equationVoiceStep_ - 1]);
    if (equationVoiceStep_ != equationVoiceLast_) return;
    equationVoiceOn_ = false;
    // The whole area holds still while the result is heard.
    if (equationVoiceStep_ == EquationWords) waitMilliseconds(program_, ResultHoldMs);
}

void IceFishingVisit::play() {
    beginVisit(program_, Area);
    loadIceFishing();
    setAreaMouseWindow(program_, Area);
    do {
        poseSubtractionProblem();
        offerOpenHoles();
        if (!program_.progress.instructionsShown[Area] && !demo()) {
            iceFishingFrame();
            showInstructions(program_, Area);
            presentFrame(program_);
            showCaption();
        }
        if (!demo()) startSpeaking(ProblemWords);
        playFrames(program_, [this] { iceFishingFrame(); }, [] { return false; });
        if (program_.nextAction == ActionProblemDone) finishProblem(program_, Area, program_.visit.problemsAttempted);
    } while (program_.nextAction == ActionPlaying);
    program_.observer.answersClosed();
    freeIceFishing();
    endVisit(program_, Area, palette());
}

}  // namespace

void playIceFishing(Program& program) { IceFishingVisit(program).play(); }

}  // namespace numora
