// Area 5, Sand Brushing: number words. A wave leaves five pictures buried in the sand, each a
// silhouette of sand with a number word on it; eleven brushes numbered 0 to 10 lie along the bottom.
// The child takes a brush, clicks the picture whose word matches its number and rubs the sand off
// with the brush; a picture with no sand left pays a coin. Five tides of five pictures make a visit.
#include <array>
#include <string>
#include <vector>

#include "areas/Visit.h"
#include "areas/sandbrushing/BuriedPictures.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Mouse.h"
#include "input/PlayKeys.h"
#include "input/Random.h"
#include "resources/CheckedFile.h"
#include "resources/PictureBlocks.h"
#include "shell/Program.h"
#include "shell/Sections.h"
#include "sound/Sound.h"

namespace numora {

namespace {

constexpr uint8_t Area = AreaSandBrushing;

struct BlockSize {
    uint16_t read;
    uint16_t allocated;
};
// What this area reads of the Waves area's file: the sand tile, the waves and the cheering figure.
constexpr const char* BeachFile = "QIL11.DAT";
constexpr BlockSize SandTileBlock{2566, 2568};
constexpr BlockSize WaveBlock{2280, 2280};
constexpr uint32_t RewardBlockOffset = 27645;
constexpr BlockSize RewardBlock{15827, 15832};
// Its own file: the brushes, the sand texture and the two arrows.
constexpr BlockSize BrushBlock{2254, 2254};
constexpr BlockSize TextureBlock{1670, 1672};
constexpr BlockSize ArrowBlock{362, 368};
constexpr uint16_t PictureBufferSize = 2048;

constexpr uint16_t WaveBodyOffset = 937;
constexpr std::array<uint16_t, 4> RewardFrameOffsets = {0, 5666, 10335, 15322};
constexpr uint16_t BrushHeadOffset = 241, BrushHeadBytes = 183;
constexpr uint16_t UpArrowOffset = 0, DownArrowOffset = 181;

// The brush cursor and what lies under it; a step of the brush over its picture shows a larger patch.
constexpr int BrushWidth = 18, BrushHeight = 26;
constexpr uint16_t UnderBrushSize = BrushWidth * BrushHeight;
constexpr int PatchLeft = -5, PatchTop = -4, PatchWidth = 28, PatchHeight = 34;

// Clicks below this row take a brush.
constexpr int16_t BrushRowTop = 166;
constexpr int16_t BrushNumbersY = 170;
constexpr uint16_t LeftButtonAlone = 1;

constexpr int WaveRows = 10;
constexpr std::array<int16_t, 5> WaveColumns = {0, 64, 128, 192, 256};
constexpr uint16_t WaveStepMs = 50;

// A word is painted over with sand in this rectangle around its centre.
constexpr int WordSandLeft = -24, WordSandWidth = 44, WordSandRows = 11, TileRowsForWords = 15;

constexpr int16_t CoinStepY = 14, CoinBaseY = 76;
constexpr int16_t SparkleDelayUnit = 20;
constexpr int16_t SparkleRepeats = 2;

constexpr int16_t MessageHeight = 69;
constexpr uint8_t MessageIdleLimit = 10;

constexpr int16_t CheerLeft = 232, CheerTop = 70, CheerRight = 319, CheerBottom = 189;

constexpr uint8_t CoinEffect = 1;
constexpr uint8_t WaveEffect = 6;
constexpr uint8_t WrongEffect = 10;
constexpr uint8_t CheerEffect = 11;
constexpr std::array<uint8_t, 2> BeachSoundEffects = {12, 13};

// The sand colours this area puts in place of the tints other areas use.
struct PaletteEntry {
    uint8_t index, red, green, blue;
};
constexpr std::array<PaletteEntry, 5> SandColours = {
    {{250, 37, 33, 22}, {251, 43, 38, 26}, {252, 32, 28, 19}, {253, 26, 26, 27}, {254, 63, 63, 63}}};

enum SlotState : uint8_t { Covered = 1, BeingUncovered = 2, Uncovered = 3 };

struct PictureSlot {
    uint8_t pictureNumber = 0;
    uint8_t slotState = Covered;
    uint8_t number = 0;
    std::string_view word;
    SlotBox box{};
    int16_t scanRow = 0;
};

void copyRect(Surface from, Surface to, long left, long top, long width, long height) {
    for (long y = top; y < top + height; ++y)
        for (long x = left; x < left + width; ++x) {
            const long at = 320L * y + x;
            if (at >= 0 && at < static_cast<long>(ScreenBytes)) to[at] = from[at];
        }
}

Block readBlock(Program& program, CheckedFile& file, BlockSize size) {
    Block block = allocateOrStop(program, size.allocated);
    file.read(block.bytes().first(size.read));
    return block;
}

class SandBrushingVisit {
public:
    explicit SandBrushingVisit(Program& program) : program_(program) {}
    void play();

private:
    void load();
    void freeBlocks();
    void paintSandBackground();
    void poseBrushingTide();
    void washIn();
    void drawWave(int rows, bool withCrest, bool mirrored);
    void fillSlot(int s);
    void frame();
    void takeBrush();
    void choosePicture();
    void moveBrush();
    void eraseBrush();
    void saveUnderBrush();
    void drawBrush();
    void checkUncovered(int s);
    void eraseWord(int s);
    void showUnfinishedMessage();
    void brushingCheer();
    void showCheerFrame(uint8_t frame, int16_t x);
    void redrawRightSlots();
    void offerChoices();
    void traceTide();

    PictureSlot& slot(int s) { return slots_[s - 1]; }
    Block& slotImage(int s) { return slotImages_[s - 1]; }
    ImageBytes coinSprite() const { return program_.resident.sparkleFrames.bytes(); }
    // The brush stands in the box of the picture with its number.
    bool brushOverItsPicture() {
        const std::optional<int> s = slotAt(program_.drawnPointerX, program_.drawnPointerY);
        return s && slot(*s).number == brushNumber_;
    }
    bool pointerMoved() const {
        return program_.mouse.x != program_.drawnPointerX || program_.mouse.y != program_.drawnPointerY;
    }

    Program& program_;
    Block sandTile_, waveSprites_, rewardCharacter_, sandTexture_, brushSprites_, underBrush_, arrowSprites_;
    std::array<Block, SlotCount> slotImages_;
    std::array<PictureSlot, SlotCount> slots_{};
    uint8_t brushNumber_ = 0;
    bool brushFree_ = true;
    int brushingSlot_ = 1;
    int checkSlot_ = 1;
    uint8_t tidesPosed_ = 0;
    uint8_t picturesUncovered_ = 0;
    int16_t coinColumnX_ = 0;
};

void SandBrushingVisit::load() {
    seedRandomFromClock(program_);
    brushNumber_ = 0;
    tidesPosed_ = 0;
    startVisitState(program_);
    allocateSceneSurfaces(program_);
    CheckedFile beach = CheckedFile::openForReading(program_, BeachFile);
    sandTile_ = readBlock(program_, beach, SandTileBlock);
    waveSprites_ = readBlock(program_, beach, WaveBlock);
    beach.seek(RewardBlockOffset);
    rewardCharacter_ = readBlock(program_, beach, RewardBlock);
    beach.close();
    paintSandBackground();
    restoreBackground(program_);
    presentFrame(program_);

    sandTexture_ = allocateOrStop(program_, TextureBlock.allocated);
    brushSprites_ = allocateOrStop(program_, BrushBlock.allocated);
    underBrush_ = allocateOrStop(program_, UnderBrushSize);
    arrowSprites_ = allocateOrStop(program_, ArrowBlock.allocated);
    CheckedFile own = CheckedFile::openForReading(program_, areaSpec(Area).dataFile);
    own.read(brushSprites_.bytes().first(BrushBlock.read));
    own.read(sandTexture_.bytes().first(TextureBlock.read));
    own.read(arrowSprites_.bytes().first(ArrowBlock.read));
    own.close();
    for (Block& image : slotImages_) image = allocateOrStop(program_, SlotImageSize);

    program_.nextAction = ActionPlaying;
    program_.screenPalette = program_.resident.gamePalette;
    for (const PaletteEntry& entry : SandColours) {
        program_.screenPalette[3 * entry.index] = entry.red;
        program_.screenPalette[3 * entry.index + 1] = entry.green;
        program_.screenPalette[3 * entry.index + 2] = entry.blue;
    }
    fadeIn(program_, program_.screenPalette, FadeSteps, FadeDelayMs);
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
    freeSceneSurfaces(program_);
}

// The beach, and a column of five coins at the left edge for every tide finished so far.
void SandBrushingVisit::paintSandBackground() {
    Surface background = backgroundPixels(program_);
    for (int16_t i = 0; i <= 4; ++i)
        for (int16_t j = 0; j <= 4; ++j)
            putPicture(static_cast<int16_t>(64 * j), static_cast<int16_t>(40 * i), sandTile_.bytes(), background);
    for (int16_t r = 1; r <= tidesPosed_; ++r)
        for (int16_t k = 1; k <= SlotCount; ++k)
            drawSprite(static_cast<int16_t>(6 * r - 5), static_cast<int16_t>(CoinStepY * k + CoinBaseY), coinSprite(),
                       background, false);
}

void SandBrushingVisit::poseBrushingTide() {
    const std::array<BuriedPicture, SlotCount> tide = dealTide(program_);
    for (int s = 1; s <= SlotCount; ++s) {
        PictureSlot& buried = slot(s);
        buried.pictureNumber = tide[s - 1].pictureNumber;
        buried.number = tide[s - 1].number;
        buried.slotState = Covered;
        buried.word = NumberWords[buried.number];
    }
    paintSandBackground();
    washIn();
    showInstructions(program_, Area);
    presentFrame(program_);
    checkSlot_ = 1;
    ++tidesPosed_;
    picturesUncovered_ = 0;
    coinColumnX_ = static_cast<int16_t>(6 * tidesPosed_ - 5);
    ++program_.visit.problemsAttempted;
    brushFree_ = true;
    traceTide();
}

void SandBrushingVisit::drawWave(int rows, bool withCrest, bool mirrored) {
    Surface work = workSurface(program_);
    ImageBytes crest = waveSprites_.bytes();
    ImageBytes body = waveSprites_.bytes().subspan(WaveBodyOffset);
    for (int16_t x : WaveColumns) {
        if (withCrest) drawSprite(x, static_cast<int16_t>(184 - 20 * rows), crest, work, mirrored);
        for (int s = 1; s <= rows; ++s) drawSprite(x, static_cast<int16_t>(200 - 20 * s), body, work, mirrored);
    }
}

// A wave rolls over the beach and, drawing back, leaves the buried pictures and the brushes' numbers.
void SandBrushingVisit::washIn() {
    playEffect(program_, WaveEffect);
    for (int q = 0; q < WaveRows; ++q) {
        drawWave(q, true, q % 2 == 0);
        presentFrame(program_);
        waitMilliseconds(program_, WaveStepMs);
    }
    drawWave(WaveRows, false, false);
    presentFrame(program_);
    for (int s = 1; s <= SlotCount; ++s) fillSlot(s);
    for (int16_t n = 0; n <= HighestBrushNumber; ++n)
        drawText(program_, static_cast<int16_t>(29 * n + 15), BrushNumbersY, integerToText(n),
                 backgroundPixels(program_), true);
    playEffect(program_, WaveEffect);
    for (int q = WaveRows - 1; q >= 0; --q) {
        restoreBackground(program_);
        drawWave(q, true, q % 2 == 0);
        presentFrame(program_);
        waitMilliseconds(program_, WaveStepMs);
    }
    restoreBackground(program_);
    // The words live in the workSurface only, over the silhouettes.
    for (const PictureSlot& buried : slots_)
        drawSmallText(program_, buried.box.wordX, buried.box.wordY, buried.word, workSurface(program_), true);
    presentFrame(program_);
}

void SandBrushingVisit::fillSlot(int s) {
    PictureSlot& buried = slot(s);
    Block picture = allocateOrStop(program_, PictureBufferSize);
    loadPictureBlock(program_, buried.pictureNumber, picture);
    doubleSprite(picture.bytes(), slotImage(s).bytes());
    // The box is known before the silhouette is stamped into it, on the first tide as on every other.
    buried.box = slotBox(s);
    buried.scanRow = buried.box.top;
    for (int16_t dy = 0; dy <= 1; ++dy)
        stampSand(buried.box.left, static_cast<int16_t>(buried.box.top + dy), slotImage(s).bytes(),
                  sandTexture_.bytes(), backgroundPixels(program_));
    picture.free();
}

// Frames run as fast as the machine allows: the brush follows the pointer straight on the display.
void SandBrushingVisit::frame() {
    MouseState& mouse = program_.mouse;
    mouse.buttons = readMouse(program_, mouse.x, mouse.y);
    if (mouse.buttons != 0) {
        if (mouse.buttons == LeftButtonAlone && mouse.y > BrushRowTop) {
            if (brushFree_) takeBrush();
            else showUnfinishedMessage();
        } else {
            choosePicture();
        }
    }
    if (pointerMoved()) {
        moveBrush();
    } else {
        // The pointer stands still: look at one slot's sand.
        checkSlot_ = checkSlot_ % SlotCount + 1;
        if (slot(checkSlot_).slotState == BeingUncovered) checkUncovered(checkSlot_);
    }
    // Reseeded from the clock, every frame within one clock tick draws the same number.
    seedRandomFromClock(program_);
    uint8_t chance = 0;
    randomInRange(program_, chance, 1, 100);
    for (uint8_t effect : BeachSoundEffects)
        if (chance == effect) playEffect(program_, effect);
}

void SandBrushingVisit::takeBrush() {
    brushNumber_ = brushNumberAt(program_.mouse.x);
    moveBrush();
    waitMouseRelease(program_);
    // A new brush is a new choice of picture.
    program_.machine.answersClosed();
    offerChoices();
}

void SandBrushingVisit::choosePicture() {
    const std::optional<int> s = slotAt(program_.mouse.x, program_.mouse.y);
    if (!s) return;
    PictureSlot& buried = slot(*s);
    if (buried.number == brushNumber_ && buried.slotState == Covered) {
        buried.slotState = BeingUncovered;
        eraseWord(*s);
        for (int16_t dy = 0; dy <= 1; ++dy)
            drawSprite(buried.box.left, static_cast<int16_t>(buried.box.top + dy), slotImage(*s).bytes(),
                       workSurface(program_), false);
        brushFree_ = false;
        brushingSlot_ = *s;
        offerChoices();
    } else if (buried.number != brushNumber_) {
        if (!isVoicePlaying(program_)) playEffect(program_, WrongEffect);
        offerChoices();
    }
}

void SandBrushingVisit::moveBrush() {
    eraseBrush();
    program_.drawnPointerX = program_.mouse.x;
    program_.drawnPointerY = program_.mouse.y;
    saveUnderBrush();
    drawBrush();
}

// Over the picture of the brush in hand the brush takes the sand off: the patch under it comes from
// the workSurface, where that picture lies uncovered. Anywhere else what was under it comes back.
void SandBrushingVisit::eraseBrush() {
    const int16_t x = program_.drawnPointerX, y = program_.drawnPointerY;
    if (brushOverItsPicture()) {
        copyRect(workSurface(program_), displaySurface(program_), x + PatchLeft, y + PatchTop, PatchWidth, PatchHeight);
        return;
    }
    Surface display = displaySurface(program_);
    for (int row = 0; row < BrushHeight; ++row)
        for (int column = 0; column < BrushWidth; ++column) {
            const long at = 320L * (y + row) + x + column;
            if (at >= 0 && at < static_cast<long>(ScreenBytes)) display[at] = underBrush_.data()[BrushWidth * row + column];
        }
}

void SandBrushingVisit::saveUnderBrush() {
    Surface display = displaySurface(program_);
    const int16_t x = program_.drawnPointerX, y = program_.drawnPointerY;
    for (int row = 0; row < BrushHeight; ++row)
        for (int column = 0; column < BrushWidth; ++column) {
            const long at = 320L * (y + row) + x + column;
            underBrush_.data()[BrushWidth * row + column] =
                at >= 0 && at < static_cast<long>(ScreenBytes) ? display[at] : 0;
        }
}

void SandBrushingVisit::drawBrush() {
    Surface display = displaySurface(program_);
    const int16_t x = program_.drawnPointerX, y = program_.drawnPointerY;
    drawSprite(x, y, brushSprites_.bytes(), display, false);
    drawSprite(x, y, brushSprites_.bytes().subspan(BrushHeadOffset + BrushHeadBytes * brushNumber_), display, false);
}

void SandBrushingVisit::checkUncovered(int s) {
    PictureSlot& buried = slot(s);
    // Under the brush counts what the display will show when the brush moves on: sand hidden by a
    // brush standing beside the picture stays, so it must not pass for a clean picture.
    Surface display = displaySurface(program_);
    Surface work = workSurface(program_);
    const bool overItsPicture = brushOverItsPicture();
    const PixelAt shownOnceBrushMoves = [&](int16_t x, int16_t y) -> uint8_t {
        const long at = 320L * y + x;
        if (at < 0 || at >= static_cast<long>(ScreenBytes)) return 0;
        const int column = x - program_.drawnPointerX, row = y - program_.drawnPointerY;
        const bool underBrush = column >= 0 && column < BrushWidth && row >= 0 && row < BrushHeight;
        if (!underBrush) return display[at];
        return overItsPicture ? work[at] : underBrush_.data()[BrushWidth * row + column];
    };
    if (!boxFreeOfSand(buried.box, buried.scanRow, shownOnceBrushMoves)) return;
    buried.slotState = Uncovered;
    brushFree_ = true;
    eraseBrush();
    program_.drawnPointerX = program_.mouse.x;
    program_.drawnPointerY = program_.mouse.y;
    ++program_.visit.visitCoins;
    ++picturesUncovered_;
    playEffect(program_, CoinEffect);
    const int16_t coinY = static_cast<int16_t>(CoinStepY * picturesUncovered_ + CoinBaseY);
    sparkleAt(program_, coinColumnX_, coinY, SparkleDelayUnit, SparkleRepeats, true);
    drawSprite(coinColumnX_, coinY, coinSprite(), backgroundPixels(program_), false);
    drawSprite(coinColumnX_, coinY, coinSprite(), workSurface(program_), false);
    saveUnderBrush();
    program_.machine.answersClosed();
    if (picturesUncovered_ == SlotCount) program_.nextAction = ActionProblemDone;
    else offerChoices();
}

void SandBrushingVisit::eraseWord(int s) {
    const SlotBox& box = slot(s).box;
    const ImageBytes tile = sandTile_.bytes();
    const long tileWidth = (tile[0] | tile[1] << 8) + 1L;
    Surface work = workSurface(program_);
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
    Surface display = displaySurface(program_);
    Block under = grabPicture(program_, 0, boxTop, 319, boxBottom);
    drawBox(program_, 0, boxTop, 319, boxBottom, 73, true);
    drawBox(program_, 0, boxTop, 319, boxBottom, 75, false);
    drawText(program_, 160, textY, "You didn't finish brushing", display, true);
    drawText(program_, 160, static_cast<int16_t>(textY + 24), "off this picture!", display, true);
    const int16_t arrowX = static_cast<int16_t>(slot(s).box.wordX - 8);
    if (pictureAbove)
        drawSprite(arrowX, static_cast<int16_t>(boxTop + 2), arrowSprites_.bytes().subspan(UpArrowOffset), display, false);
    else
        drawSprite(arrowX, static_cast<int16_t>(boxTop + 56), arrowSprites_.bytes().subspan(DownArrowOffset), display,
                   false);
    program_.machine.sceneEntered("unfinished", s);
    program_.idle.limit = MessageIdleLimit;
    resetIdleTimer(program_);
    flushKeyboard(program_);
    waitMouseRelease(program_);
    int16_t x = 0, y = 0;
    while (true) {
        pollIdleTimer(program_);
        if (program_.idle.expired || program_.machine.keyWaiting() || readMouse(program_, x, y) != 0) break;
    }
    // The box's time-out is not the program's: leaving the area later must bring the menu, not the show.
    program_.idle.expired = false;
    putPicture(0, boxTop, under.bytes(), display);
    under.free();
    flushKeyboard(program_);
    waitMouseRelease(program_);
}

void SandBrushingVisit::redrawRightSlots() {
    Surface work = workSurface(program_);
    for (int s : {3, 5})
        for (int16_t dy = 0; dy <= 1; ++dy)
            drawSprite(slot(s).box.left, static_cast<int16_t>(slot(s).box.top + dy), slotImage(s).bytes(), work, false);
}

void SandBrushingVisit::showCheerFrame(uint8_t frame, int16_t x) {
    copyRect(backgroundPixels(program_), workSurface(program_), CheerLeft, CheerTop, CheerRight - CheerLeft + 1,
             CheerBottom - CheerTop + 1);
    redrawRightSlots();
    drawSpriteClipped(x, CheerTop, rewardCharacter_.bytes().subspan(RewardFrameOffsets[frame]), workSurface(program_));
    copyRect(workSurface(program_), displaySurface(program_), CheerLeft, CheerTop, CheerRight - CheerLeft + 1,
             CheerBottom - CheerTop + 1);
}

void SandBrushingVisit::brushingCheer() {
    playEffect(program_, CheerEffect);
    for (int n = 10; n >= 0; --n) {
        showCheerFrame(0, static_cast<int16_t>(CheerLeft + 8 * n));
        waitMilliseconds(program_, 30);
    }
    showCheerFrame(1, CheerLeft);
    waitMilliseconds(program_, 1000);
    showCheerFrame(0, CheerLeft);
    waitMilliseconds(program_, 200);
    showCheerFrame(2, CheerLeft);
    waitMilliseconds(program_, 1000);
    drawSpriteClipped(CheerLeft, CheerTop, rewardCharacter_.bytes().subspan(RewardFrameOffsets[3]),
                      displaySurface(program_));
    waitMilliseconds(program_, 1500);
    for (int n = 0; n <= 5; ++n) {
        showCheerFrame(0, static_cast<int16_t>(CheerLeft + 16 * n));
        waitMilliseconds(program_, 50);
    }
}

// What the simulator's autoplay may do next: take the brush of a covered picture, click a covered
// picture (the one of the brush in hand is right), or rub the chosen picture clean.
void SandBrushingVisit::offerChoices() {
    std::vector<AnswerTarget> targets;
    if (!brushFree_) {
        const SlotBox& box = slot(brushingSlot_).box;
        targets.push_back({box.left, box.top, true, static_cast<int16_t>(box.right - box.left + 1),
                           static_cast<int16_t>(box.bottom - box.top + 1)});
    } else {
        bool brushInHandFits = false;
        for (const PictureSlot& buried : slots_)
            brushInHandFits = brushInHandFits || (buried.slotState == Covered && buried.number == brushNumber_);
        for (const PictureSlot& buried : slots_) {
            if (buried.slotState != Covered) continue;
            if (brushInHandFits) {
                targets.push_back({static_cast<int16_t>(buried.box.left + 50), static_cast<int16_t>(buried.box.top + 40),
                                   buried.number == brushNumber_});
            } else {
                targets.push_back({static_cast<int16_t>(29 * buried.number + 7), BrushNumbersY + 1, true});
                break;
            }
        }
    }
    program_.machine.answersOpen(targets);
}

// The tide as the simulator's log shows it: each slot's picture and number.
void SandBrushingVisit::traceTide() {
    std::string line = "sandbrushing tide " + std::to_string(tidesPosed_);
    for (const PictureSlot& buried : slots_)
        line += " " + std::to_string(buried.pictureNumber) + ":" + std::to_string(buried.number);
    program_.machine.traceEvent(line);
}

void SandBrushingVisit::play() {
    beginVisit(program_, Area);
    load();
    do {
        poseBrushingTide();
        setAreaMouseWindow(program_, Area);
        program_.drawnPointerX = program_.drawnPointerY = 1;
        saveUnderBrush();
        offerChoices();
        while (program_.nextAction == ActionPlaying) {
            frame();
            pollPlayKeys(program_);
        }
        program_.machine.answersClosed();
        if (program_.nextAction == ActionProblemDone) program_.nextAction = ActionPlaying;
        if (program_.nextAction == ActionPlaying) {
            eraseBrush();
            if (tidesPosed_ == areaSpec(Area).problemsPerVisit) program_.nextAction = ActionVisitComplete;
            else brushingCheer();
        }
    } while (program_.nextAction == ActionPlaying);
    freeBlocks();
    endVisit(program_, Area, program_.screenPalette);
}

}  // namespace

void playSandBrushing(Program& program) { SandBrushingVisit(program).play(); }

}  // namespace numora
