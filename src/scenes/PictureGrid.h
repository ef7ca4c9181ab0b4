#pragma once
// A page of large pictures to tap, each with its word under it, eight at a time with large arrows to
// turn the pages: "Who is playing?", the children page, the choice of a child's picture. It is one
// scene on the pages' screen, with Return on the plank (Esc too).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/Choices.h"
#include "sound/SpokenHelpFile.h"

namespace numora {

struct Program;

struct GridTile {
    std::optional<uint16_t> picture;  // one of the children's pictures; without one, the symbol
    std::string symbol;                // large letters in the tile ("+", "?") when it has no picture
    std::string label;                 // under the tile
    SpokenName name = {};
};

struct GridPage {
    std::string_view sceneName;  // announced to the machine, with the page number from 1
    std::string title;
    std::vector<GridTile> tiles;
    // What the grown-up should know now ("There is a Mia already."), shown in the title's place.
    std::string note = {};
    std::size_t firstShown = 0;  // the tile the first page shown starts with (rounded to its page)
    // Said once a run when the page first appears, for a child who cannot read its title.
    std::optional<HelpLine> greeting = {};
};

inline constexpr std::size_t GridTilesPerPage = 8;

// Shows the tiles until one is chosen (its index in tiles) or Return or Esc (nothing).
std::optional<std::size_t> runPictureGrid(Program& program, const GridPage& page);

}  // namespace numora
