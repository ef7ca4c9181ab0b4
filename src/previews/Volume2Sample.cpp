/*
 * Plays the volume 2 sample on top of PreviewSample. pose picks the holders' letters from the
 * loaded picture, runs the whale's five frames with the fade-in after the first, and flies the
 * picture along FlightPath while it grows. It then plays the whale backwards and opens the oysters
 * left to right. After pose, each frame redraws whale and oysters but presents only rows 100 down,
 * so the picture the flight left on the display's upper half is never redrawn. letters_ and
 * states_ carry the holders' letters and states from pose to drawLetterHolders.
 */
#include "previews/Volume2Sample.h"

#include <algorithm>
#include <string_view>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Random.h"
#include "previews/PreviewSample.h"
#include "program/Program.h"
#include "scenes/Scene.h"

namespace numora {

namespace {

// chooseHolderLetters draws from A..Z and rejects anything not in this list. With at most four
// earlier letters, the answer and two exclusions ruled out, at least 14 of these 21 letters stay
// usable.
constexpr std::string_view Consonants = "BCDFGHJKLMNPQRSTVWXYZ";

// The pointer, the whale's five frames, the two oysters, and two blocks the sample reads but never draws.
constexpr std::array<SampleBlockSize, 5> SampleBlocks = {
    {{1342, 1342}, {5190, 5190}, {1201, 1201}, {831, 832}, {2257, 2264}}};
constexpr SampleSetup Sample = {.volume = 2,
                                .screen = 13,
                                .title = "Letrisa",
                                .titleY = 2,
                                .fileName = "QIL1P1.DAT",
                                .blocks = SampleBlocks,
                                .halfPictureSize = 1588,
                                .picture = 1,
                                .mouseWindow = {37, 120, 277, 168}};

constexpr std::size_t HostBlock = 1;
constexpr std::size_t HolderBlock = 2;
// Byte offsets of the whale's frames inside block 1; drawHost(k) counts frames from 1, so
// drawHost(3) draws from offset 2044.
constexpr std::array<uint16_t, 5> HostFrameOffsets = {0, 969, 2044, 3112, 4183};
constexpr int HostFrameCount = static_cast<int>(HostFrameOffsets.size());
constexpr uint16_t OpenHolderOffset = 0;
constexpr uint16_t ClosedHolderOffset = 854;

constexpr SamplePoint HostPlace = {180, 106};
constexpr std::array<SamplePoint, 6> FlightPath = {
    {{214, 106}, {194, 107}, {170, 112}, {120, 92}, {100, 80}, {60, 25}}};

// Holder i stands 56i to the right of holder 0: closed at x 56i + 40, open at 56i + 43, with its
// letter centred on 56i + 64, so holder 2 centres its letter on 176.
constexpr int16_t HolderSpacing = 56;
constexpr int16_t OpenHolderLeft = 43;
constexpr int16_t OpenHolderTop = 163;
constexpr int16_t ClosedHolderLeft = 40;
constexpr int16_t ClosedHolderTop = 184;
constexpr int16_t LetterCentre = 64;
constexpr int16_t LetterTop = 172;

// Rows 100..199 hold the whale, the oysters and the mouse window (y 120..168); the flight ends at
// (60, 25), above row 100.
constexpr int16_t LowerHalfTop = 100;

constexpr int16_t HostStepMs = 25;
constexpr int16_t FlightStepMs = 50;
constexpr int16_t HolderStepMs = 150;

class Volume2Sample final : public PreviewSample {
public:
    explicit Volume2Sample(Program& program) : PreviewSample(program, Sample) {}

private:
    void pose(const PreviewPictureRow& picture) override {
        // The answer is the first character of the picture's name; byte1 and byte2 are the letters
        // no wrong holder may show.
        const uint8_t answer = static_cast<uint8_t>(picture.name.front());
        letters_ = chooseHolderLetters(program, answer, picture.byte1, picture.byte2);
        states_.fill(HolderClosed);

        for (int k = 1; k <= HostFrameCount; ++k) {
            composeScene(k);
            presentFrame(program);
            // The fade-in starts only once the first frame is on the display, so the scene fades
            // in with the whale already drawn.
            if (k == 1) fadeIn(program, program.screenPalette, FadeSteps, FadeDelayMs);
            waitMilliseconds(program, HostStepMs);
        }
        for (std::size_t k = 0; k < FlightPath.size(); ++k) {
            restoreBackground(program);
            drawLetterHolders();
            // FlightPath's six points match the six size steps: quarter size for three points,
            // half for two, full size at (60, 25).
            drawGrowingPicture(k, FlightPath[k]);
            drawHost(HostFrameCount);
            presentFrame(program);
            waitMilliseconds(program, FlightStepMs);
        }
        // From here on only the lower half is presented: the picture stays where the flight left it.
        for (int k = HostFrameCount; k >= 1; --k) {
            // The backward whale frames follow one another with no wait between them.
            composeScene(k);
            presentLowerHalf();
        }
        waitMilliseconds(program, HostStepMs);
        // The oysters open left to right, 150 ms apart, each time with the scene redrawn using the
        // whale's first frame.
        for (uint8_t& state : states_) {
            state = HolderOpen;
            composeScene(1);
            presentLowerHalf();
            waitMilliseconds(program, HolderStepMs);
        }
    }

    void frame() override {
        // The whole background is restored but only the lower half is presented, which is why the
        // picture is not redrawn here.
        restoreBackground(program);
        drawHost(1);
        drawLetterHolders();
        endOnInput();
        drawPointer();
        presentLowerHalf();
    }

    void composeScene(int hostFrame) {
        restoreBackground(program);
        drawLetterHolders();
        drawHost(hostFrame);
    }

    void drawHost(int hostFrame) {
        drawSprite(HostPlace.x, HostPlace.y, sampleBlock(HostBlock, HostFrameOffsets[hostFrame - 1]),
                   workSurface(program), false);
    }

    void drawLetterHolders() {
        Surface work = workSurface(program);
        for (int i = 0; i < LetterHolderCount; ++i) {
            const int16_t a = static_cast<int16_t>(HolderSpacing * i);
            if (states_[i] == HolderClosed) {
                drawSprite(a + ClosedHolderLeft, ClosedHolderTop, sampleBlock(HolderBlock, ClosedHolderOffset), work,
                           false);
                continue;
            }
            drawSprite(a + OpenHolderLeft, OpenHolderTop, sampleBlock(HolderBlock, OpenHolderOffset), work, false);
            if (states_[i] != HolderOpen) continue;
            ImageBytes glyph = glyphOf(program.resident.largeFont.bytes(), letters_[i]);
            // Only HolderOpen shows a letter, and a glyph missing from the large font leaves the
            // oyster open and empty; subtracting half of the glyph's first byte centres it on
            // LetterCentre.
            if (!glyph.empty())
                drawSprite(static_cast<int16_t>(a + LetterCentre - glyph[0] / 2), LetterTop, glyph, work, false);
        }
    }

    void presentLowerHalf() { presentRows(LowerHalfTop, ScreenHeight - 1); }

    std::array<uint8_t, LetterHolderCount> letters_{};
    std::array<uint8_t, LetterHolderCount> states_{};
};

}  // namespace

std::array<uint8_t, LetterHolderCount> chooseHolderLetters(Program& program, uint8_t answer, uint8_t exclusion1,
                                                           uint8_t exclusion2) {
    std::array<uint8_t, LetterHolderCount> letters{};
    for (int i = 0; i < LetterHolderCount; ++i) {
        auto usable = [&](uint8_t letter) {
            return letter != answer && std::find(letters.begin(), letters.begin() + i, letter) == letters.begin() + i &&
                   Consonants.find(static_cast<char>(letter)) != std::string_view::npos && letter != exclusion1 &&
                   letter != exclusion2;
        };
        do {
            randomInRange(program, letters[i], 'A', 'Z');
        } while (!usable(letters[i]));
    }
    uint8_t answerHolder = 0;
    // The holder number counts from 1, hence the -1. Its consonant is overwritten, and since no
    // other holder may hold the answer, the answer appears exactly once.
    randomInRange(program, answerHolder, 1, LetterHolderCount);
    letters[answerHolder - 1] = answer;
    return letters;
}

void runVolume2Preview(Program& program) {
    Volume2Sample sample(program);
    runScene(sample);
}

}  // namespace numora
