// Area 2, Seahorses: five seahorses drift in their stretches of water, each with a number, and the
// child picks them in order from 1 to 10. The right one swims to its place in the row along the
// bottom, leaves its number there and swims home, while a whale comes out from behind the rock on
// the right, turns and swims back; its going ends the problem. A wrong seahorse is crossed out and
// swims on without a number until the next problem.
#include "areas/seahorses/Seahorses.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/Sections.h"
#include "areas/Visit.h"
#include "graphics/Pictures.h"
#include "graphics/Screens.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/Random.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "sound/Effects.h"
#include "sound/Sound.h"

namespace numora {

int seahorseRegionAt(int16_t x, int16_t y) {
    for (int k = 0; k < SeahorseCount; ++k)
        if (SwimRegions[k].contains(x, y)) return k;
    return -1;
}

Palette tintedPalette(const Palette& gamePalette, uint8_t scheme) {
    Palette palette = gamePalette;
    const ColourScheme& colours = ColourSchemes.at(scheme - 1);
    for (int i = 0; i < TintCount; ++i)
        std::copy(colours[i].begin(), colours[i].end(), palette.begin() + 3 * (FirstTintEntry + i));
    return palette;
}

int16_t slotX(uint8_t number) {
    // The tenth place lies 4 further right, room for its two digits.
    return static_cast<int16_t>(28 * (number - 1) + 4 + (number == 10 ? 4 : 0));
}

int16_t tripCoordinate(int16_t home, int16_t slot, uint8_t step) {
    const int numerator = (slot - home) * step;
    const int magnitude = (2 * std::abs(numerator) + TripSteps) / (2 * TripSteps);
    return static_cast<int16_t>(home + (numerator < 0 ? -magnitude : magnitude));
}

std::array<uint8_t, SeahorseCount> numberSeahorses(Program& program, uint8_t target) {
    std::array<uint8_t, SeahorseCount> numbers{};
    std::bitset<11> given;
    for (uint8_t& number : numbers) {
        do randomInRange(program, number, 1, 10);
        while (number == target || given[number]);
        given.set(number);
    }
    uint8_t chosen = 0;
    randomInRange(program, chosen, 1, SeahorseCount);
    numbers[chosen - 1] = target;
    return numbers;
}

namespace {

constexpr uint8_t Area = AreaSeahorses;
constexpr uint8_t SeaScreen = 2;

// The blocks of QIL12.DAT in the order they are read: bytes read, bytes allocated.
constexpr BlockSize PointerBlock{157, 160};
constexpr BlockSize SeahorseBlock{8437, 8440};
constexpr BlockSize BubbleBlock{594, 600};
constexpr BlockSize VisitorBlock{8999, 9000};
constexpr BlockSize MarkBlock{754, 760};

constexpr std::array<uint16_t, 4> SeahorseFrameOffsets = {0, 2064, 4149, 6249};
constexpr std::array<uint16_t, 6> BubbleFrameOffsets = {0, 39, 138, 297, 456, 555};
constexpr std::array<uint16_t, 2> MarkOffsets = {0, 264};

// The whale's parts in the visitor block.
constexpr uint16_t SwimmingLeft = 0;
constexpr uint16_t SwimmingRight = 2059;
constexpr uint16_t Spout = 4118;
constexpr uint16_t SpoutBlownBack = 4625;
constexpr uint16_t Laughing = 5133;
constexpr uint16_t Greeting = 5743;
constexpr uint16_t FrontRock = 6424;
constexpr uint16_t Turning = 6780;
constexpr std::array<uint16_t, 2> TailFin = {8856, 8948};

constexpr int16_t VisitorY = 90;
constexpr int16_t VisitorStart = 285;  // behind the rock
constexpr int16_t VisitorStride = 5;
constexpr int16_t SlowDownAt = 200, TurnAt = 130, SpeedUpAt = 180;
constexpr int16_t LaughFrom = 141, LaughTo = 179;
constexpr uint16_t TurnFrames = 4;
// The parts drawn mirrored lie this much right of the whale's place.
constexpr int16_t MirroredShift = 6;
constexpr int16_t FrontRockX = 285, FrontRockY = 96;

constexpr uint8_t OutOfPlay = 0, InPlay = 1, ToSlot = 2, BackHome = 3, FirstMark = 4, SecondMark = 5;
constexpr uint8_t NoVisitor = 0, ComingIn = 1, Swimming = 2, TurningRound = 3, Leaving = 4, GoingOut = 5,
                  Gone = 6;

constexpr std::array<int16_t, SeahorseCount> StartX = {23, 130, 236, 10, 90};
constexpr std::array<int16_t, SeahorseCount> StartY = {10, 15, 10, 95, 92};
constexpr int16_t RightmostX = 260;  // a seahorse further right would wrap round the screen's edge
// Drift keeps the whole 60-pixel seahorse inside its region.
constexpr int16_t SeahorseSize = 60;
constexpr int16_t BottomClipFrom = 140;
// The number sits on the belly: this far right of the seahorse's corner, plus this much more when
// the seahorse faces right, and this far down.
constexpr int16_t LabelLeft = 20, LabelFacingShift = 24, LabelDown = 40;
constexpr int16_t MarkLeft = 16, MarkUp = 7;
constexpr int16_t NumberHalfHeight = 6;
constexpr int16_t BubbleLeft = 4, BubbleFacingShift = 44, BubbleUp = 6;
// On its way home a seahorse still shows its number in the row for the first few frames.
constexpr uint8_t NumberShownOnWayHomeAbove = 20;

struct Seahorse {
    int16_t x = 0, y = 0;
    int16_t dx = 0, dy = 0;
    int16_t labelX = 0, labelY = 0;
    uint8_t seahorseState = InPlay;
    uint8_t number = 0;
    uint8_t frame = 1;
    uint8_t frameTimer = 0;
    uint8_t stepsLeft = 0;
    uint8_t facing = 0;
    std::string label;

    void placeLabel() {
        labelX = static_cast<int16_t>(x + LabelLeft + LabelFacingShift * facing);
        labelY = static_cast<int16_t>(y + LabelDown);
    }
};

class SeahorsesVisit final : public AreaVisit {
public:
    explicit SeahorsesVisit(Program& program) : AreaVisit(program, Area) {}

    void load() override;
    void buildBackground() override;
    // The sea fades in with the first problem, once the seahorses have their colours.
    bool fadesInLater() const override { return true; }
    void poseProblem() override;
    // The shared frame, then every seahorse moves and a bubble may rise.
    void frame() override;
    void freeBlocks() override;
    std::string problemName() const override { return std::to_string(targetNumber_); }
    const Palette& palette() const override { return workingPalette_; }

private:
    // The frame looks at the mouse twice before it takes a click.
    void afterFirstPoll() override { pollMouseClick(program); }
    void answerClick() override { checkSeahorseClick(); }
    void drawMoving() override;
    ImageBytes pointerImage() const override { return pointerSprite_.bytes(); }

    void startSeahorses();
    void checkSeahorseClick();
    void startVisitor();
    void visitorStep();
    void drawSeahorses();
    void bubbleStep();
    void moveSeahorses();
    void drift(Seahorse& seahorse, const SwimRegion& region);
    void newFrame(Seahorse& seahorse) { randomInRange(program, seahorse.frame, 1, 4); }
    void maybeStartBubble();
    void offerSeahorses();
    void traceProblem();

    ImageBytes visitorPart(uint16_t offset) const { return visitorSprites_.bytes().subspan(offset); }
    void drawCut(uint16_t part, int16_t x) { drawClippedRight(x, VisitorY, visitorPart(part), workSurface(program)); }
    void drawMirrored(uint16_t part, int16_t x) {
        drawSprite(x, VisitorY, visitorPart(part), workSurface(program), true);
    }
    void drawFrontRock() { drawSprite(FrontRockX, FrontRockY, visitorPart(FrontRock), workSurface(program), false); }
    bool demo() const { return program.presentation.demoMode; }

    Block pointerSprite_, seahorseSprites_, bubbleSprites_, visitorSprites_, markSprites_;
    Palette workingPalette_{};

    std::array<Seahorse, SeahorseCount> seahorses_{};
    uint8_t targetNumber_ = 0;
    int16_t homeX_ = 0, homeY_ = 0;
    uint8_t homeFacing_ = 0;
    int16_t slotX_ = 0, slotY_ = 0;
    uint8_t visitorState_ = NoVisitor;
    int16_t visitorX_ = 0;
    uint16_t visitorPause_ = 0;
    uint8_t visitorFlap_ = 0;
    uint8_t bubbleState_ = 0;
    int16_t bubbleX_ = 0, bubbleY_ = 0;
};

void SeahorsesVisit::load() {
    allocateSceneSurfaces(program);
    loadScreen(program, SeaScreen, program.backgroundPicture);
    if (!demo()) putPicture(0, 0, program.backgroundPicture.bytes(), displaySurface(program));
    CheckedFile file = CheckedFile::openForReading(program, section(Area).dataFile);
    pointerSprite_ = readBlock(program, file, PointerBlock);
    seahorseSprites_ = readBlock(program, file, SeahorseBlock);
    bubbleSprites_ = readBlock(program, file, BubbleBlock);
    visitorSprites_ = readBlock(program, file, VisitorBlock);
    markSprites_ = readBlock(program, file, MarkBlock);
    file.close();
}

void SeahorsesVisit::freeBlocks() {
    markSprites_.free();
    visitorSprites_.free();
    bubbleSprites_.free();
    seahorseSprites_.free();
    pointerSprite_.free();
    freeSceneSurfaces(program);
}

void SeahorsesVisit::startSeahorses() {
    for (int k = 0; k < SeahorseCount; ++k) {
        Seahorse& seahorse = seahorses_[k];
        seahorse.seahorseState = InPlay;
        newFrame(seahorse);
        seahorse.x = StartX[k];
        seahorse.y = StartY[k];
        randomInRange(program, seahorse.frameTimer, 3, 15);
        randomInRange(program, seahorse.dx, -2, 2);
        randomInRange(program, seahorse.dy, -1, 1);
        randomInRange(program, seahorse.stepsLeft, 5, 20);
        randomInRange(program, seahorse.facing, 0, 1);
        seahorse.placeLabel();
    }
}

void SeahorsesVisit::poseProblem() {
    targetNumber_ = program.visit.problemsAttempted;
    std::array<uint8_t, SeahorseCount> numbers = numberSeahorses(program, targetNumber_);
    for (int k = 0; k < SeahorseCount; ++k) {
        Seahorse& seahorse = seahorses_[k];
        seahorse.seahorseState = InPlay;
        seahorse.number = numbers[k];
        seahorse.label = integerToText(seahorse.number);
        seahorse.placeLabel();
    }
    traceProblem();
    if (program.visit.problemsAttempted == 1) {
        // The empty sea first (through the wipe in the attract loop), then its colours.
        restoreBackground(program);
        presentFrame(program);
        if (demo()) setPalette(program, workingPalette_);
        else fadeIn(program, workingPalette_, FadeSteps, FadeDelayMs);
    }
    showInstructions(program, Area);
    // The attract loop shows the whale coming by at every problem.
    if (demo()) startVisitor();
    forgetPressesBeforeAnswers(program);
    offerSeahorses();
}

void SeahorsesVisit::frame() {
    AreaVisit::frame();
    moveSeahorses();
    maybeStartBubble();
}

void SeahorsesVisit::drawMoving() {
    if (visitorState_ != NoVisitor) visitorStep();
    drawSeahorses();
    if (bubbleState_ > 0) bubbleStep();
}

void SeahorsesVisit::checkSeahorseClick() {
    const int k = seahorseRegionAt(program.mouse.x, program.mouse.y);
    if (k < 0 || seahorses_[k].seahorseState != InPlay) return;
    Seahorse& seahorse = seahorses_[k];
    pointerActive = false;
    closeChoices(program);
    const bool right = seahorse.number == targetNumber_;
    if (right) {
        program.visit.answeredRight = true;
        seahorse.seahorseState = ToSlot;
        seahorse.stepsLeft = 0;
        homeX_ = seahorse.x;
        homeY_ = seahorse.y;
        homeFacing_ = seahorse.facing;
        slotX_ = slotX(targetNumber_);
        slotY_ = SlotY;
        seahorse.facing = seahorse.labelX > slotX_ ? 0 : 1;
        startVisitor();
    } else {
        playEffect(program, EffectWrong);
        seahorse.seahorseState = FirstMark;
        countWrongTry(program);
    }
    if (right && program.visit.firstAttempt) awardCoin(program);
}

void SeahorsesVisit::startVisitor() {
    visitorState_ = ComingIn;
    visitorX_ = VisitorStart;
    visitorFlap_ = 0;
}

// The whale comes out from behind the rock facing left, slows down, laughs as it passes, turns
// round, and swims back behind the rock facing right; its going ends the problem.
void SeahorsesVisit::visitorStep() {
    visitorFlap_ = static_cast<uint8_t>(1 - visitorFlap_);
    const uint16_t tailFin = TailFin[visitorFlap_];
    switch (visitorState_) {
    case ComingIn:
        drawCut(SwimmingLeft, visitorX_);
        drawCut(Spout, visitorX_);
        drawCut(tailFin, visitorX_);
        drawFrontRock();
        visitorX_ -= VisitorStride;
        if (visitorX_ == SlowDownAt) {
            playEffect(program, EffectVisitor);
            visitorState_ = Swimming;
        }
        break;
    case Swimming:
        drawCut(SwimmingLeft, visitorX_);
        drawCut(SpoutBlownBack, visitorX_);
        drawCut(tailFin, visitorX_);
        drawCut(visitorX_ >= LaughFrom && visitorX_ <= LaughTo ? Laughing : Greeting, visitorX_);
        drawFrontRock();
        visitorX_ -= VisitorStride;
        if (visitorX_ == TurnAt) {
            visitorState_ = TurningRound;
            visitorPause_ = TurnFrames;
        }
        break;
    case TurningRound:
        drawCut(Turning, visitorX_);
        drawCut(Laughing, visitorX_);
        if (--visitorPause_ == 0) visitorState_ = Leaving;
        break;
    case Leaving:
        drawCut(SwimmingRight, visitorX_);
        drawMirrored(SpoutBlownBack, static_cast<int16_t>(visitorX_ + MirroredShift));
        drawMirrored(Greeting, static_cast<int16_t>(visitorX_ + MirroredShift));
        drawMirrored(tailFin, visitorX_);
        drawFrontRock();
        visitorX_ += VisitorStride;
        if (visitorX_ == SpeedUpAt) {
            visitorState_ = GoingOut;
            playEffect(program, EffectVisitor);
        }
        break;
    case GoingOut:
        drawCut(SwimmingRight, visitorX_);
        drawCut(Spout, static_cast<int16_t>(visitorX_ + MirroredShift));
        drawMirrored(tailFin, visitorX_);
        drawFrontRock();
        visitorX_ += VisitorStride;
        if (visitorX_ == VisitorStart) {
            visitorState_ = Gone;
            program.nextAction = ActionProblemDone;
            pointerActive = true;
        }
        break;
    default: visitorState_ = NoVisitor; break;
    }
}

void SeahorsesVisit::drawSeahorses() {
    Surface work = workSurface(program);
    for (Seahorse& seahorse : seahorses_) {
        seahorse.x = std::min(seahorse.x, RightmostX);
        ImageBytes sprite = seahorseSprites_.bytes().subspan(SeahorseFrameOffsets[seahorse.frame - 1]);
        if (seahorse.y < BottomClipFrom) drawSprite(seahorse.x, seahorse.y, sprite, work, seahorse.facing == 1);
        else drawSpriteAbove(ScreenHeight, seahorse.x, seahorse.y, sprite, work, seahorse.facing == 1);
        switch (seahorse.seahorseState) {
        case InPlay:
            if (visitorState_ == NoVisitor)
                drawText(program, seahorse.labelX, seahorse.labelY, seahorse.label, work, true);
            break;
        case ToSlot: drawText(program, seahorse.labelX, seahorse.labelY, seahorse.label, work, true); break;
        case BackHome:
            if (seahorse.stepsLeft > NumberShownOnWayHomeAbove)
                drawText(program, slotNumberCentre(targetNumber_), NumberRowY, seahorse.label, work, true);
            break;
        case FirstMark:
        case SecondMark:
            drawSprite(static_cast<int16_t>(seahorse.labelX - MarkLeft), static_cast<int16_t>(seahorse.labelY - MarkUp),
                       markSprites_.bytes().subspan(MarkOffsets[seahorse.seahorseState - FirstMark]), work, false);
            break;
        default: break;
        }
    }
}

void SeahorsesVisit::bubbleStep() {
    drawSprite(bubbleX_, bubbleY_, bubbleSprites_.bytes().subspan(BubbleFrameOffsets[bubbleState_ - 1]),
               workSurface(program), false);
    bubbleState_ = bubbleState_ == BubbleFrameOffsets.size() ? 0 : static_cast<uint8_t>(bubbleState_ + 1);
}

void SeahorsesVisit::drift(Seahorse& seahorse, const SwimRegion& region) {
    if (--seahorse.frameTimer == 0) {
        newFrame(seahorse);
        randomInRange(program, seahorse.frameTimer, 3, 15);
    }
    const int16_t x = static_cast<int16_t>(seahorse.x + seahorse.dx);
    const int16_t y = static_cast<int16_t>(seahorse.y + seahorse.dy);
    const bool inside = x >= region.x1 && x <= region.x2 - SeahorseSize && y >= region.y1 &&
                        y <= region.y2 - SeahorseSize;
    if (inside && seahorse.stepsLeft != 0) {
        seahorse.x = x;
        seahorse.y = y;
        --seahorse.stepsLeft;
    } else {
        randomInRange(program, seahorse.dx, -2, 2);
        randomInRange(program, seahorse.dy, -1, 1);
        randomInRange(program, seahorse.stepsLeft, 5, 20);
    }
    seahorse.placeLabel();
}

void SeahorsesVisit::moveSeahorses() {
    for (int k = 0; k < SeahorseCount; ++k) {
        Seahorse& seahorse = seahorses_[k];
        switch (seahorse.seahorseState) {
        case OutOfPlay:
        case InPlay: drift(seahorse, SwimRegions[k]); break;
        case ToSlot:
            seahorse.x = tripCoordinate(homeX_, slotX_, seahorse.stepsLeft);
            seahorse.y = tripCoordinate(homeY_, slotY_, seahorse.stepsLeft);
            seahorse.placeLabel();
            ++seahorse.stepsLeft;
            newFrame(seahorse);
            if (seahorse.stepsLeft == TripSteps) {
                // The number stays in the row for the rest of the visit.
                for (Surface surface : {backgroundPixels(program), displaySurface(program)})
                    drawText(program, slotNumberCentre(targetNumber_), NumberRowY, seahorse.label, surface, true);
                seahorse.seahorseState = BackHome;
                seahorse.facing = static_cast<uint8_t>(1 - seahorse.facing);
                seahorse.stepsLeft = TripSteps - 1;
            }
            break;
        case BackHome:
            seahorse.x = tripCoordinate(homeX_, slotX_, seahorse.stepsLeft);
            seahorse.y = tripCoordinate(homeY_, slotY_, seahorse.stepsLeft);
            seahorse.placeLabel();
            --seahorse.stepsLeft;
            newFrame(seahorse);
            if (seahorse.stepsLeft == 0) {
                seahorse.seahorseState = InPlay;
                seahorse.x = homeX_;
                seahorse.y = homeY_;
                seahorse.facing = homeFacing_;
                seahorse.placeLabel();
            }
            break;
        case FirstMark: seahorse.seahorseState = SecondMark; break;
        case SecondMark:
            seahorse.seahorseState = OutOfPlay;
            pointerActive = true;
            playEffect(program, EffectWrongEnd);
            offerSeahorses();
            break;
        default: break;
        }
    }
}

void SeahorsesVisit::maybeStartBubble() {
    if (bubbleState_ != 0) return;
    uint8_t chance = 0;
    randomInRange(program, chance, 1, 4);
    if (chance != 1) return;
    uint8_t k = 0;
    randomInRange(program, k, 1, SeahorseCount);
    const Seahorse& seahorse = seahorses_[k - 1];
    bubbleX_ = static_cast<int16_t>(seahorse.x + BubbleLeft + BubbleFacingShift * seahorse.facing);
    bubbleY_ = static_cast<int16_t>(std::max(0, seahorse.y - BubbleUp));
    bubbleState_ = 1;
}

// The seahorses still in play, at their numbers, for the simulator's autoplay; a click anywhere in
// a seahorse's region chooses it, so the place stays good while it drifts.
void SeahorsesVisit::offerSeahorses() {
    if (demo()) return;
    std::vector<Choice> answers;
    for (int k = 0; k < SeahorseCount; ++k) {
        const Seahorse& seahorse = seahorses_[k];
        if (seahorse.seahorseState != InPlay) continue;
        const SwimRegion& region = SwimRegions[k];
        answers.push_back({.x1 = region.x1, .y1 = region.y1, .x2 = region.x2, .y2 = region.y2, .atX = seahorse.labelX,
                           .atY = static_cast<int16_t>(seahorse.labelY + NumberHalfHeight),
                           .name = {.number = seahorse.number}, .right = seahorse.number == targetNumber_});
    }
    offerAnswers(program, std::move(answers));
}

// The problem as the simulator's log shows it: the number asked for, then each seahorse's number
// and where it stands (the middle of the number), seahorse 1 first.
void SeahorsesVisit::traceProblem() {
    std::string line = "seahorses target " + std::to_string(targetNumber_) + " numbers";
    for (const Seahorse& seahorse : seahorses_)
        line += " " + std::to_string(seahorse.number) + "@" + std::to_string(seahorse.labelX) + "," +
                std::to_string(seahorse.labelY + NumberHalfHeight);
    program.observer.traceEvent(line);
}

void SeahorsesVisit::buildBackground() {
    pointerActive = true;
    bubbleState_ = 0;
    visitorState_ = NoVisitor;
    uint8_t scheme = DemoColourScheme;
    if (!demo()) randomInRange(program, scheme, 1, SeahorseSchemeCount);
    // The visit's colours live in the screenPalette, which the screen's own colours leave free.
    workingPalette_ = tintedPalette(program.resident.gamePalette, scheme);
    program.screenPalette = workingPalette_;
    startSeahorses();
}

}  // namespace

void playSeahorses(Program& program) {
    SeahorsesVisit visit(program);
    runVisit(program, visit);
}

}  // namespace numora
