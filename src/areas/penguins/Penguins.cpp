// Area 3, Penguins: addition. Six penguins waddle in from the right and line up on the ice; an
// addition with a question mark is written in the sky and spoken, and each penguin shows a number.
// A wrong penguin loses its number and all of them blink; the right one jumps back to the water's
// edge, the equation is completed in orange, it hops, dives and splashes, and the whole equation
// is spoken. The next problem begins with that penguin walking back into its place. Every sum from
// 1 to 10 comes once in a visit; after the tenth the penguins walk off to the left.
#include "areas/penguins/Penguins.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "areas/Sections.h"
#include "areas/Visit.h"
#include "areas/penguins/PenguinProblem.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "input/Random.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "scenes/Rectangles.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaPenguins;
constexpr uint8_t SceneryScreen = 3;

// The two blocks of QIL13.DAT, read in this order: bytes read, bytes allocated.
constexpr uint16_t PointerBytes = 157, PointerBlockSize = 160;
constexpr uint16_t PenguinBytes = 23276;

// Sprites in the penguin block.
constexpr std::array<uint16_t, 3> WalkingFrames = {0, 1335, 2686};
constexpr uint16_t StandingBody = 4035;
constexpr std::array<uint16_t, 2> DetailAFrames = {5221, 5389};
constexpr std::array<uint16_t, 3> DetailBFrames = {5575, 5768, 5985};
constexpr std::array<uint16_t, 3> DetailCFrames = {6228, 6421, 6626};
constexpr uint16_t JumpUp = 6907, JumpMiddle = 8409, JumpDown = 9922;
constexpr uint16_t LandingFrame = 11424, CheerFrame = 12857, CrouchFrame = 14118;
constexpr uint16_t HopFrame = 15128;
constexpr std::array<uint16_t, 5> DiveFrames = {16643, 18513, 20105, 21410, 22357};
constexpr uint16_t SplashFrame = 22756;

// Penguin poses: hidden, walking, standing, then the right penguin's leap into the water.
constexpr uint8_t PoseHidden = 0;
constexpr uint8_t PoseLastWalking = 3;
constexpr uint8_t PoseStanding = 4;
constexpr uint8_t PoseJump = 5;
constexpr uint8_t PoseLanding = 6;
constexpr uint8_t PoseCheer = 7;
constexpr uint8_t PoseEquation = 8;
constexpr uint8_t PoseCheerAgain = 9;
constexpr uint8_t PoseHopUp = 10;
constexpr uint8_t PoseHopDown = 11;
constexpr uint8_t PoseFirstDive = 12;
constexpr uint8_t PoseLastDive = 16;
constexpr uint8_t PoseUnderWater = 17;
constexpr uint8_t PoseSplash = 18;
constexpr uint8_t PoseGone = 19;

constexpr int16_t WalkingY = 140;
constexpr int16_t LowestStandingY = 143;
constexpr int16_t JumpTopY = 124;
constexpr int16_t HopTopY = 105;
constexpr int16_t HopLandY = 112;
constexpr int16_t DiveY = 116;
constexpr int16_t StepX = 6;
constexpr int16_t OffScreenX = 320;
constexpr int16_t ParadeStartX = 310;
constexpr int16_t ParadeStopX = 10;
constexpr int16_t WalkBackStartX = 310;
constexpr int16_t WalkedOffX = -50;
constexpr int16_t PenguinSpacing = 50;
constexpr int16_t HomeOffsetX = 6;
constexpr int16_t ClickZoneWidth = 53;
// Where the simulator's autoplay clicks a penguin, from its left edge.
constexpr int16_t TargetOffsetX = 31, TargetY = 165;
// The highlight frames a penguin's click zone, a little inside it.
constexpr int16_t PenguinFrameInset = 2, PenguinFrameTop = 142, PenguinFrameBottom = 186;

constexpr int16_t ScreenRight = ScreenWidth - 1;
constexpr int16_t BandTop = 140, BandBottom = 199;
constexpr int16_t JumpBandTop = 100, JumpBandWidth = 80;
constexpr int16_t CoinRowBottom = 13;
constexpr int16_t PresentedRows = 20;
constexpr int16_t EquationY = 40;
constexpr int16_t NumberY = 120;
constexpr int16_t NumberOffsetX = 31;
constexpr int16_t NumberAreaLeft = 10, NumberAreaRight = 49, NumberAreaBottom = 143;
constexpr int16_t EquationLeft = 80, EquationRight = 240, EquationBottom = 60;
constexpr uint8_t LetterColour = 15, EquationColour = 39;

constexpr uint8_t BlinkFrameCount = 16;
constexpr uint8_t StepFrames = 10;
constexpr uint16_t HoldAfterEquationMs = 2000;

struct Penguin {
    uint8_t penguinPose = PoseHidden;
    uint8_t poseTimer = 0;
    uint8_t value = 0;
    uint8_t detailA = 0, detailB = 0, detailC = 0;
    int16_t x = 0, y = WalkingY;
};

// The jump's frame at each height: up, middle, down, middle, as the flippers flap.
uint16_t jumpFrameAt(int16_t y) {
    switch (y) {
    case 140:
    case 132: return JumpUp;
    case 136:
    case 128: return JumpDown;
    default: return JumpMiddle;
    }
}

class PenguinsVisit final : public AreaVisit {
public:
    explicit PenguinsVisit(Program& program) : AreaVisit(program, Area) {}

    void load() override;
    void buildBackground() override {}
    void poseProblem() override;
    void frame() override;
    void leave() override;
    void freeBlocks() override;
    std::string problemName() const override {
        return std::to_string(addition_.addendA) + "+" + std::to_string(addition_.addendB);
    }

private:
    void restoreFrame() override;
    void afterFirstPoll() override;
    void answerClick() override { checkPenguinClick(); }
    ImageBytes pointerImage() const override { return pointerSprite_.bytes(); }
    void presentArea() override;

    void penguinParade();
    void posePenguinProblem();
    void walkBack(Penguin& penguin, int16_t home);
    void poseStep(Penguin& penguin);
    void drawPenguin(const Penguin& penguin);
    void shuffleOrBlinkDetails();
    void newDetails(Penguin& penguin);
    void checkPenguinClick();
    void speakStep();
    void startSpeaking(uint8_t words);
    void showEquation(std::string_view text, bool finished);
    void offerPenguins();
    void traceProblem();

    void waitNextTick();
    void restoreBand();
    void presentBand();
    void clearEquation() {
        copyRect(workSurface(program), displaySurface(program), 0, EquationY, ScreenRight,
                 EquationY + PresentedRows - 1);
    }
    void clearNumbers() {
        copyRect(workSurface(program), displaySurface(program), 0, NumberY, ScreenRight, NumberY + PresentedRows - 1);
    }
    void presentNumberArea(const Penguin& penguin) {
        copyRect(workSurface(program), displaySurface(program), static_cast<int16_t>(penguin.x + NumberAreaLeft),
                 NumberY, static_cast<int16_t>(penguin.x + NumberAreaRight), NumberAreaBottom);
    }
    void drawFrame(uint16_t offset, int16_t x, int16_t y) {
        drawSpriteClipped(x, y, penguinSprites_.bytes().subspan(offset), workSurface(program));
    }
    Penguin& chosen() { return penguins_[chosenPenguin_ - 1]; }
    bool demo() const { return program.presentation.demoMode; }
    bool leaving() const { return program.nextAction == ActionToMenu; }

    Block pointerSprite_, penguinSprites_;

    std::array<Penguin, PenguinCount> penguins_{};
    Addition addition_;
    std::bitset<LargestSum + 1> usedSums_;
    uint8_t chosenPenguin_ = 1;
    uint8_t rightPenguin_ = 0;
    uint8_t blinkFrames_ = 0;
    bool shuffleDetails_ = false;
    bool jumpRegion_ = false;
    bool speaking_ = false;
    bool coinTurning_ = false;
    uint8_t speechStep_ = 0;
    uint8_t speechLength_ = 0;
    uint8_t walkTick_ = 0;  // the tick of the walks' last step
};

void PenguinsVisit::load() {
    allocateSceneSurfaces(program);
    loadScreen(program, SceneryScreen, program.backgroundPicture);
    CheckedFile file = CheckedFile::openForReading(program, section(Area).dataFile);
    pointerSprite_ = allocateOrStop(program, PointerBlockSize);
    file.read(pointerSprite_.bytes().first(PointerBytes));
    penguinSprites_ = allocateOrStop(program, PenguinBytes);
    file.read(penguinSprites_.bytes());
    file.close();
}

void PenguinsVisit::freeBlocks() {
    pointerSprite_.free();
    penguinSprites_.free();
    freeSceneSurfaces(program);
}

// The parade, the walk back and the walk-out step once per tick of the 100 ms clock.
void PenguinsVisit::waitNextTick() { waitForTick(FrameTick::Every100ms, walkTick_); }

void PenguinsVisit::restoreBand() {
    copyRect(backgroundPixels(program), workSurface(program), 0, BandTop, ScreenRight, BandBottom);
    if (jumpRegion_) {
        const int16_t left = std::max<int16_t>(chosen().x, 0);
        copyRect(backgroundPixels(program), workSurface(program), left, JumpBandTop,
                 static_cast<int16_t>(left + JumpBandWidth - 1), BandTop - 1);
    }
}

void PenguinsVisit::presentBand() {
    // While the program shows itself only the demo window is shown, as a plain copy.
    if (demo()) {
        presentDemoView(program);
        return;
    }
    copyRect(workSurface(program), displaySurface(program), 0, BandTop, ScreenRight, BandBottom);
    if (jumpRegion_) {
        const int16_t left = std::max<int16_t>(chosen().x, 0);
        copyRect(workSurface(program), displaySurface(program), left, JumpBandTop,
                 static_cast<int16_t>(left + JumpBandWidth - 1), BandTop - 1);
    }
}

void PenguinsVisit::drawPenguin(const Penguin& penguin) {
    if (penguin.penguinPose >= 1 && penguin.penguinPose <= PoseLastWalking) {
        drawFrame(WalkingFrames[penguin.penguinPose - 1], penguin.x, WalkingY);
    } else if (penguin.penguinPose == PoseStanding) {
        Surface work = workSurface(program);
        ImageBytes sprites = penguinSprites_.bytes();
        drawSprite(penguin.x, penguin.y, sprites.subspan(StandingBody), work, false);
        drawSprite(penguin.x, penguin.y, sprites.subspan(DetailAFrames[penguin.detailA]), work, false);
        drawSpriteClipped(penguin.x, penguin.y, sprites.subspan(DetailBFrames[penguin.detailB]), work);
        drawSpriteClipped(penguin.x, penguin.y, sprites.subspan(DetailCFrames[penguin.detailC]), work);
    }
}

void PenguinsVisit::newDetails(Penguin& penguin) {
    randomInRange(program, penguin.detailA, 0, 1);
    randomInRange(program, penguin.detailB, 0, 2);
    randomInRange(program, penguin.detailC, 0, 2);
}

void PenguinsVisit::penguinParade() {
    restoreBackground(program);
    presentFrame(program);
    for (int k = 1; k <= PenguinCount; ++k) {
        Penguin& penguin = penguins_[k - 1];
        penguin.penguinPose = static_cast<uint8_t>(k % 3 + 1);
        penguin.x = static_cast<int16_t>(PenguinSpacing * (k - 1) + ParadeStartX);
        randomInRange(program, penguin.y, WalkingY, LowestStandingY);
    }
    do {
        waitNextTick();
        restoreBand();
        for (Penguin& penguin : penguins_) {
            penguin.x = static_cast<int16_t>(penguin.x - StepX);
            if (penguin.x < OffScreenX) drawPenguin(penguin);
            penguin.penguinPose = nextWalkingPose(penguin.penguinPose);
        }
        presentBand();
        pollPlayKeys(program);
    } while (penguins_[0].x >= ParadeStopX && !leaving());
    for (Penguin& penguin : penguins_) {
        penguin.penguinPose = PoseStanding;
        newDetails(penguin);
    }
}

// The first problem waits for the penguins to walk in and stand, one frame without numbers and the
// instructions; Esc while they walk in leaves before any problem is posed. No click is an answer
// before the problem is posed.
void PenguinsVisit::poseProblem() {
    if (program.visit.problemsAttempted == 1) {
        penguinParade();
        if (!leaving()) frame();
        showInstructions(program, Area);
        presentFrame(program);
    }
    if (program.nextAction == ActionPlaying) posePenguinProblem();
}

void PenguinsVisit::walkBack(Penguin& penguin, int16_t home) {
    penguin.x = WalkBackStartX;
    penguin.penguinPose = 1;
    do {
        waitNextTick();
        restoreBand();
        for (const Penguin& other : penguins_)
            if (&other != &penguin) drawPenguin(other);
        penguin.x = static_cast<int16_t>(penguin.x - StepX);
        drawPenguin(penguin);
        penguin.penguinPose = nextWalkingPose(penguin.penguinPose);
        presentBand();
        pollPlayKeys(program);
    } while (penguin.x > home && !leaving());
    penguin.penguinPose = PoseStanding;
    penguin.x = home;
    randomInRange(program, penguin.y, WalkingY, LowestStandingY);
    newDetails(penguin);
}

void PenguinsVisit::posePenguinProblem() {
    // Again after the first problem's opening frame, which may have taken a click.
    program.visit.firstAttempt = true;
    program.mouse.clicked = false;
    jumpRegion_ = false;
    blinkFrames_ = 0;
    if (!demo()) clearEquation();
    if (program.visit.problemsAttempted > 1)
        walkBack(chosen(), static_cast<int16_t>(PenguinSpacing * (chosenPenguin_ - 1) + HomeOffsetX));
    pointerActive = true;
    shuffleDetails_ = false;

    addition_ = drawAddition(program, usedSums_);
    if (!demo()) {
        showEquation(questionText(addition_), false);
        startSpeaking(QuestionWords);
    }
    PenguinNumbers numbers = numberPenguins(program, addition_.sumValue);
    rightPenguin_ = numbers.rightPenguin;
    for (int k = 0; k < PenguinCount; ++k) {
        Penguin& penguin = penguins_[k];
        penguin.value = numbers.values[k];
        if (!demo())
            drawText(program, static_cast<int16_t>(penguin.x + NumberOffsetX), NumberY, integerToText(penguin.value),
                     displaySurface(program), true);
    }
    traceProblem();
    forgetPressesBeforeAnswers(program);
    offerPenguins();
}

// The problem as the simulator's log shows it: the two addends and the six penguins' numbers.
void PenguinsVisit::traceProblem() {
    std::string line = "penguins addends " + std::to_string(addition_.addendA) + " " +
                       std::to_string(addition_.addendB) + " values";
    for (const Penguin& penguin : penguins_) line += " " + std::to_string(penguin.value);
    program.observer.traceEvent(line);
}

void PenguinsVisit::offerPenguins() {
    if (demo()) return;
    std::vector<Choice> answers;
    for (int k = 0; k < PenguinCount; ++k)
        answers.push_back({.x1 = static_cast<int16_t>(ClickZoneWidth * k + PenguinFrameInset), .y1 = PenguinFrameTop,
                           .x2 = static_cast<int16_t>(ClickZoneWidth * (k + 1) - 1 - PenguinFrameInset),
                           .y2 = PenguinFrameBottom, .atX = static_cast<int16_t>(penguins_[k].x + TargetOffsetX),
                           .atY = TargetY, .name = {.number = penguins_[k].value}, .right = k + 1 == rightPenguin_});
    offerAnswers(program, std::move(answers));
}

// The question and the finished equation are written in the sky of the display only; the workSurface
// keeps the clean sky, from which the next problem wipes them.
void PenguinsVisit::showEquation(std::string_view text, bool finished) {
    Surface work = workSurface(program);
    drawText(program, ScreenWidth / 2, EquationY, text, work, true);
    if (finished) recolourRect(program, LetterColour, EquationColour, EquationLeft, EquationY, EquationRight, EquationBottom);
    copyRect(work, displaySurface(program), 0, EquationY, ScreenRight, EquationBottom);
    copyRect(backgroundPixels(program), work, 0, EquationY, ScreenRight, EquationBottom);
}

void PenguinsVisit::startSpeaking(uint8_t words) {
    speaking_ = true;
    speechStep_ = 0;
    speechLength_ = words;
}

// One word at a time, each started only when the last has finished.
void PenguinsVisit::speakStep() {
    if (isVoicePlaying(program)) return;
    ++speechStep_;
    playWordClip(program, spokenWord(addition_, speechStep_));
    if (speechStep_ == speechLength_) speaking_ = false;
}

void PenguinsVisit::poseStep(Penguin& penguin) {
    auto countDown = [&](uint8_t nextPose, uint8_t nextTimer) {
        if (--penguin.poseTimer == 0) {
            penguin.penguinPose = nextPose;
            penguin.poseTimer = nextTimer;
        }
    };
    switch (penguin.penguinPose) {
    case PoseJump:
        drawFrame(jumpFrameAt(penguin.y), penguin.x, penguin.y);
        penguin.y = static_cast<int16_t>(penguin.y - 2);
        if (penguin.y == JumpTopY) {
            penguin.penguinPose = PoseLanding;
            penguin.poseTimer = 5;
        }
        break;
    case PoseLanding:
        drawFrame(LandingFrame, penguin.x, penguin.y);
        countDown(PoseCheer, 2);
        break;
    case PoseCheer:
        drawFrame(CheerFrame, penguin.x, penguin.y);
        countDown(PoseEquation, 2);
        break;
    case PoseEquation:
        clearEquation();
        if (!demo()) showEquation(equationText(addition_), true);
        drawFrame(CrouchFrame, penguin.x, penguin.y);
        countDown(PoseCheerAgain, 2);
        break;
    case PoseCheerAgain:
        drawFrame(CheerFrame, penguin.x, penguin.y);
        countDown(PoseHopUp, 0);
        break;
    case PoseHopUp:
        drawFrame(HopFrame, penguin.x, penguin.y);
        penguin.y = static_cast<int16_t>(penguin.y - 4);
        if (penguin.y < HopTopY) penguin.penguinPose = PoseHopDown;
        break;
    case PoseHopDown:
        drawFrame(HopFrame, penguin.x, penguin.y);
        penguin.y = static_cast<int16_t>(penguin.y + 4);
        if (penguin.y > HopLandY) penguin.penguinPose = PoseFirstDive;
        break;
    case PoseUnderWater:
        if (penguin.poseTimer == StepFrames) playEffect(program, EffectUnderWater);
        countDown(PoseSplash, StepFrames);
        break;
    case PoseSplash:
        drawFrame(SplashFrame, penguin.x, DiveY);
        shuffleDetails_ = false;
        if (--penguin.poseTimer == 0) {
            penguin.penguinPose = PoseGone;
            startSpeaking(EquationWords);
        }
        break;
    case PoseGone:
        // The pointer comes back with the next problem: a click in the pause is no answer.
        if (speaking_) break;
        jumpRegion_ = false;
        program.nextAction = ActionProblemDone;
        waitMilliseconds(program, HoldAfterEquationMs);
        break;
    default:
        if (penguin.penguinPose >= PoseFirstDive && penguin.penguinPose <= PoseLastDive) {
            drawFrame(DiveFrames[penguin.penguinPose - PoseFirstDive], penguin.x, DiveY);
            ++penguin.penguinPose;
            penguin.poseTimer = StepFrames;
            shuffleDetails_ = true;
        }
        break;
    }
}

// The details change once the frame is shown.
void PenguinsVisit::frame() {
    AreaVisit::frame();
    shuffleOrBlinkDetails();
}

void PenguinsVisit::restoreFrame() {
    restoreBand();
    coinTurning_ = program.sparkle.countdown > 0;
    if (coinTurning_) copyRect(backgroundPixels(program), workSurface(program), 0, 0, ScreenRight, CoinRowBottom);
}

void PenguinsVisit::afterFirstPoll() {
    if (speaking_) speakStep();
    for (Penguin& penguin : penguins_) {
        if (penguin.x >= OffScreenX) continue;
        pollMouseClick(program);
        if (penguin.penguinPose == PoseFirstDive) playEffect(program, EffectDive);
        poseStep(penguin);
    }
    for (const Penguin& penguin : penguins_) {
        if (penguin.x >= OffScreenX) continue;
        pollMouseClick(program);
        drawPenguin(penguin);
    }
    pollMouseClick(program);
}

void PenguinsVisit::presentArea() {
    presentBand();
    if (!coinTurning_) return;
    // The coin has come to rest in the background: show it there.
    if (program.sparkle.countdown == 0)
        copyRect(backgroundPixels(program), workSurface(program), 0, 0, ScreenRight, CoinRowBottom);
    copyRect(workSurface(program), displaySurface(program), 0, 0, ScreenRight, CoinRowBottom);
}

void PenguinsVisit::shuffleOrBlinkDetails() {
    if (shuffleDetails_) {
        // The others cheer the diver: both flippers down or both up.
        for (Penguin& penguin : penguins_) {
            uint8_t v = 0;
            randomInRange(program, v, 0, 1);
            penguin.detailB = penguin.detailC = static_cast<uint8_t>(2 * v);
        }
    } else if (blinkFrames_ > 0) {
        for (Penguin& penguin : penguins_) penguin.detailA = blinkFrames_ % 2;
        --blinkFrames_;
    } else {
        uint8_t chance = 0;
        randomInRange(program, chance, 1, 3);
        if (chance == 1) {
            uint8_t k = 0;
            randomInRange(program, k, 1, PenguinCount);
            newDetails(penguins_[k - 1]);
        }
    }
}

void PenguinsVisit::checkPenguinClick() {
    blinkFrames_ = 0;
    chosenPenguin_ = static_cast<uint8_t>(std::clamp(program.mouse.x / ClickZoneWidth + 1, 1, PenguinCount));
    presentNumberArea(chosen());
    if (chosenPenguin_ != rightPenguin_) {
        countWrongTry(program);
        playEffect(program, EffectWrongEnd);  // the short sound that ends a wrong choice in other areas
        blinkFrames_ = BlinkFrameCount;
        // A button still held would answer again in the next frame: one click, one wrong choice.
        spendPress(program);
        offerPenguins();
        return;
    }
    closeChoices(program);
    program.visit.answeredRight = true;
    if (program.visit.firstAttempt) awardCoin(program);
    clearNumbers();
    pointerActive = false;
    chosen().penguinPose = PoseJump;
    chosen().y = WalkingY;
    jumpRegion_ = true;
}

// After the tenth problem the penguins walk off to the left; the one that dove last stays away.
void PenguinsVisit::leave() {
    if (program.nextAction != ActionVisitComplete) return;
    for (int k = 1; k <= PenguinCount; ++k) penguins_[k - 1].penguinPose = static_cast<uint8_t>(k % 3 + 1);
    chosen().penguinPose = PoseHidden;
    const Penguin& last = penguins_[chosenPenguin_ == PenguinCount ? PenguinCount - 2 : PenguinCount - 1];
    do {
        waitNextTick();
        restoreBand();
        for (Penguin& penguin : penguins_) {
            penguin.x = static_cast<int16_t>(penguin.x - StepX);
            if (penguin.x <= WalkedOffX || penguin.penguinPose == PoseHidden) continue;
            drawPenguin(penguin);
            penguin.penguinPose = nextWalkingPose(penguin.penguinPose);
        }
        presentBand();
        pollPlayKeys(program);
    } while (last.x >= WalkedOffX && !leaving());
}

}  // namespace

void playPenguins(Program& program) {
    PenguinsVisit visit(program);
    runVisit(program, visit);
}

}  // namespace numora
