#pragma once
// The question for the child's name, asked before an area while the name is still the mascot's.

#include <string>

namespace numora {

struct Program;

// Letters and hyphens, at most 14, shaped into capitals; Enter takes the name, Esc keeps the old one.
void askPlayerName(Program& program, std::string& name);
// The question on a cleared screen in the game's colours, as it is asked between scenes.
void askNameOnClearScreen(Program& program, std::string& name);

}  // namespace numora
