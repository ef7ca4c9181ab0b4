// Area 1, Waves: counting. A wave rolls up over the beach and, drawing back, leaves the items to
// count; four holders along the top edge show numbers. A wrong holder reacts, closes and drops out
// of the problem; the right one pays a coin at the first attempt, along the bottom edge, and a
// figure slides in from the right to cheer. Every count from 1 to 10 comes once in a visit, each
// with another picture.
#include "areas/waves/Waves.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

#include "areas/Beach.h"
#include "areas/Sections.h"
#include "areas/Visit.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/Random.h"
#include "resources/CheckedFile.h"
#include "resources/PictureBlocks.h"
#include "program/Program.h"
#include "scenes/Rectangles.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaWaves;

// The blocks of QIL11.DAT in the order they are read (the beach's own are in Beach.h).
constexpr BlockSize PointerBlock{157, 160};
constexpr BlockSize HolderBlock{21556, 21560};
constexpr BlockSize MarkBlock{440, 440};
static_assert(SandTileBlock.read + WaveBlock.read + PointerBlock.read + HolderBlock.read + MarkBlock.read ==
              BeachDecorationsOffset);
constexpr uint16_t ItemBufferSize = 2048;

constexpr std::array<uint16_t, 2> MarkOffsets = {0, 174};

// Holders 1 and 3 take their frames from the first strip, 2 and 4 from the second.
struct HolderStrip {
    uint16_t start;
    uint16_t frameBytes;
};
constexpr std::array<HolderStrip, 2> HolderStrips = {{{0, 2610}, {10440, 2779}}};
constexpr uint8_t ShowingFrame = 0, FirstReactionFrame = 1, SecondReactionFrame = 2, ClosedFrame = 3;

constexpr uint8_t HolderClosed = 0;
constexpr uint8_t HolderOpen = 1;
constexpr uint8_t FirstReactionStep = 2;  // 2 to 5: the four poses of the wrong-choice reaction
constexpr uint8_t ReactionOver = 6;
constexpr uint16_t ReactionPoseMs = 200;

struct Point {
    int16_t x, y;
};
constexpr int16_t HolderSpacing = 80;
constexpr std::array<int16_t, WavesHolderCount> HolderTops = {8, 4, 0, 13};
// Where each holder's number is centred, from the holder's top-left corner.
constexpr std::array<Point, WavesHolderCount> NumberCentres = {{{42, 15}, {40, 13}, {38, 15}, {40, 13}}};
constexpr Point MarkPlace{25, 6};
// Clicks are taken only in this band of the holders.
constexpr int16_t ClickTop = 3, ClickBottom = 49;
// The highlight frames a holder a little inside its column, clear of its neighbours' frames.
constexpr int16_t HolderFrameInset = 4;
// Where the simulator's autoplay clicks a holder, from the holder's left edge.
constexpr Point HolderTargetPlace{40, 26};

constexpr uint8_t CountLimit = 10;
constexpr uint8_t PictureCount = 60;
constexpr std::array<Point, CountLimit> ItemPositions = {{{50, 62}, {135, 56}, {220, 62}, {5, 100}, {95, 100},
                                                         {175, 100}, {255, 100}, {50, 140}, {135, 146}, {220, 140}}};

constexpr uint16_t WaveStepMs = 100;

constexpr int16_t CoinRowY = 186;
constexpr int16_t CoinSpacing = 15;
constexpr int16_t SparkleDelayUnit = 20;
constexpr int16_t SparkleRepeats = 3;

constexpr int16_t HolderBandRows = 64;

// A draw from 1 to 100 every frame; these two numbers play their sea sounds.
constexpr std::array<uint8_t, 2> SeaSoundEffects = {EffectSeagull, EffectLapping};

struct AnswerHolder {
    uint8_t value = 0;
    uint8_t holderState = HolderClosed;
    int16_t y = 0;
};

class WavesVisit final : public AreaVisit {
public:
    explicit WavesVisit(Program& program) : AreaVisit(program, Area) {}

    void load() override;
    void buildBackground() override;
    void poseProblem() override;
    bool problemSolved() const override { return problemSolved_; }
    uint8_t problemsPosed() const override { return problemNumber_; }
    void freeBlocks() override;
    std::string problemName() const override { return std::to_string(itemCount_); }

private:
    FrameTick frameTick() const override { return FrameTick::Every50ms; }
    void afterFirstPoll() override;
    void answerClick() override { checkHolderClick(); }
    ImageBytes pointerImage() const override { return pointerSprite_.bytes(); }
    void presentArea() override { presentHolderBand(); }

    void buildBeach();
    void drawHolders();
    void scatterDecorations();
    void poseCountingProblem();
    void layOutItems();
    void checkHolderClick();
    void rejectHolder(AnswerHolder& holder);
    void offerOpenHolders();
    void traceProblem();

    void restoreHolderBand() {
        copyRect(backgroundPixels(program), workSurface(program), 0, 0, ScreenWidth - 1, HolderBandRows - 1);
    }
    void presentHolderBand();

    ImageBytes holderFrame(int k, uint8_t frame) const {
        const HolderStrip& strip = HolderStrips[k % 2];
        return holderSprites_.bytes().subspan(strip.start + strip.frameBytes * frame);
    }
    ImageBytes coinSprite() const { return program.resident.sparkleFrames.bytes(); }
    static Point coinPlace(uint16_t coin) {
        return {static_cast<int16_t>(CoinSpacing * coin - 12), CoinRowY};
    }
    bool demo() const { return program.presentation.demoMode; }

    Block sandTile_, waveSprites_, pointerSprite_, holderSprites_, markSprites_, decorationSprites_,
        rewardCharacter_, itemBuffer_;

    std::array<AnswerHolder, WavesHolderCount> holders_{};
    uint8_t itemCount_ = 0;
    uint8_t itemPicture_ = 0;
    uint8_t problemNumber_ = 0;
    bool problemSolved_ = false;
    std::bitset<CountLimit + 1> usedCounts_;
    std::bitset<PictureCount + 1> usedPictures_;
};

void WavesVisit::load() {
    CheckedFile file = CheckedFile::openForReading(program, section(Area).dataFile);
    sandTile_ = readBlock(program, file, SandTileBlock);
    allocateSceneSurfaces(program);
    waveSprites_ = readBlock(program, file, WaveBlock);
    pointerSprite_ = readBlock(program, file, PointerBlock);
    holderSprites_ = readBlock(program, file, HolderBlock);
    markSprites_ = readBlock(program, file, MarkBlock);
    decorationSprites_ = readBlock(program, file, DecorationBlock);
    rewardCharacter_ = readBlock(program, file, RewardBlock);
    itemBuffer_ = allocateOrStop(program, ItemBufferSize);
    file.close();
}

void WavesVisit::freeBlocks() {
    itemBuffer_.free();
    rewardCharacter_.free();
    decorationSprites_.free();
    markSprites_.free();
    holderSprites_.free();
    pointerSprite_.free();
    waveSprites_.free();
    freeSceneSurfaces(program);
    sandTile_.free();
}

void WavesVisit::buildBackground() {
    for (int k = 0; k < WavesHolderCount; ++k) holders_[k] = {0, HolderClosed, HolderTops[k]};
    buildBeach();
    pointerActive = true;
}

void WavesVisit::buildBeach() {
    Surface background = backgroundPixels(program);
    laySandTiles(sandTile_.bytes(), background);
    for (AnswerHolder& holder : holders_) holder.holderState = HolderClosed;
    drawHolders();
    // The coins earned so far in this visit, along the bottom edge.
    for (uint16_t coin = 1; coin <= program.visit.visitCoins; ++coin)
        drawSprite(coinPlace(coin).x, coinPlace(coin).y, coinSprite(), background, false);
}

// Closed and open holders live in the background; the poses of a reaction are drawn over them in
// the workSurface.
void WavesVisit::drawHolders() {
    Surface background = backgroundPixels(program);
    Surface work = workSurface(program);
    for (int k = 0; k < WavesHolderCount; ++k) {
        const AnswerHolder& holder = holders_[k];
        const int16_t x = static_cast<int16_t>(HolderSpacing * k);
        const bool mirrored = k >= 2;
        switch (holder.holderState) {
        case HolderClosed: drawSprite(x, holder.y, holderFrame(k, ClosedFrame), background, mirrored); break;
        case HolderOpen:
            drawSprite(x, holder.y, holderFrame(k, ShowingFrame), background, mirrored);
            drawText(program, static_cast<int16_t>(x + NumberCentres[k].x),
                     static_cast<int16_t>(holder.y + NumberCentres[k].y), integerToText(holder.value), background,
                     true);
            break;
        case FirstReactionStep:
        case FirstReactionStep + 1: {
            drawSprite(x, holder.y, holderFrame(k, FirstReactionFrame), work, mirrored);
            uint16_t mark = MarkOffsets[holder.holderState - FirstReactionStep];
            drawSprite(static_cast<int16_t>(x + MarkPlace.x), static_cast<int16_t>(holder.y + MarkPlace.y),
                       markSprites_.bytes().subspan(mark), work, false);
            break;
        }
        case FirstReactionStep + 2:
        case FirstReactionStep + 3:
            drawSprite(x, holder.y, holderFrame(k, SecondReactionFrame), work, mirrored);
            break;
        default: break;
        }
    }
}

void WavesVisit::scatterDecorations() {
    Surface background = backgroundPixels(program);
    for (const DecorationKind& kind : BeachDecorations) {
        for (uint8_t n = 0; n < kind.count; ++n) {
            int16_t x = 0, y = 0;
            randomInRange(program, x, 0, kind.maxX);
            randomInRange(program, y, DecorationTop, kind.maxY);
            drawSprite(x, y, decorationSprites_.bytes().subspan(kind.offset), background, x % 2 == 0);
        }
    }
}

void WavesVisit::poseProblem() {
    poseCountingProblem();
    setAreaMouseWindow(program, Area);
    forgetPressesBeforeAnswers(program);
    offerOpenHolders();
    frame();
    showInstructions(program, Area);
    presentFrame(program);
}

void WavesVisit::poseCountingProblem() {
    if (demo()) {
        resetIdleTimer(program);
        program.presentation.demoWipePending = true;
    }
    restoreBackground(program);
    presentFrame(program);
    rollWaveIn(program, waveSprites_.bytes(), WaveStepMs);

    // Under the water the old problem goes and the new one is laid out.
    if (problemNumber_ > 0) buildBeach();
    do randomInRange(program, itemCount_, 1, CountLimit);
    while (usedCounts_[itemCount_]);
    // The attract loop shows a beach full of items.
    if (demo()) randomInRange(program, itemCount_, 8, CountLimit);
    usedCounts_.set(itemCount_);
    do randomInRange(program, itemPicture_, 1, PictureCount);
    while (usedPictures_[itemPicture_]);
    usedPictures_.set(itemPicture_);
    loadPictureBlock(program, itemPicture_, itemBuffer_);
    std::array<uint8_t, WavesHolderCount> values = dealHolderValues(program, itemCount_);
    for (int k = 0; k < WavesHolderCount; ++k) holders_[k] = {values[k], HolderOpen, HolderTops[k]};
    waitMilliseconds(program, WaveStepMs);
    drawHolders();
    scatterDecorations();
    layOutItems();

    drawWaveBack(program, waveSprites_.bytes(), WaveStepMs);
    presentFrame(program);

    ++problemNumber_;
    problemSolved_ = false;
    traceProblem();
}

void WavesVisit::layOutItems() {
    std::bitset<CountLimit + 1> taken;
    for (uint8_t j = 1; j <= itemCount_; ++j) {
        uint8_t place = 0;
        do randomInRange(program, place, 1, CountLimit);
        while (taken[place]);
        taken.set(place);
        const Point& at = ItemPositions[place - 1];
        drawSprite(at.x, at.y, itemBuffer_.bytes(), backgroundPixels(program), false);
    }
}

// The problem as the simulator's log shows it: the count, the picture and the four holders' numbers.
void WavesVisit::traceProblem() {
    std::string line = "waves count " + std::to_string(itemCount_) + " picture " + std::to_string(itemPicture_) +
                       " holders";
    for (const AnswerHolder& holder : holders_) line += " " + std::to_string(holder.value);
    program.observer.traceEvent(line);
}

void WavesVisit::presentHolderBand() {
    // While the program shows itself only the demo window is shown; the problem's first presentation
    // has already made its wipe, so this is a plain copy of the window.
    if (demo()) presentDemoView(program);
    else copyRect(workSurface(program), displaySurface(program), 0, 0, ScreenWidth - 1, HolderBandRows - 1);
}

// An occasional sea sound, each about once in a hundred frames.
void WavesVisit::afterFirstPoll() {
    uint8_t chance = 0;
    randomInRange(program, chance, 1, 100);
    for (uint8_t effect : SeaSoundEffects)
        if (chance == effect) playEffect(program, effect);
    pollMouseClick(program);
}

void WavesVisit::checkHolderClick() {
    const MouseState& mouse = program.mouse;
    const int k = mouse.x / HolderSpacing;
    if (mouse.y < ClickTop || mouse.y > ClickBottom || k < 0 || k >= WavesHolderCount) return;
    AnswerHolder& holder = holders_[k];
    if (holder.holderState != HolderOpen) return;
    if (holder.value != itemCount_) {
        rejectHolder(holder);
        return;
    }
    problemSolved_ = true;
    program.visit.answeredRight = true;
    closeChoices(program);
    VisitState& visit = program.visit;
    if (visit.firstAttempt) {
        ++visit.visitCoins;
        playEffect(program, EffectCoin);
        Point coin = coinPlace(visit.visitCoins);
        sparkleAt(program, coin.x, coin.y, SparkleDelayUnit, SparkleRepeats, true);
        drawSprite(coin.x, coin.y, coinSprite(), backgroundPixels(program), false);
    }
    cheerAnimation(program, rewardCharacter_.bytes());
}

// The wrong holder shakes its head through four poses, then closes for the rest of the problem.
void WavesVisit::rejectHolder(AnswerHolder& holder) {
    playEffect(program, EffectWrong);
    problemSolved_ = false;
    countWrongTry(program);
    for (holder.holderState = FirstReactionStep; holder.holderState < ReactionOver; ++holder.holderState) {
        restoreHolderBand();
        drawHolders();
        presentHolderBand();
        waitMilliseconds(program, ReactionPoseMs);
    }
    playEffect(program, EffectWrongEnd);
    uint8_t halfSecond = tick500ms(program);
    holder.holderState = HolderClosed;
    drawHolders();
    restoreHolderBand();
    presentHolderBand();
    while (tick500ms(program) == halfSecond) {
    }
    offerOpenHolders();
}

void WavesVisit::offerOpenHolders() {
    if (demo()) return;
    std::vector<Choice> answers;
    for (int k = 0; k < WavesHolderCount; ++k) {
        if (holders_[k].holderState != HolderOpen) continue;
        const int16_t left = static_cast<int16_t>(HolderSpacing * k);
        answers.push_back({.x1 = static_cast<int16_t>(left + HolderFrameInset), .y1 = ClickTop,
                           .x2 = static_cast<int16_t>(left + HolderSpacing - 1 - HolderFrameInset), .y2 = ClickBottom,
                           .atX = static_cast<int16_t>(left + HolderTargetPlace.x), .atY = HolderTargetPlace.y,
                           .name = {.number = holders_[k].value}, .right = holders_[k].value == itemCount_});
    }
    offerAnswers(program, std::move(answers));
}

}  // namespace

std::array<uint8_t, WavesHolderCount> dealHolderValues(Program& program, uint8_t itemCount) {
    uint8_t low = 6, high = 10;
    if (itemCount <= 3) low = 1, high = 5;
    else if (itemCount <= 7) low = 3, high = 8;
    std::array<uint8_t, WavesHolderCount> values{};
    for (int k = 0; k < WavesHolderCount; ++k) {
        auto taken = [&](uint8_t value) {
            return value == itemCount || std::find(values.begin(), values.begin() + k, value) != values.begin() + k;
        };
        do randomInRange(program, values[k], low, high);
        while (taken(values[k]));
    }
    uint8_t right = 0;
    randomInRange(program, right, 1, WavesHolderCount);
    values[right - 1] = itemCount;
    return values;
}

void playWaves(Program& program) {
    WavesVisit visit(program);
    runVisit(program, visit);
}

}  // namespace numora
