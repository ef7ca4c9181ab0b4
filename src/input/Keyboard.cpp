/*
 * Thin keyboard calls onto the machine, plus a scoped marker that tells the machine a typed answer
 * is awaited.
 */
#include "input/Keyboard.h"

#include "program/Program.h"

namespace numora {

bool keyWaiting(Program& program) { return program.machine.keyWaiting(); }

uint8_t readKey(Program& program) { return program.machine.readKey(); }

void flushKeyboard(Program& program) {
    while (keyWaiting(program)) readKey(program);
}

AwaitedAnswer::AwaitedAnswer(Program& program, TypedQuestion question, std::size_t longestLine) : program_(program) {
    program_.machine.questionAsked(question, longestLine);
}

// Leaving scope reports TypedQuestion::None with length 0, ending the request.
AwaitedAnswer::~AwaitedAnswer() { program_.machine.questionAsked(TypedQuestion::None, 0); }

bool touched(Program& program) { return program.mouse.buttons != 0 || keyWaiting(program); }

}  // namespace numora
