#pragma once
// The attract loop the program falls back to when nobody touches mouse or keyboard.

#include <array>
#include <string_view>

namespace numora {

struct Program;

// The start line of the last credits card, in its two rows.
inline constexpr std::array<std::string_view, 2> StartLines = {"Click Mouse or Hit", "Any Key to Start!"};

// The title, then each area that shows itself followed by a credits card, over and over while the
// idle time-out keeps expiring; a click or a key ends it.
void runAttractLoop(Program& program);

}  // namespace numora
