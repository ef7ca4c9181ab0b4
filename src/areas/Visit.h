#pragma once
// What the five learning areas share: their table, the state of a visit, the steps every visit takes
// in the same order, the frame's input rule (the demo rule included), the first-visit instructions,
// the coin along the top edge and the bookkeeping at the end of a visit.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "graphics/Display.h"

namespace numora {

struct Program;

struct AreaSpec {
    std::string_view name;
    std::string_view dataFile;
    std::string_view firstInstruction;
    std::string_view secondInstruction;
    int16_t instructionsTop;
    int16_t mouseX1, mouseY1, mouseX2, mouseY2;
    uint8_t problemsPerVisit;
};

inline constexpr std::array<AreaSpec, 5> Areas = {{
    {"Waves", "QIL11.DAT", "Count how many items", "wash up on shore!", 40, 0, 0, 300, 50, 10},
    {"Seahorses", "QIL12.DAT", "Choose the seahorses in", "order!  Start with 1!", 70, 0, 14, 308, 145, 10},
    {"Penguins", "QIL13.DAT", "Add.  Choose the penguin", "with the correct answer!", 0, 0, 140, 300, 185, 10},
    {"Ice Fishing", "QIL14.DAT", "Subtract.  Catch fish from", "the correct fishing spot!", 0, 70, 140, 308, 185, 10},
    {"Sand Brushing", "QIL15.DAT", "Uncover items with a brush", "with the matching number!", 78, 4, 2, 300, 174, 5},
}};

const AreaSpec& areaSpec(uint8_t area);

// Step 1 of a visit: the scene is announced and, unless the program shows itself, the screen goes black.
void beginVisit(Program& program, uint8_t area);
// After the area's blocks are loaded: the visit's counters start from nothing.
void startVisitState(Program& program);
// The first background stands in the backgroundPicture: show it and fade in to the area's palette
// (in the attract loop the palette is set at once and the first presentation wipes in).
void revealVisit(Program& program, uint8_t area, const Palette& palette);
void setAreaMouseWindow(Program& program, uint8_t area);
// The area's frames, each followed by pollPlayKeys, until finished() or the visit is left.
void playFrames(Program& program, const std::function<void()>& frame, const std::function<bool()>& finished);
// A finished problem: the visit is complete when problemsPosed reached the area's count.
void finishProblem(Program& program, uint8_t area, uint8_t problemsPosed);
// The last steps: fade out unless the program showed itself, then the bookkeeping.
void endVisit(Program& program, uint8_t area, const Palette& palette);

// Steps 3 and 4 of every frame. In the attract loop, the idle time-out or a touch ends the
// demonstration; otherwise returns whether this frame's click is the child's answer.
bool takeFrameClick(Program& program, const Palette& palette, bool pointerActive);

void showInstructions(Program& program, uint8_t area);
void awardCoin(Program& program);
void recordVisit(Program& program, uint8_t area);

}  // namespace numora
