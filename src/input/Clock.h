#pragma once
// Time as the program reads it from the DOS time of day: timed waits, the animation ticks, the idle
// time-out that sends the program to its attract loop.

#include <cstdint>

namespace numora {

struct Program;

// Hundredths of a second since midnight, as the time of day reads now.
int32_t hundredthsOfDay(Program& program);
void waitMilliseconds(Program& program, int16_t ms);
uint8_t tick50ms(Program& program);
uint8_t tick100ms(Program& program);
uint8_t tick500ms(Program& program);
uint8_t clockSecond(Program& program);

void resetIdleTimer(Program& program);
void pollIdleTimer(Program& program);

}  // namespace numora
