#pragma once
// Sections of the program still being built. Each leaves an "unbuilt" line in the simulator's log and
// hands control back the way its finished form ends, so the rest of the program runs around it. A
// section that gets built moves its entry to its own folder and leaves this file.

namespace numora {

struct Program;

void playSeahorses(Program& program);

}  // namespace numora
