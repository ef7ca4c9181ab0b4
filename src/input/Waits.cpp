/*
 * One waiting loop and two presets of it. waitForTouch may first drop keys or wait out a held
 * button, arms the idle timer when a limit is given, then polls mouse and keyboard each pass until
 * either shows input or the timer expires. Its end option can use up the touch that ended it.
 */
#include "input/Waits.h"

#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "program/Program.h"

namespace numora {

bool waitForTouch(Program& program, const TouchWait& wait) {
    if (wait.start == TouchWait::Start::DropKeys) flushKeyboard(program);
    // Arming sets the limit and zeroes the count, so idleness is measured from the start of this
    // wait.
    if (wait.idleLimit) {
        program.idle.limit = *wait.idleLimit;
        resetIdleTimer(program);
    }
    if (wait.start == TouchWait::Start::ReleaseThenDropKeys) {
        waitMouseRelease(program);
        flushKeyboard(program);
    }
    bool timedOut = false;
    for (;;) {
        int16_t x = 0, y = 0;
        // With keepsMouse the reading lands in program.mouse; otherwise it goes to locals dropped
        // after the button test.
        uint16_t buttons = wait.keepsMouse ? (readMouseState(program), program.mouse.buttons) : readMouse(program, x, y);
        if (wait.idleLimit) pollIdleTimer(program);
        if (wait.eachPass) wait.eachPass();
        if (buttons != 0 || keyWaiting(program)) break;
        if (wait.idleLimit && wait.endsWhenIdle && program.idle.expired) {
            timedOut = true;
            break;
        }
        // Only the idle timer's whole seconds or input end this wait, unless each pass does more.
        if (!wait.eachPass) program.machine.nothingBeforeClockStep(100);
    }
    if (wait.end == TouchWait::End::DropKeysThenRelease) {
        flushKeyboard(program);
        waitMouseRelease(program);
    } else if (wait.end == TouchWait::End::ReleaseThenDropKeys) {
        waitMouseRelease(program);
        flushKeyboard(program);
    }
    return timedOut;
}

void waitForClickOrKey(Program& program, uint8_t limit) {
    // A limit of 0 still arms the timer, so idleness is counted, but never lets it end the wait.
    waitForTouch(program, {.idleLimit = limit,
                           .endsWhenIdle = limit != 0,
                           .keepsMouse = false,
                           .start = TouchWait::Start::DropKeys,
                           .end = TouchWait::End::DropKeysThenRelease});
}

void waitForInputOrTimeout(Program& program, uint8_t limit) {
    waitForTouch(program, {.idleLimit = limit,
                           .start = TouchWait::Start::ReleaseThenDropKeys,
                           .end = TouchWait::End::ReleaseThenDropKeys});
}

}  // namespace numora
