#include "input/Clock.h"

#include "input/Mouse.h"
#include "program/Program.h"

namespace numora {

namespace {
constexpr int32_t HundredthsPerDay = 24 * 60 * 60 * 100;
}

int32_t hundredthsOfDay(Program& program) {
    TimeOfDay time = program.machine.timeOfDay();
    return ((time.hour * 60 + time.minute) * 60 + time.second) * 100 + time.hundredths;
}

void waitMilliseconds(Program& program, int16_t ms) {
    int32_t start = hundredthsOfDay(program);
    int32_t target = start + (ms / 1000) * 100 + (ms % 1000) / 10;
    // The time of day starts again at midnight; counting the days keeps the wait going past it.
    int32_t previous = start;
    int32_t dayOffset = 0;
    for (;;) {
        int32_t now = hundredthsOfDay(program);
        if (now < previous) dayOffset += HundredthsPerDay;
        previous = now;
        if (now + dayOffset > target) return;
    }
}

uint8_t tick50ms(Program& program) { return program.machine.timeOfDay().hundredths / 5; }
uint8_t tick100ms(Program& program) { return program.machine.timeOfDay().hundredths / 10; }
uint8_t tick500ms(Program& program) { return program.machine.timeOfDay().hundredths / 50; }
uint8_t clockSecond(Program& program) { return program.machine.timeOfDay().second; }

void resetIdleTimer(Program& program) {
    program.idle.lastClockSecond = clockSecond(program);
    program.idle.seconds = 0;
    program.idle.expired = false;
}

void pollIdleTimer(Program& program) {
    uint8_t second = clockSecond(program);
    if (second == program.idle.lastClockSecond) return;
    program.idle.lastClockSecond = second;
    // While nobody can see the game (a page behind another tab) the child is not idle: away.
    if (program.machine.playerAway()) return;
    ++program.idle.seconds;
    if (program.idle.seconds > program.idle.limit) program.idle.expired = true;
}

}  // namespace numora
