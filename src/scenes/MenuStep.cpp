/*
 * Gives every menu the same poll pass. Scanning, the mouse and any waiting key are read, and a
 * choice comes from Esc, the highlight keys or a pressed button. Then the pointer and the
 * highlight are redrawn.
 */
#include "scenes/MenuStep.h"

#include "input/Choosing.h"
#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/Pointer.h"

namespace numora {

void showHighlightUnderPointer(Program& program, const Palette& palette) {
    if (!highlightDueOnDisplay(program)) return;
    // The pointer is lifted first so that the highlight is drawn beneath it, then drawn again on
    // top.
    restoreUnderPointer(program);
    showHighlightOnDisplay(program, palette);
    drawPointerAtMouse(program);
}

void menuStep(Program& program, const Palette& palette, uint8_t escapeChoice, uint8_t& choice) {
    stepScanning(program);
    readMouseState(program);
    const MouseState& mouse = program.mouse;
    if (keyWaiting(program)) {
        const uint8_t key = readKey(program);
        // An extended key arrives as two reads, the second being its scan code.
        const uint8_t scanCode = key == KeyExtended ? readKey(program) : 0;
        if (key == KeyEsc) choice = escapeChoice;
        else takeChoiceKey(program, key, scanCode);
    } else if (mouse.buttons != 0) {
        if (const Choice* hit = choiceAt(program, mouse.x, mouse.y)) choice = hit->choice;
    }
    movePointerIfMoved(program);
    showHighlightUnderPointer(program, palette);
}

}  // namespace numora
