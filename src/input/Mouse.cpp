/*
 * Wraps the machine's mouse driver, whose x runs at twice screen pixels, so reads halve x and
 * writes double it. Every read passes through readGesture, so scanning and key gestures can change
 * the buttons and position before any caller sees them. pollMouseClick and spendPress together
 * latch at most one click per press.
 */
#include "input/Mouse.h"

#include "input/Choosing.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace numora {

// Gives 0xFFFF on success and 0 otherwise; requireMouse accepts exactly 0xFFFF.
uint16_t resetMouse(Program& program) { return program.machine.resetMouse() ? 0xFFFF : 0; }

void requireMouse(Program& program) {
    program.mouse.resetResult = resetMouse(program);
    program.mouse.present = program.mouse.resetResult == 0xFFFF;
    if (!program.mouse.present) {
        program.machine.writeText("This program requires a Microsoft compatible mouse\n", 7);
        throw ProgramExit{ErrorExitCode};
    }
}

uint16_t readMouse(Program& program, int16_t& x, int16_t& y) {
    MouseDriverReading reading = program.machine.readMouseDriver();
    // Example: a driver x of 639 reads as screen x 319.
    x = static_cast<int16_t>(reading.x >> 1);
    y = static_cast<int16_t>(reading.y);
    uint16_t buttons = reading.buttons;
    readGesture(program, x, y, buttons);
    return buttons;
}

void readMouseState(Program& program) {
    program.mouse.buttons = readMouse(program, program.mouse.x, program.mouse.y);
}

void setMousePosition(Program& program, int16_t x, int16_t y) {
    program.machine.setMouseDriverPosition(static_cast<uint16_t>(2 * x), static_cast<uint16_t>(y));
}

void setMouseWindow(Program& program, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    program.machine.setMouseDriverRangeX(static_cast<uint16_t>(2 * x1), static_cast<uint16_t>(2 * x2));
    program.machine.setMouseDriverRangeY(static_cast<uint16_t>(y1), static_cast<uint16_t>(y2));
}

void waitMouseRelease(Program& program) {
    int16_t x = 0, y = 0;
    while (readMouse(program, x, y) != 0) {
    }
}

void pollMouseClick(Program& program) {
    uint16_t buttons = readMouse(program, program.mouse.x, program.mouse.y);
    // After spendPress a held press is ignored until a reading with no buttons clears the flag, so
    // only a fresh press sets clicked again.
    if (program.mouse.pressSpent) {
        if (buttons != 0) return;
        program.mouse.pressSpent = false;
    }
    if (buttons != 0) {
        program.mouse.buttons = buttons;
        program.mouse.clicked = true;
    }
}

void spendPress(Program& program) {
    program.mouse.pressSpent = true;
    program.mouse.clicked = false;
}

}  // namespace numora
