/*
 * Plays the volume 3 sample on top of PreviewSample. pose fades the background in, grows the
 * picture along GrowPath, and steps the four monkeys through ClimbSchedule. It then swings a
 * monkey across the top band and redraws the full scene. After pose, each frame redraws only rows
 * 68..131, where the carriers, their labels and the mouse window lie. blends_ and states_ hold
 * each carrier's blend and climb state for drawCarriers.
 */
#include "previews/Volume3Sample.h"

#include <algorithm>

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

// Each swing step moves the figure 18 pixels right, so step -2 draws at x -36 and step 16 at x
// 288.
constexpr int16_t SwingStride = 18;

// A frame of the swing: its byte offset in the figure block, used up to and including step
// lastStep.
struct SwingFrame {
    int lastStep;
    uint16_t offset;
};
// The figure's five frames in the order of the swing, each until its last step.
constexpr std::array<SwingFrame, 5> SwingFrames = {{{2, 3657}, {5, 5592}, {8, 7642}, {11, 9731}, {16, 11803}}};

// The pointer, the two halves of the dune crest, and the monkeys' frames.
constexpr std::array<SampleBlockSize, 3> SampleBlocks = {{{157, 160}, {2047, 2048}, {13901, 13904}}};
constexpr SampleSetup Sample = {.volume = 3,
                                .screen = 14,
                                .title = "Vellamo",
                                .titleY = 10,
                                .fileName = "QIL1P2.DAT",
                                .blocks = SampleBlocks,
                                .halfPictureSize = 1592,
                                .picture = 2,
                                .mouseWindow = {8, 68, 292, 118}};

constexpr std::size_t ForegroundBlock = 1;
constexpr std::size_t FigureBlock = 2;
constexpr uint16_t LeftForegroundOffset = 0;
// The dune crest's right half starts at byte 954 of block 1 and is drawn from x 160, beside the
// left half drawn at x 0.
constexpr uint16_t RightForegroundOffset = 954;
constexpr int16_t ForegroundTop = 129;
constexpr int16_t RightForegroundLeft = 160;
// The climbing frames of states 1..4, and the frame at the top.
constexpr std::array<uint16_t, 4> ClimbFrameOffsets = {0, 129, 362, 718};
constexpr uint16_t TopFrameOffset = 1212;

constexpr std::array<SamplePoint, 6> GrowPath = {
    {{120, 100}, {130, 90}, {140, 100}, {160, 100}, {180, 120}, {200, 136}}};
// Step 5 is the last size step of drawGrowingPicture, so the resting picture is the full-size
// sprite at (200, 136).
constexpr std::size_t RestingStep = GrowPath.size() - 1;

constexpr std::array<int16_t, CarrierCount> CarrierX = {8, 88, 168, 248};
// A climbing carrier stands at y 125 - 5 × state: state 1 at 120, state 4 at 105. At the top its
// frame goes to y 82, with its label centred 32 right of its x at y 83.
constexpr int16_t ClimbBaseY = 125;
constexpr int16_t ClimbRise = 5;
constexpr int16_t TopFrameY = 82;
constexpr int16_t LabelCentre = 32;
constexpr int16_t LabelY = 83;

// The swing touches only rows 0..80, and the play band (rows 68..131) holds the carriers and the
// mouse window (y 68..118); the two bands share rows 68..80.
constexpr int16_t TopBandFirstRow = 0;
constexpr int16_t TopBandLastRow = 80;
constexpr int16_t PlayBandFirstRow = 68;
constexpr int16_t PlayBandLastRow = 131;

constexpr int16_t GrowStepMs = 50;
constexpr int16_t ClimbStepMs = 100;
constexpr int16_t BeforeSwingMs = 200;
constexpr int16_t SwingStepMs = 100;

class Volume3Sample final : public PreviewSample {
public:
    explicit Volume3Sample(Program& program) : PreviewSample(program, Sample) {}

private:
    void pose(const PreviewPictureRow&) override {
        blends_ = chooseCarrierBlends(program);
        states_.fill(0);
        // The fade-in comes before any frame is drawn here, so it brings up the background that
        // show already put on the display.
        fadeIn(program, program.screenPalette, FadeSteps, FadeDelayMs);
        for (std::size_t k = 0; k < GrowPath.size(); ++k) {
            restoreBackground(program);
            drawGrowingPicture(k, GrowPath[k]);
            presentFrame(program);
            waitMilliseconds(program, GrowStepMs);
        }
        for (const auto& step : ClimbSchedule) {
            // Each step of ClimbSchedule replaces every carrier's state and presents the whole
            // scene, 100 ms apart.
            states_ = step;
            composeScene();
            waitMilliseconds(program, ClimbStepMs);
        }
        waitMilliseconds(program, BeforeSwingMs);
        swingAcross();
        // Redrawing the whole scene after the swing clears the last swing frame from the top band.
        composeScene();
    }

    void swingAcross() {
        // Steps -2..16 make 19 frames, each restoring and presenting only the top band, so the
        // carriers below stay as they are.
        for (int n = FirstSwingStep; n <= LastSwingStep; ++n) {
            const SwingStep step = swingStep(n);
            restoreRows(TopBandFirstRow, TopBandLastRow);
            ImageBytes figure = sampleBlock(FigureBlock, step.frameOffset);
            // The first and last frames stick out of the screen, so they go through the clipping
            // draw.
            if (step.clipped) drawSpriteClipped(step.x, 0, figure, workSurface(program));
            else drawSprite(step.x, 0, figure, workSurface(program), false);
            presentRows(TopBandFirstRow, TopBandLastRow);
            waitMilliseconds(program, SwingStepMs);
        }
    }

    void frame() override {
        restoreRows(PlayBandFirstRow, PlayBandLastRow);
        // Only the play band is restored and presented, so the picture and the top band stay on
        // the display as pose left them.
        drawCarriers();
        endOnInput();
        drawPointer();
        presentRows(PlayBandFirstRow, PlayBandLastRow);
    }

    // The whole scene at its present state of the climb, with the picture at rest.
    void composeScene() {
        restoreBackground(program);
        drawCarriers();
        drawGrowingPicture(RestingStep, GrowPath[RestingStep]);
        presentFrame(program);
    }

    void drawCarriers() {
        Surface work = workSurface(program);
        for (int i = 0; i < CarrierCount; ++i) {
            const uint8_t state = states_[i];
            // State 0 draws nothing. States 1..4 draw climbing frames 1..4, and CarrierAtTop or
            // above draws the top frame with its blend's label.
            if (state == 0) continue;
            if (state < CarrierAtTop) {
                drawSprite(CarrierX[i], static_cast<int16_t>(ClimbBaseY - ClimbRise * state),
                           sampleBlock(FigureBlock, ClimbFrameOffsets[state - 1]), work, false);
                continue;
            }
            drawSprite(CarrierX[i], TopFrameY, sampleBlock(FigureBlock, TopFrameOffset), work, false);
            drawText(program, static_cast<int16_t>(CarrierX[i] + LabelCentre), LabelY, BlendLabels[blends_[i] - 1],
                     work, true);
        }
        // The dune crest is drawn after the carriers, so it lies over any carrier it overlaps.
        drawSprite(0, ForegroundTop, sampleBlock(ForegroundBlock, LeftForegroundOffset), work, false);
        drawSprite(RightForegroundLeft, ForegroundTop, sampleBlock(ForegroundBlock, RightForegroundOffset), work,
                   false);
    }

    std::array<uint8_t, CarrierCount> blends_{};
    std::array<uint8_t, CarrierCount> states_{};
};

}  // namespace

std::array<uint8_t, CarrierCount> chooseCarrierBlends(Program& program) {
    std::array<uint8_t, CarrierCount> blends{};
    for (int i = 0; i < CarrierCount; ++i) {
        uint8_t blend = 0;
        do {
            // Rejecting the right blend and repeats leaves blends 2..5 for the four carriers, so
            // they get these four in some order, and the last carrier has one value left.
            randomInRange(program, blend, 1, static_cast<uint8_t>(BlendLabels.size()));
        } while (blend == RightBlend || std::find(blends.begin(), blends.begin() + i, blend) != blends.begin() + i);
        blends[i] = blend;
    }
    uint8_t rightCarrier = 0;
    // The chosen carrier (counted from 1) loses its wrong blend to RightBlend, and since no other
    // carrier can hold it, exactly one does.
    randomInRange(program, rightCarrier, 1, CarrierCount);
    blends[rightCarrier - 1] = RightBlend;
    return blends;
}

SwingStep swingStep(int n) {
    // The search stops before the last frame, so steps past every other lastStep (12..16) fall to
    // the last frame. For example, n = 7 passes lastStep 2 and 5 and stops at 8, giving offset
    // 7642 at x 126, unclipped.
    const SwingFrame& frame = *std::find_if(SwingFrames.begin(), SwingFrames.end() - 1,
                                            [n](const SwingFrame& f) { return n <= f.lastStep; });
    // Clipping follows the frame, not the step: steps -2..2 and 12..16 are all clipped.
    const bool clipped = &frame == &SwingFrames.front() || &frame == &SwingFrames.back();
    return {static_cast<int16_t>(SwingStride * n), frame.offset, clipped};
}

void runVolume3Preview(Program& program) {
    Volume3Sample sample(program);
    runScene(sample);
}

}  // namespace numora
