#pragma once
// The keyboard as the scenes read it, and the test every wait for the child shares: a button held
// or a key waiting.

#include <cstddef>
#include <cstdint>

#include "platform/Platform.h"

namespace numora {

struct Program;

bool keyWaiting(Program& program);
// Waits for a key; an extended key comes as 0 and then its scan code.
uint8_t readKey(Program& program);
// Reads and drops every key waiting.
void flushKeyboard(Program& program);
// While it lives, the machine knows that the program reads keys for an answer to question (a
// line of at most longestLine characters), so that a machine without keys offers a way to give it.
class AwaitedAnswer {
public:
    AwaitedAnswer(Program& program, TypedQuestion question, std::size_t longestLine = 0);
    ~AwaitedAnswer();
    AwaitedAnswer(const AwaitedAnswer&) = delete;
    AwaitedAnswer& operator=(const AwaitedAnswer&) = delete;

private:
    Program& program_;
};

// A mouse button down (as last read into mouseButtons) or a key waiting.
bool touched(Program& program);

}  // namespace numora
