#pragma once
// The keys that work while an area or a preview plays, and the pause box.

#include <array>
#include <string_view>

namespace numora {

// The pause box's two lines.
inline constexpr std::array<std::string_view, 2> PauseLines = {"Game Paused!", "Hit Any Key or Click Mouse to Continue"};

struct Program;

// Reads at most one key and acts on it: Esc, Space, + and -, Alt-X and Alt-Q, and S when enabled;
// while nobody can see the game (a hidden browser tab) it pauses instead, as Space does. Returns
// whether it read a key or paused.
bool pollPlayKeys(Program& program);
void pauseGame(Program& program);

}  // namespace numora
