#pragma once
// See Me First, the grown-ups' section: a picture menu that leads to the information pages, the
// Sound & Music page, the previews and the scoreboard.

#include <cstdint>

#include "program/ScreenState.h"

namespace numora {

struct Program;

inline constexpr uint8_t SeeMeFirstInformation = 0;
inline constexpr uint8_t SeeMeFirstSound = 1;
inline constexpr uint8_t SeeMeFirstPreviews = 2;
inline constexpr uint8_t SeeMeFirstScoreboard = 3;
inline constexpr uint8_t SeeMeFirstBack = 4;
inline constexpr uint8_t SeeMeFirstChildren = 5;
inline constexpr uint8_t SeeMeFirstGrownUps = 6;

// The menu, then the section chosen there; the main menu follows.
void runSeeMeFirst(Program& program);

inline constexpr uint8_t PageChoiceReturn = 0;
inline constexpr uint8_t PageChoiceBack = 1;
inline constexpr uint8_t PageChoiceAhead = 2;

void runInformationPages(Program& program);
// The children of this copy, set up by a grown-up.
void runChildrenPage(Program& program);
// Composes page 1..15 on the workSurface, presents it and draws the pointer.
void drawInformationPage(Program& program, uint8_t page);
// One poll: choice becomes 0 (Return or Esc), 1 (back), 2 (ahead) or 255.
void pageButtonsStep(Program& program, const Palette& palette, uint8_t& choice);

// The music and the sound and voice volumes, each a row of sixteen buttons.
void runSoundScreen(Program& program);

}  // namespace numora
