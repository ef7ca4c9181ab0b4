#pragma once
// The attract loop the program falls back to when nobody touches mouse or keyboard.

namespace numora {

struct Program;

// The title, then each area that shows itself followed by a credits card, over and over while the
// idle time-out keeps expiring; a click or a key ends it.
void runAttractLoop(Program& program);

}  // namespace numora
