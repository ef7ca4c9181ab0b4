// Area 3, Penguins: addition. Six penguins waddle in from the right and line up on the ice; an
// addition with a question mark is written in the sky and spoken, and each penguin shows a number.
// A wrong penguin loses its number and all of them blink; the right one jumps back to the water's
// edge, the equation is completed in orange, it hops, dives and splashes, and the whole equation
// is spoken. The next problem begins with that penguin walking back into its place. Every sum from
// 1 to 10 comes once in a visit; after the tenth the penguins walk off to the left.
#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "areas/Visit.h"
#include "areas/penguins/PenguinProblem.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "input/Random.h"
#include "resources/CheckedFile.h"
#include "shell/Program.h"
#include "shell/Sections.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaPenguins;
constexpr uint8_t SceneryScreen = 3;

struct BlockSize {
    uint16_t read;
    uint16_t allocated;
};
constexpr BlockSize PointerBlock{157, 160};
constexpr BlockSize PenguinBlock{23276, 23276};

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

constexpr uint8_t WrongEffect = 2;
constexpr uint8_t DiveEffect = 5;
constexpr uint8_t SplashEffect = 14;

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

void copyRows(Surface from, Surface to, int top, int bottom, int left = 0, int right = ScreenWidth - 1) {
    left = std::max(left, 0);
    right = std::min(right, ScreenWidth - 1);
    for (int y = top; y <= bottom && left <= right; ++y)
        std::copy(from.begin() + y * ScreenWidth + left, from.begin() + y * ScreenWidth + right + 1,
                  to.begin() + y * ScreenWidth + left);
}

class PenguinsVisit {
public:
    explicit PenguinsVisit(Program& program) : program_(program) {}
    void play();

private:
    void load();
    void freeBlocks();
    void penguinParade();
    void posePenguinProblem();
    void walkBack(Penguin& penguin, int16_t home);
    void penguinsFrame();
    void poseStep(Penguin& penguin);
    void drawPenguin(const Penguin& penguin);
    void shuffleOrBlinkDetails();
    void newDetails(Penguin& penguin);
    void checkPenguinClick();
    void speakStep();
    void startSpeaking(uint8_t words);
    void showFullEquation();
    void penguinWalkOut();
    void offerPenguins();
    void traceProblem();

    void waitNextTick();
    void restoreBand();
    void presentBand();
    void presentRows(int16_t top) {
        copyRows(workSurface(program_), displaySurface(program_), top, top + PresentedRows - 1);
    }
    void presentNumberArea(const Penguin& penguin) {
        copyRows(workSurface(program_), displaySurface(program_), NumberY, NumberAreaBottom,
                 penguin.x + NumberAreaLeft, penguin.x + NumberAreaRight);
    }
    void drawFrame(uint16_t offset, int16_t x, int16_t y) {
        drawSpriteClipped(x, y, penguinSprites_.bytes().subspan(offset), workSurface(program_));
    }
    Penguin& chosen() { return penguins_[chosenPenguin_ - 1]; }
    const Palette& palette() const { return program_.resident.gamePalette; }
    bool demo() const { return program_.presentation.demoMode; }
    bool leaving() const { return program_.nextAction == ActionToMenu; }

    Program& program_;
    Block pointerSprite_, penguinSprites_;

    std::array<Penguin, PenguinCount> penguins_{};
    Addition addition_;
    std::bitset<LargestSum + 1> usedSums_;
    uint8_t chosenPenguin_ = 1;
    uint8_t rightPenguin_ = 0;  // none before the first problem, so a click in the frame before it is wrong
    uint8_t blinkFrames_ = 0;
    bool pointerActive_ = false;
    bool shuffleDetails_ = false;
    bool jumpRegion_ = false;
    bool speaking_ = false;
    uint8_t speechStep_ = 0;
    uint8_t speechLength_ = 0;
    uint8_t lastTick_ = 0;
};

Block readBlock(Program& program, CheckedFile& file, BlockSize size) {
    Block block = allocateOrStop(program, size.allocated);
    file.read(block.bytes().first(size.read));
    return block;
}

void PenguinsVisit::load() {
    allocateSceneSurfaces(program_);
    loadScreen(program_, SceneryScreen, program_.backgroundPicture);
    CheckedFile file = CheckedFile::openForReading(program_, areaSpec(Area).dataFile);
    pointerSprite_ = readBlock(program_, file, PointerBlock);
    penguinSprites_ = readBlock(program_, file, PenguinBlock);
    file.close();
}

void PenguinsVisit::freeBlocks() {
    pointerSprite_.free();
    penguinSprites_.free();
    freeSceneSurfaces(program_);
}

void PenguinsVisit::waitNextTick() {
    uint8_t tick = tick100ms(program_);
    while (tick == lastTick_) tick = tick100ms(program_);
    lastTick_ = tick;
}

void PenguinsVisit::restoreBand() {
    copyRows(backgroundPixels(program_), workSurface(program_), BandTop, BandBottom);
    if (jumpRegion_) {
        const int16_t left = std::max<int16_t>(chosen().x, 0);
        copyRows(backgroundPixels(program_), workSurface(program_), JumpBandTop, BandTop - 1, left,
                 left + JumpBandWidth - 1);
    }
}

void PenguinsVisit::presentBand() {
    // While the program shows itself only the demo window is shown, as a plain copy.
    if (demo()) {
        presentDemoView(program_);
        return;
    }
    copyRows(workSurface(program_), displaySurface(program_), BandTop, BandBottom);
    if (jumpRegion_) {
        const int16_t left = std::max<int16_t>(chosen().x, 0);
        copyRows(workSurface(program_), displaySurface(program_), JumpBandTop, BandTop - 1, left,
                 left + JumpBandWidth - 1);
    }
}

void PenguinsVisit::drawPenguin(const Penguin& penguin) {
    if (penguin.penguinPose >= 1 && penguin.penguinPose <= PoseLastWalking) {
        drawFrame(WalkingFrames[penguin.penguinPose - 1], penguin.x, WalkingY);
    } else if (penguin.penguinPose == PoseStanding) {
        Surface work = workSurface(program_);
        ImageBytes sprites = penguinSprites_.bytes();
        drawSprite(penguin.x, penguin.y, sprites.subspan(StandingBody), work, false);
        drawSprite(penguin.x, penguin.y, sprites.subspan(DetailAFrames[penguin.detailA]), work, false);
        drawSpriteClipped(penguin.x, penguin.y, sprites.subspan(DetailBFrames[penguin.detailB]), work);
        drawSpriteClipped(penguin.x, penguin.y, sprites.subspan(DetailCFrames[penguin.detailC]), work);
    }
}

void PenguinsVisit::newDetails(Penguin& penguin) {
    randomInRange(program_, penguin.detailA, 0, 1);
    randomInRange(program_, penguin.detailB, 0, 2);
    randomInRange(program_, penguin.detailC, 0, 2);
}

void PenguinsVisit::penguinParade() {
    for (int k = 1; k <= PenguinCount; ++k) {
        Penguin& penguin = penguins_[k - 1];
        penguin.penguinPose = static_cast<uint8_t>(k % 3 + 1);
        penguin.x = static_cast<int16_t>(PenguinSpacing * (k - 1) + ParadeStartX);
        randomInRange(program_, penguin.y, WalkingY, LowestStandingY);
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
        pollPlayKeys(program_);
    } while (penguins_[0].x >= ParadeStopX && !leaving());
    for (Penguin& penguin : penguins_) {
        penguin.penguinPose = PoseStanding;
        newDetails(penguin);
    }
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
        pollPlayKeys(program_);
    } while (penguin.x > home && !leaving());
    penguin.penguinPose = PoseStanding;
    penguin.x = home;
    randomInRange(program_, penguin.y, WalkingY, LowestStandingY);
    newDetails(penguin);
}

void PenguinsVisit::posePenguinProblem() {
    VisitState& visit = program_.visit;
    visit.firstAttempt = true;
    program_.mouse.clicked = false;
    jumpRegion_ = false;
    blinkFrames_ = 0;
    ++visit.problemsAttempted;
    if (!demo()) presentRows(EquationY);
    if (visit.problemsAttempted > 1)
        walkBack(chosen(), static_cast<int16_t>(PenguinSpacing * (chosenPenguin_ - 1) + HomeOffsetX));
    pointerActive_ = true;
    shuffleDetails_ = false;

    addition_ = drawAddition(program_, usedSums_);
    if (!demo()) {
        drawText(program_, ScreenWidth / 2, EquationY, questionText(addition_), displaySurface(program_), true);
        startSpeaking(QuestionWords);
    }
    PenguinNumbers numbers = numberPenguins(program_, addition_.sumValue);
    rightPenguin_ = numbers.rightPenguin;
    for (int k = 0; k < PenguinCount; ++k) {
        Penguin& penguin = penguins_[k];
        penguin.value = numbers.values[k];
        if (!demo())
            drawText(program_, static_cast<int16_t>(penguin.x + NumberOffsetX), NumberY, integerToText(penguin.value),
                     displaySurface(program_), true);
    }
    traceProblem();
    offerPenguins();
}

// The problem as the simulator's log shows it: the two addends and the six penguins' numbers.
void PenguinsVisit::traceProblem() {
    std::string line = "penguins addends " + std::to_string(addition_.addendA) + " " +
                       std::to_string(addition_.addendB) + " values";
    for (const Penguin& penguin : penguins_) line += " " + std::to_string(penguin.value);
    program_.machine.traceEvent(line);
}

void PenguinsVisit::offerPenguins() {
    if (demo()) return;
    std::vector<AnswerTarget> targets;
    for (int k = 0; k < PenguinCount; ++k)
        targets.push_back({static_cast<int16_t>(penguins_[k].x + TargetOffsetX), TargetY, k + 1 == rightPenguin_});
    program_.machine.answersOpen(targets);
}

void PenguinsVisit::startSpeaking(uint8_t words) {
    speaking_ = true;
    speechStep_ = 0;
    speechLength_ = words;
}

// One word at a time, each started only when the last has finished.
void PenguinsVisit::speakStep() {
    if (isVoicePlaying(program_)) return;
    ++speechStep_;
    playWordClip(program_, spokenWord(addition_, speechStep_));
    if (speechStep_ == speechLength_) speaking_ = false;
}

void PenguinsVisit::showFullEquation() {
    presentRows(EquationY);
    if (demo()) return;
    Surface display = displaySurface(program_);
    drawText(program_, ScreenWidth / 2, EquationY, equationText(addition_), display, true);
    for (int y = EquationY; y <= EquationBottom; ++y)
        for (int x = EquationLeft; x <= EquationRight; ++x)
            if (display[y * ScreenWidth + x] == LetterColour) display[y * ScreenWidth + x] = EquationColour;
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
        showFullEquation();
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
        if (penguin.poseTimer == StepFrames) playEffect(program_, SplashEffect);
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
        if (speaking_) break;
        jumpRegion_ = false;
        pointerActive_ = true;
        program_.nextAction = ActionProblemDone;
        waitMilliseconds(program_, HoldAfterEquationMs);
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

void PenguinsVisit::shuffleOrBlinkDetails() {
    if (shuffleDetails_) {
        // The others cheer the diver: both flippers down or both up.
        for (Penguin& penguin : penguins_) {
            uint8_t v = 0;
            randomInRange(program_, v, 0, 1);
            penguin.detailB = penguin.detailC = static_cast<uint8_t>(2 * v);
        }
    } else if (blinkFrames_ > 0) {
        for (Penguin& penguin : penguins_) penguin.detailA = blinkFrames_ % 2;
        --blinkFrames_;
    } else {
        uint8_t chance = 0;
        randomInRange(program_, chance, 1, 3);
        if (chance == 1) {
            uint8_t k = 0;
            randomInRange(program_, k, 1, PenguinCount);
            newDetails(penguins_[k - 1]);
        }
    }
}

void PenguinsVisit::penguinsFrame() {
    waitNextTick();
    restoreBand();
    pollMouseClick(program_);
    if (speaking_) speakStep();
    for (Penguin& penguin : penguins_) {
        if (penguin.x >= OffScreenX) continue;
        pollMouseClick(program_);
        if (penguin.penguinPose == PoseFirstDive) playEffect(program_, DiveEffect);
        poseStep(penguin);
    }
    for (const Penguin& penguin : penguins_) {
        if (penguin.x >= OffScreenX) continue;
        pollMouseClick(program_);
        drawPenguin(penguin);
    }
    pollMouseClick(program_);
    if (takeFrameClick(program_, palette(), pointerActive_)) checkPenguinClick();
    program_.mouse.clicked = false;
    if (program_.sparkle.countdown > 0) {
        copyRows(backgroundPixels(program_), workSurface(program_), 0, CoinRowBottom);
        sparkleStep(program_);
        copyRows(workSurface(program_), displaySurface(program_), 0, CoinRowBottom);
        // The coin has come to rest in the background: show it there.
        if (program_.sparkle.countdown == 0) {
            copyRows(backgroundPixels(program_), workSurface(program_), 0, CoinRowBottom);
            copyRows(workSurface(program_), displaySurface(program_), 0, CoinRowBottom);
        }
    }
    if (pointerActive_)
        drawSprite(program_.mouse.x, program_.mouse.y, pointerSprite_.bytes(), workSurface(program_), false);
    presentBand();
    pollMouseClick(program_);
    shuffleOrBlinkDetails();
}

void PenguinsVisit::checkPenguinClick() {
    blinkFrames_ = 0;
    chosenPenguin_ = static_cast<uint8_t>(std::clamp(program_.mouse.x / ClickZoneWidth + 1, 1, PenguinCount));
    presentNumberArea(chosen());
    if (chosenPenguin_ != rightPenguin_) {
        program_.visit.firstAttempt = false;
        playEffect(program_, WrongEffect);
        blinkFrames_ = BlinkFrameCount;
        offerPenguins();
        return;
    }
    program_.machine.answersClosed();
    if (program_.visit.firstAttempt) awardCoin(program_);
    presentRows(NumberY);
    pointerActive_ = false;
    chosen().penguinPose = PoseJump;
    chosen().y = WalkingY;
    jumpRegion_ = true;
}

void PenguinsVisit::penguinWalkOut() {
    for (int k = 1; k <= PenguinCount; ++k)
        if (k != chosenPenguin_) penguins_[k - 1].penguinPose = static_cast<uint8_t>(k % 3 + 1);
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
        pollPlayKeys(program_);
    } while (last.x >= WalkedOffX && !leaving());
}

void PenguinsVisit::play() {
    beginVisit(program_, Area);
    load();
    startVisitState(program_);
    revealVisit(program_, Area, palette());
    pointerActive_ = true;
    speaking_ = false;
    restoreBackground(program_);
    presentFrame(program_);
    penguinParade();
    setAreaMouseWindow(program_, Area);
    if (!leaving()) penguinsFrame();
    showInstructions(program_, Area);
    presentFrame(program_);
    do {
        if (!leaving()) posePenguinProblem();
        if (!leaving()) playFrames(program_, [this] { penguinsFrame(); }, [] { return false; });
        if (program_.nextAction == ActionProblemDone)
            finishProblem(program_, Area, program_.visit.problemsAttempted);
    } while (program_.nextAction == ActionPlaying);
    if (program_.nextAction == ActionVisitComplete) penguinWalkOut();
    program_.machine.answersClosed();
    freeBlocks();
    endVisit(program_, Area, palette());
}

}  // namespace

void playPenguins(Program& program) { PenguinsVisit(program).play(); }

}  // namespace numora
