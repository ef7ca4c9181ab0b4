/*
 * Shows the attract loop's demo window by copying it from the workSurface to the display, shifted
 * back by the presentation's demoViewOffset. When demoWipePending is clear, the window is copied
 * at once. When it is set, one of two wipes is drawn at random, and the flag is then cleared so
 * later frames are plain copies.
 */
#include <array>

#include "graphics/Display.h"
#include "input/Random.h"
#include "program/Program.h"

namespace numora {

namespace {

// The order in which the eight column phases are filled: each pass copies every eighth column,
// starting phase pixels to the right of the window's left edge.
constexpr std::array<uint8_t, 8> ColumnPhases = {1, 5, 3, 7, 4, 0, 6, 2};
// Three orders for the sixteen cells of a 4 by 4 pixel tile; cell c stands for column offset c % 4
// and row offset c / 4.
constexpr std::array<std::array<uint8_t, 16>, 3> DissolveOrders = {{
    {0, 5, 10, 15, 2, 7, 8, 13, 4, 9, 14, 3, 1, 6, 11, 12},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {9, 5, 6, 10, 14, 13, 12, 8, 4, 0, 1, 2, 3, 7, 11, 15},
}};
constexpr uint8_t ColumnWipePassMs = 8;
constexpr uint8_t DissolveStepMs = 5;

// The display pixel (x, y) of the window takes the workSurface byte demoViewOffset before it; an
// offset that points past the workSurface shows black rather than reading outside it.
class DemoViewCopier {
public:
    explicit DemoViewCopier(Program& program)
        : display_(displaySurface(program)), work_(workSurface(program)),
          offset_(program.presentation.demoViewOffset) {}
    void copy(int x, int y) const {
        // Both indices are 16-bit, so the subtraction wraps rather than going negative.
        uint16_t target = static_cast<uint16_t>(y * ScreenWidth + x);
        uint16_t source = static_cast<uint16_t>(target - offset_);
        display_[target] = source < ScreenBytes ? work_[source] : 0;
    }

private:
    Surface display_;
    Surface work_;
    uint16_t offset_;
};

void columnWipe(Program& program, const DemoViewCopier& copier) {
    for (uint8_t phase : ColumnPhases) {
        for (int y = DemoWindowTop; y <= DemoWindowBottom; ++y)
            for (int j = 0; j <= 32; ++j) copier.copy(DemoWindowLeft + 8 * j + phase, y);
        program.machine.delayMilliseconds(ColumnWipePassMs);
    }
}

void dissolve(Program& program, const DemoViewCopier& copier, const std::array<uint8_t, 16>& order) {
    for (uint8_t cell : order) {
        // For example, cell 13 gives dx 1 and dy 3.
        int dx = cell % 4, dy = cell / 4;
        for (int band = 0; band <= 23; ++band)
            for (int j = 0; j <= 65; ++j) copier.copy(DemoWindowLeft + 4 * j + dx, DemoWindowTop + 4 * band + dy);
        program.machine.delayMilliseconds(DissolveStepMs);
    }
}

}  // namespace

void presentDemoView(Program& program) {
    DemoViewCopier copier(program);
    if (!program.presentation.demoWipePending) {
        for (int y = DemoWindowTop; y <= DemoWindowBottom; ++y)
            for (int x = DemoWindowLeft; x <= DemoWindowRight; ++x) copier.copy(x, y);
        return;
    }
    uint8_t wipe = 0;
    // A draw of 1 (one chance in three) picks the column wipe; otherwise a second draw picks one
    // of the three dissolve orders.
    randomInRange(program, wipe, 1, 3);
    if (wipe == 1) {
        columnWipe(program, copier);
    } else {
        uint8_t order = 0;
        randomInRange(program, order, 1, 3);
        dissolve(program, copier, DissolveOrders[order - 1]);
    }
    program.presentation.demoWipePending = false;
}

}  // namespace numora
