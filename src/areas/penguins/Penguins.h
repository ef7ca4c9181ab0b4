#pragma once
// Area 3, Penguins: addition. Six penguins stand on the ice, each with a number above its head; the
// child clicks the one that shows the sum written and spoken in the sky.

namespace numora {

struct Program;

// One visit of Penguins, on the visit runner.
void playPenguins(Program& program);

}  // namespace numora
