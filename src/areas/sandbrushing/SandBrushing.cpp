// Area 5, Sand Brushing: number words. A wave leaves five pictures buried in the sand, each a
// silhouette of sand with a number word on it; eleven brushes numbered 0 to 10 lie along the bottom.
// The child takes a brush, clicks the picture whose word matches its number and rubs the sand off
// with the brush; a picture with no sand left pays a coin. Five tides of five pictures make a visit.
#include "areas/sandbrushing/SandBrushing.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "areas/Beach.h"
#include "areas/Sections.h"
#include "areas/Visit.h"
#include "areas/sandbrushing/BuriedPictures.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Choosing.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Random.h"
#include "input/Waits.h"
#include "program/Program.h"
#include "resources/CheckedFile.h"
#include "resources/PictureBlocks.h"
#include "scenes/Rectangles.h"
#include "sound/Effects.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaSandBrushing;

// The beach (sand tile, waves, cheering figure) comes from the Waves area's file; the area's own
// file holds the brushes, the sand texture and the two arrows.
constexpr BlockSize BrushBlock{2254, 2254};
constexpr BlockSize TextureBlock{1670, 1672};
constexpr BlockSize ArrowBlock{362, 368};
constexpr uint16_t PictureBufferSize = 2048;

constexpr uint16_t BrushHeadOffset = 241, BrushHeadBytes = 183;
constexpr uint16_t UpArrowOffset = 0, DownArrowOffset = 181;

// The brush cursor and what lies under it; a step of the brush over its picture shows a larger patch.
constexpr int BrushWidth = 18, BrushHeight = 26;
constexpr uint16_t UnderBrushSize = BrushWidth * BrushHeight;
constexpr int PatchLeft = -5, PatchTop = -4, PatchWidth = 28, PatchHeight = 34;

// Clicks below this row take a brush.
constexpr int16_t BrushRowTop = 166;
constexpr int16_t BrushNumbersY = 170;
// The brushes stand BrushSpacing apart; the highlight frames each, clear of its neighbours.
constexpr int16_t BrushSpacing = 29;
constexpr int16_t BrushFrameLeft = 3, BrushFrameRight = 27, BrushFrameTop = 168, BrushFrameBottom = 196;
// The eleven brushes lie along the bottom behind their numbers, the number over the handle.
constexpr int16_t BrushRowBrushY = 174;
constexpr uint16_t LeftButtonAlone = 1;

constexpr uint16_t WaveStepMs = 50;

constexpr int TileRowsForWords = 15;

constexpr int16_t CoinStepY = 14, CoinBaseY = 76;
constexpr int16_t SparkleDelayUnit = 20;
constexpr int16_t SparkleRepeats = 2;

constexpr int16_t MessageHeight = 69;
constexpr uint8_t MessageIdleLimit = 10;

// What lies on the beach outside the picture boxes, the coins' columns and the brushes, none of it in
// a sand colour: footprints walking by, a gull's tracks, seaweed, driftwood and pebbles.
struct LyingThing {
    BeachThing kind;
    int16_t x, y;
    bool mirrored;
};
constexpr std::array<LyingThing, 11> ThingsOnTheBeach = {{{Footprint, 44, 150, false},
                                                         {Footprint, 52, 140, true},
                                                         {Footprint, 46, 128, false},
                                                         {Footprint, 54, 118, true},
                                                         {Seaweed, 58, 90, false},
                                                         {GreyPebble, 42, 100, false},
                                                         {GullTracks, 183, 96, false},
                                                         {Driftwood, 183, 140, true},
                                                         {SandyPebble, 190, 120, false},
                                                         {CrabHole, 303, 104, false},
                                                         {DarkPebble, 306, 150, false}}};

// A draw from 1 to 100 every frame; these two numbers play their sounds of the beach.
constexpr std::array<uint8_t, 2> BeachSoundEffects = {EffectSeagull, EffectLapping};

enum SlotState : uint8_t { Covered = 1, BeingUncovered = 2, Uncovered = 3 };

struct PictureSlot {
    uint8_t pictureNumber = 0;
    uint8_t slotState = Covered;
    uint8_t number = 0;
    std::string_view word;
    SlotBox box{};
    int16_t scanRow = 0;
    // Another picture was clicked while this picture's brush was in hand: it is not found at the first try.
    bool missed = false;
};

class SandBrushingVisit final : public AreaVisit {
public:
    explicit SandBrushingVisit(Program& program) : AreaVisit(program, Area) {}

    void load() override;
    void buildBackground() override;
    void poseProblem() override;
    void frame() override;
    void leave() override;
    void freeBlocks() override;
    const Palette& palette() const override { return program.screenPalette; }

private:
    // The brush is drawn by the area's own frame, straight onto the display.
    ImageBytes pointerImage() const override { return brushSprites_.bytes(); }

    void paintSandBackground();
    void poseBrushingTide();
    void washIn();
    void fillSlot(int s);
    void takeBrush();
    void choosePicture(bool pressBegins);
    void moveBrush();
    void eraseBrush();
    void saveUnderBrush();
    void drawBrush();
    void drawBrushSprite(int16_t x, int16_t y, uint8_t number, Surface surface);
    void checkUncovered(int s);
    void eraseWord(int s);
    void showUnfinishedMessage();
    void redrawRightSlots();
    void offerBrushesAndPictures();
    // The keys' highlight is drawn on the display, as the brush is, under the brush.
    void showHighlight() {
        eraseBrush();
        showHighlightOnDisplay(program, palette());
        saveUnderBrush();
        drawBrush();
    }
    void traceTide();

    PictureSlot& slot(int s) { return slots_[s - 1]; }
    Block& slotImage(int s) { return slotImages_[s - 1]; }
    ImageBytes coinSprite() const { return program.resident.sparkleFrames.bytes(); }
    // The brush stands in the box of the picture with its number.
    bool brushOverItsPicture() {
        const std::optional<int> s = slotAt(program.drawnPointerX, program.drawnPointerY);
        return s && slot(*s).number == brushNumber_;
    }
    bool pointerMoved() const {
        return program.mouse.x != program.drawnPointerX || program.mouse.y != program.drawnPointerY;
    }

    Block sandTile_, waveSprites_, decorationSprites_, rewardCharacter_, sandTexture_, brushSprites_, underBrush_, arrowSprites_;
    std::array<Block, SlotCount> slotImages_;
    std::array<PictureSlot, SlotCount> slots_{};
    uint8_t brushNumber_ = 0;
    bool brushFree_ = true;
    bool buttonHeld_ = false;
    int brushingSlot_ = 1;
    int checkSlot_ = 1;
    uint8_t tidesPosed_ = 0;
    uint8_t picturesUncovered_ = 0;
    int16_t coinColumnX_ = 0;
    std::optional<uint32_t> beachSoundSeed_;  // the clock tick whose draw was last heard
};

void SandBrushingVisit::load() {
    seedRandomFromClock(program);
    brushNumber_ = 0;
    tidesPosed_ = 0;
    allocateSceneSurfaces(program);
    CheckedFile beach = CheckedFile::openForReading(program, section(AreaWaves).dataFile);
    sandTile_ = readBlock(program, beach, SandTileBlock);
    waveSprites_ = readBlock(program, beach, WaveBlock);
    beach.seek(BeachDecorationsOffset);
    decorationSprites_ = readBlock(program, beach, DecorationBlock);
    rewardCharacter_ = readBlock(program, beach, RewardBlock);
    beach.close();

    sandTexture_ = allocateOrStop(program, TextureBlock.allocated);
    brushSprites_ = allocateOrStop(program, BrushBlock.allocated);
    underBrush_ = allocateOrStop(program, UnderBrushSize);
    arrowSprites_ = allocateOrStop(program, ArrowBlock.allocated);
    CheckedFile own = CheckedFile::openForReading(program, section(Area).dataFile);
    own.read(brushSprites_.bytes().first(BrushBlock.read));
    own.read(sandTexture_.bytes().first(TextureBlock.read));
    own.read(arrowSprites_.bytes().first(ArrowBlock.read));
    own.close();
    for (Block& image : slotImages_) image = allocateOrStop(program, SlotImageSize);

    program.screenPalette = program.resident.gamePalette;
    for (const SandColour& entry : SandColours) {
        program.screenPalette[3 * entry.index] = entry.red;
        program.screenPalette[3 * entry.index + 1] = entry.green;
        program.screenPalette[3 * entry.index + 2] = entry.blue;
    }
}

// The empty beach stands on the display, still black, before the colours fade in.
void SandBrushingVisit::buildBackground() {
    paintSandBackground();
    restoreBackground(program);
    presentFrame(program);
}

void SandBrushingVisit::freeBlocks() {
    for (int s = SlotCount; s >= 1; --s) slotImage(s).free();
    arrowSprites_.free();
    underBrush_.free();
    brushSprites_.free();
    sandTexture_.free();
    waveSprites_.free();
    sandTile_.free();
    rewardCharacter_.free();
    decorationSprites_.free();
    freeSceneSurfaces(program);
}

// The beach with a few things lying on it, and a column of five coins at the left edge for every
// tide finished so far.
void SandBrushingVisit::paintSandBackground() {
    Surface background = backgroundPixels(program);
    laySandTiles(sandTile_.bytes(), background);
    for (const LyingThing& thing : ThingsOnTheBeach)
        drawSprite(thing.x, thing.y, decorationSprites_.bytes().subspan(thing.kind), background, thing.mirrored);
    for (int16_t r = 1; r <= tidesPosed_; ++r)
        for (int16_t k = 1; k <= SlotCount; ++k)
            drawSprite(static_cast<int16_t>(6 * r - 5), static_cast<int16_t>(CoinStepY * k + CoinBaseY), coinSprite(),
                       background, false);
}

void SandBrushingVisit::poseBrushingTide() {
    const std::array<BuriedPicture, SlotCount> tide = dealTide(program);
    for (int s = 1; s <= SlotCount; ++s) {
        PictureSlot& buried = slot(s);
        buried.pictureNumber = tide[s - 1].pictureNumber;
        buried.number = tide[s - 1].number;
        buried.slotState = Covered;
        buried.missed = false;
        buried.word = NumberWords[buried.number];
    }
    paintSandBackground();
    washIn();
    showInstructions(program, Area);
    presentFrame(program);
    checkSlot_ = 1;
    ++tidesPosed_;
    picturesUncovered_ = 0;
    coinColumnX_ = static_cast<int16_t>(6 * tidesPosed_ - 5);
    brushFree_ = true;
    traceTide();
}

// A wave rolls over the beach and, drawing back, leaves the buried pictures and the brushes' numbers.
void SandBrushingVisit::washIn() {
    rollWaveIn(program, waveSprites_.bytes(), WaveStepMs);
    for (int s = 1; s <= SlotCount; ++s) fillSlot(s);
    for (int16_t n = 0; n <= HighestBrushNumber; ++n) {
        const int16_t numberX = static_cast<int16_t>(29 * n + 15);
        drawBrushSprite(static_cast<int16_t>(numberX - BrushWidth / 2), BrushRowBrushY, static_cast<uint8_t>(n),
                        backgroundPixels(program));
        drawText(program, numberX, BrushNumbersY, integerToText(n), backgroundPixels(program), true);
    }
    drawWaveBack(program, waveSprites_.bytes(), WaveStepMs);
    // The words live in the workSurface only, over the silhouettes.
    for (const PictureSlot& buried : slots_)
        drawEdgedSmallText(program, buried.box.wordX, static_cast<int16_t>(buried.box.wordY + WordLettersBelowWordY),
                           buried.word, workSurface(program), true, WordColours);
    presentFrame(program);
}

void SandBrushingVisit::fillSlot(int s) {
    PictureSlot& buried = slot(s);
    Block picture = allocateOrStop(program, PictureBufferSize);
    loadPictureBlock(program, buried.pictureNumber, picture);
    doubleSprite(picture.bytes(), slotImage(s).bytes());
    // The box is known before the silhouette is stamped into it, on the first tide as on every other.
    buried.box = slotBox(s);
    buried.scanRow = buried.box.top;
    for (int16_t dy = 0; dy <= 1; ++dy)
        stampSand(buried.box.left, static_cast<int16_t>(buried.box.top + dy), slotImage(s).bytes(),
                  sandTexture_.bytes(), backgroundPixels(program));
    picture.free();
}

// Frames run as fast as the machine allows: the brush follows the pointer straight on the display.
void SandBrushingVisit::frame() {
    MouseState& mouse = program.mouse;
    mouse.buttons = readMouse(program, mouse.x, mouse.y);
    // A button held over a picture reads as down frame after frame; only the press is a choice.
    const bool pressBegins = mouse.buttons != 0 && !buttonHeld_;
    buttonHeld_ = mouse.buttons != 0;
    if (mouse.buttons != 0) {
        if (mouse.buttons == LeftButtonAlone && mouse.y > BrushRowTop) {
            if (brushFree_) takeBrush();
            else showUnfinishedMessage();
        } else {
            choosePicture(pressBegins);
        }
    }
    if (pointerMoved()) {
        moveBrush();
    } else if (highlightDueOnDisplay(program)) {
        showHighlight();
    } else {
        // The pointer stands still: look at one slot's sand.
        checkSlot_ = checkSlot_ % SlotCount + 1;
        if (slot(checkSlot_).slotState == BeingUncovered) checkUncovered(checkSlot_);
    }
    // Reseeded from the clock, every frame within one clock tick draws the same number: a sound of the
    // beach starts on the tick's first frame only, not again on every frame, however fast they come.
    const uint32_t seed = seedRandomFromClock(program);
    uint8_t chance = 0;
    randomInRange(program, chance, 1, 100);
    if (seed == beachSoundSeed_) return;
    beachSoundSeed_ = seed;
    for (uint8_t effect : BeachSoundEffects)
        if (chance == effect) playEffect(program, effect);
}

void SandBrushingVisit::takeBrush() {
    brushNumber_ = brushNumberAt(program.mouse.x);
    moveBrush();
    waitMouseRelease(program);
    // A new brush is a new choice of picture.
    closeChoices(program);
    offerBrushesAndPictures();
}

void SandBrushingVisit::choosePicture(bool pressBegins) {
    const std::optional<int> s = slotAt(program.mouse.x, program.mouse.y);
    if (!s) return;
    PictureSlot& buried = slot(*s);
    if (buried.number == brushNumber_ && buried.slotState == Covered) {
        buried.slotState = BeingUncovered;
        eraseWord(*s);
        for (int16_t dy = 0; dy <= 1; ++dy)
            drawSprite(buried.box.left, static_cast<int16_t>(buried.box.top + dy), slotImage(*s).bytes(),
                       workSurface(program), false);
        brushFree_ = false;
        brushingSlot_ = *s;
        offerBrushesAndPictures();
    } else if (buried.number != brushNumber_) {
        if (!isVoicePlaying(program)) playEffect(program, EffectWrong);
        // A covered picture taken for the brush's: the picture of the brush in hand was missed.
        if (pressBegins && brushFree_ && buried.slotState == Covered) {
            countWrongTry(program);
            for (PictureSlot& wanted : slots_)
                if (wanted.number == brushNumber_ && wanted.slotState == Covered) wanted.missed = true;
        }
        offerBrushesAndPictures();
    }
}

void SandBrushingVisit::moveBrush() {
    eraseBrush();
    program.drawnPointerX = program.mouse.x;
    program.drawnPointerY = program.mouse.y;
    saveUnderBrush();
    drawBrush();
}

// Over the picture of the brush in hand the brush takes the sand off: the patch under it comes from
// the workSurface, where that picture lies uncovered. Anywhere else what was under it comes back.
void SandBrushingVisit::eraseBrush() {
    const int16_t x = program.drawnPointerX, y = program.drawnPointerY;
    if (brushOverItsPicture()) {
        copyRect(workSurface(program), displaySurface(program), static_cast<int16_t>(x + PatchLeft),
                 static_cast<int16_t>(y + PatchTop), static_cast<int16_t>(x + PatchLeft + PatchWidth - 1),
                 static_cast<int16_t>(y + PatchTop + PatchHeight - 1));
        return;
    }
    Surface display = displaySurface(program);
    for (int row = 0; row < BrushHeight; ++row)
        for (int column = 0; column < BrushWidth; ++column) {
            const long at = 320L * (y + row) + x + column;
            if (at >= 0 && at < static_cast<long>(ScreenBytes)) display[at] = underBrush_.data()[BrushWidth * row + column];
        }
}

void SandBrushingVisit::saveUnderBrush() {
    Surface display = displaySurface(program);
    const int16_t x = program.drawnPointerX, y = program.drawnPointerY;
    for (int row = 0; row < BrushHeight; ++row)
        for (int column = 0; column < BrushWidth; ++column) {
            const long at = 320L * (y + row) + x + column;
            underBrush_.data()[BrushWidth * row + column] =
                at >= 0 && at < static_cast<long>(ScreenBytes) ? display[at] : 0;
        }
}

void SandBrushingVisit::drawBrush() {
    drawBrushSprite(program.drawnPointerX, program.drawnPointerY, brushNumber_, displaySurface(program));
}

void SandBrushingVisit::drawBrushSprite(int16_t x, int16_t y, uint8_t number, Surface surface) {
    drawSprite(x, y, brushSprites_.bytes(), surface, false);
    drawSprite(x, y, brushSprites_.bytes().subspan(BrushHeadOffset + BrushHeadBytes * number), surface, false);
}

void SandBrushingVisit::checkUncovered(int s) {
    PictureSlot& buried = slot(s);
    // Under the brush counts what the display will show when the brush moves on: sand hidden by a
    // brush standing beside the picture stays, so it must not pass for a clean picture.
    Surface display = displaySurface(program);
    Surface work = workSurface(program);
    Surface stamped = backgroundPixels(program);
    const bool overItsPicture = brushOverItsPicture();
    const SandAt sandOnceBrushMoves = [&](int16_t x, int16_t y) {
        const long at = 320L * y + x;
        if (at < 0 || at >= static_cast<long>(ScreenBytes)) return false;
        const int column = x - program.drawnPointerX, row = y - program.drawnPointerY;
        const bool underBrush = column >= 0 && column < BrushWidth && row >= 0 && row < BrushHeight;
        const uint8_t shown = !underBrush     ? display[at]
                              : overItsPicture ? work[at]
                                               : underBrush_.data()[BrushWidth * row + column];
        return isSandLeft(shown, stamped[at]);
    };
    if (!boxFreeOfSand(buried.box, buried.scanRow, sandOnceBrushMoves)) return;
    buried.slotState = Uncovered;
    brushFree_ = true;
    eraseBrush();
    program.drawnPointerX = program.mouse.x;
    program.drawnPointerY = program.mouse.y;
    ++program.visit.visitCoins;
    ++picturesUncovered_;
    if (buried.missed) noteMissedProblem(program, std::to_string(buried.number));
    playEffect(program, EffectCoin);
    const int16_t coinY = static_cast<int16_t>(CoinStepY * picturesUncovered_ + CoinBaseY);
    sparkleAt(program, coinColumnX_, coinY, SparkleDelayUnit, SparkleRepeats, true);
    drawSprite(coinColumnX_, coinY, coinSprite(), backgroundPixels(program), false);
    drawSprite(coinColumnX_, coinY, coinSprite(), workSurface(program), false);
    saveUnderBrush();
    closeChoices(program);
    if (picturesUncovered_ == SlotCount) program.nextAction = ActionProblemDone;
    else offerBrushesAndPictures();
}

void SandBrushingVisit::eraseWord(int s) {
    const SlotBox& box = slot(s).box;
    const ImageBytes tile = sandTile_.bytes();
    const long tileWidth = (tile[0] | tile[1] << 8) + 1L;
    Surface work = workSurface(program);
    for (long y = box.wordY; y < box.wordY + WordSandRows; ++y) {
        const long from = 4 + (y % TileRowsForWords) * tileWidth;
        const long to = 320L * y + box.wordX + WordSandLeft;
        for (long k = 0; k < WordSandWidth; ++k)
            if (from + k < static_cast<long>(tile.size()) && to + k >= 0 && to + k < static_cast<long>(ScreenBytes))
                work[to + k] = tile[from + k];
    }
}

// A new brush was asked for while a picture is half done: a box in the other half of the screen
// points at that picture until a click, a key or ten idle seconds.
void SandBrushingVisit::showUnfinishedMessage() {
    const int s = brushingSlot_;
    const bool pictureAbove = s <= 3;
    const int16_t boxTop = pictureAbove ? 86 : 16;
    const int16_t boxBottom = static_cast<int16_t>(boxTop + MessageHeight);
    const int16_t textY = static_cast<int16_t>(pictureAbove ? boxTop + 18 : boxTop + 2);
    Surface display = displaySurface(program);
    Block under = grabPicture(program, 0, boxTop, 319, boxBottom);
    drawBox(program, 0, boxTop, 319, boxBottom, 73, true);
    drawBox(program, 0, boxTop, 319, boxBottom, 75, false);
    drawText(program, 160, textY, UnfinishedPictureLines[0], display, true);
    drawText(program, 160, static_cast<int16_t>(textY + 24), UnfinishedPictureLines[1], display, true);
    const int16_t arrowX = static_cast<int16_t>(slot(s).box.wordX - 8);
    if (pictureAbove)
        drawSprite(arrowX, static_cast<int16_t>(boxTop + 2), arrowSprites_.bytes().subspan(UpArrowOffset), display, false);
    else
        drawSprite(arrowX, static_cast<int16_t>(boxTop + 56), arrowSprites_.bytes().subspan(DownArrowOffset), display,
                   false);
    program.machine.sceneEntered("unfinished", s);
    sayHelp(program, HelpLine::UnfinishedPicture);
    {
        BoxChoice box(program, {.x1 = 0, .y1 = boxTop, .x2 = 319, .y2 = boxBottom, .atX = 160,
                                .atY = static_cast<int16_t>(boxTop + MessageHeight / 2),
                                .name = {.line = HelpLineNames[static_cast<std::size_t>(HelpLine::UnfinishedPicture)]}});
        waitForTouch(program,
                     {.idleLimit = MessageIdleLimit,
                      .keepsMouse = false,
                      .start = TouchWait::Start::ReleaseThenDropKeys,
                      .eachPass = {}});
    }
    stopHelp(program);
    // The box's time-out is not the program's: leaving the area later must bring the menu, not the show.
    program.idle.expired = false;
    putPicture(0, boxTop, under.bytes(), display);
    under.free();
    flushKeyboard(program);
    waitMouseRelease(program);
}

void SandBrushingVisit::redrawRightSlots() {
    Surface work = workSurface(program);
    for (int s : {3, 5})
        for (int16_t dy = 0; dy <= 1; ++dy)
            drawSprite(slot(s).box.left, static_cast<int16_t>(slot(s).box.top + dy), slotImage(s).bytes(), work, false);
}

// What the child may do next: take a brush or pick a covered picture (the one of the brush in hand is
// right), or rub the chosen picture clean. Whoever watches hears of the pictures when the brush in hand
// fits one, or else of the brush of the first covered picture, the one step that is surely right.
void SandBrushingVisit::offerBrushesAndPictures() {
    std::vector<Choice> choices;
    if (!brushFree_) {
        const SlotBox& box = slot(brushingSlot_).box;
        choices.push_back({.x1 = box.left, .y1 = box.top, .x2 = box.right, .y2 = box.bottom, .atX = box.left,
                           .atY = box.top, .right = true, .rubbed = true});
        offerAnswers(program, std::move(choices));
        return;
    }
    bool brushInHandFits = false;
    for (const PictureSlot& buried : slots_)
        brushInHandFits = brushInHandFits || (buried.slotState == Covered && buried.number == brushNumber_);
    std::optional<uint8_t> surelyRightBrush;
    for (const PictureSlot& buried : slots_) {
        if (buried.slotState != Covered) continue;
        if (!surelyRightBrush) surelyRightBrush = buried.number;
        choices.push_back({.x1 = buried.box.left, .y1 = buried.box.top, .x2 = buried.box.right, .y2 = buried.box.bottom,
                           .atX = static_cast<int16_t>(buried.box.left + 50),
                           .atY = static_cast<int16_t>(buried.box.top + 40), .right = buried.number == brushNumber_,
                           .tool = !brushInHandFits});
    }
    for (uint8_t n = 0; n <= HighestBrushNumber; ++n) {
        const bool answer = !brushInHandFits && n == surelyRightBrush;
        const int16_t left = static_cast<int16_t>(BrushSpacing * n);
        choices.push_back({.x1 = static_cast<int16_t>(left + BrushFrameLeft), .y1 = BrushFrameTop,
                           .x2 = static_cast<int16_t>(left + BrushFrameRight), .y2 = BrushFrameBottom,
                           .atX = static_cast<int16_t>(left + 7), .atY = BrushNumbersY + 1, .name = {.number = n},
                           .right = answer, .tool = !answer});
    }
    // With a brush that fits, the pictures come first; otherwise the brushes.
    if (!brushInHandFits) std::rotate(choices.begin(), choices.end() - (HighestBrushNumber + 1), choices.end());
    offerAnswers(program, std::move(choices));
}

// The tide as the simulator's log shows it: each slot's picture and number.
void SandBrushingVisit::traceTide() {
    std::string line = "sandbrushing tide " + std::to_string(tidesPosed_);
    for (const PictureSlot& buried : slots_)
        line += " " + std::to_string(buried.pictureNumber) + ":" + std::to_string(buried.number);
    program.observer.traceEvent(line);
}

// The cheer for the tide just finished comes first; then the next wave brings the next tide.
void SandBrushingVisit::poseProblem() {
    if (tidesPosed_ > 0) {
        eraseBrush();
        hideHighlightOnDisplay(program);
        cheerAnimation(program, rewardCharacter_.bytes(), [this] { redrawRightSlots(); });
    }
    poseBrushingTide();
    program.drawnPointerX = program.drawnPointerY = 1;
    saveUnderBrush();
    forgetPressesBeforeAnswers(program);
    offerBrushesAndPictures();
}

void SandBrushingVisit::leave() {
    if (program.nextAction == ActionVisitComplete) eraseBrush();
    hideHighlightOnDisplay(program);
}

}  // namespace

void playSandBrushing(Program& program) {
    SandBrushingVisit visit(program);
    runVisit(program, visit);
}

}  // namespace numora
