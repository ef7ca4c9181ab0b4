#pragma once
// The main menu of portraits: See Me First, the five areas and Exit.

#include <cstdint>

namespace numora {

struct Program;

// Shows the menu until the child picks a portrait (its choice), presses Esc (ChoiceExit) or leaves
// it alone for 30 seconds (ChoiceIdle), and leaves the choice in choice.
void runMainMenu(Program& program, uint8_t& choice);

}  // namespace numora
