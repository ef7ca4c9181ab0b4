#pragma once
// The sections the main loop dispatches to. Each lives in its own subsystem; the ones still to be
// built leave a line in the simulator's log and hand control straight back (see Unbuilt.cpp).

#include <cstdint>
#include <string>

namespace numora {

struct Program;

void runAttractLoop(Program& program);
void runMainMenu(Program& program, uint8_t& choice);
void askPlayerName(Program& program, std::string& name);
void runCoinTally(Program& program, uint8_t coins, uint8_t problems);
void runSeeMeFirst(Program& program);
void playWaves(Program& program);
void playSeahorses(Program& program);
void playPenguins(Program& program);
void playIceFishing(Program& program);
void playSandBrushing(Program& program);

}  // namespace numora
