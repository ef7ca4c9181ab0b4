#pragma once
// The keyboard as the scenes read it, and the test every wait for the child shares: a button held
// or a key waiting.

#include <cstdint>

namespace numora {

struct Program;

bool keyWaiting(Program& program);
// Waits for a key; an extended key comes as 0 and then its scan code.
uint8_t readKey(Program& program);
// Reads and drops every key waiting.
void flushKeyboard(Program& program);
// A mouse button down (as last read into mouseButtons) or a key waiting.
bool touched(Program& program);

}  // namespace numora
