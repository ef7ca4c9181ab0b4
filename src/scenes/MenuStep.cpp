#include "scenes/MenuStep.h"

#include "input/Choosing.h"
#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/Pointer.h"

namespace numora {

namespace {

// The frame goes where the highlight now stands, drawn under the pointer.
void redrawHighlight(Program& program, const Palette& palette) {
    restoreUnderPointer(program);
    showHighlightOnDisplay(program, palette);
    drawPointerAtMouse(program);
}

}  // namespace

void menuStep(Program& program, const Palette& palette, uint8_t escapeChoice, uint8_t& choice) {
    const int highlightedBefore = program.choices.highlighted;
    stepScanning(program);
    readMouseState(program);
    const MouseState& mouse = program.mouse;
    if (keyWaiting(program)) {
        const uint8_t key = readKey(program);
        const uint8_t scanCode = key == KeyExtended ? readKey(program) : 0;
        if (key == KeyEsc) choice = escapeChoice;
        else takeChoiceKey(program, key, scanCode);
    } else if (mouse.buttons != 0) {
        if (const Choice* hit = choiceAt(program, mouse.x, mouse.y)) choice = hit->choice;
    }
    movePointerIfMoved(program);
    const bool frameDue = program.choices.keysUsed && !program.choices.offered.empty();
    if (frameDue && (program.choices.highlighted != highlightedBefore || !program.choices.frameOnDisplay))
        redrawHighlight(program, palette);
}

}  // namespace numora
