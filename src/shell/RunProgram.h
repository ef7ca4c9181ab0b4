#pragma once
// The spine of the program: start-up, the command line, the main loop and the single quit path.

namespace numora {

struct Program;

// The whole run; it ends by throwing ProgramExit, through shutDown or one of the stops.
[[noreturn]] void runProgram(Program& program);
void startUp(Program& program);
[[noreturn]] void shutDown(Program& program);
void showOpeningScreen(Program& program);
// What the command line's first parameter switches on or off.
void applyCommandLine(Program& program);

}  // namespace numora
