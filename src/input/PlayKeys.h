#pragma once
// The keys that work while an area or a preview plays, and the pause box.

namespace numora {

struct Program;

// Reads at most one key and acts on it: Esc, Space, + and -, Alt-X and Alt-Q, and S when enabled.
// Returns whether it read one.
bool pollPlayKeys(Program& program);
void pauseGame(Program& program);

}  // namespace numora
