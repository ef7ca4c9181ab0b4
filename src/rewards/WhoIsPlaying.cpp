/*
 * Picks the player's name for the run. Where no children are set up it asks for a typed name;
 * otherwise it shows a picture grid of the children with a last "Someone else" tile.
 */
#include "rewards/WhoIsPlaying.h"

#include "program/Program.h"
#include "rewards/NameEntry.h"
#include "scenes/PictureGrid.h"

namespace numora {

bool childrenSetUp(const Program& program) { return !program.household.children.empty(); }

void choosePlayer(Program& program) {
    if (!childrenSetUp(program)) {
        askNameOnClearScreen(program, program.playerName);
        return;
    }
    GridPage page{.sceneName = "who", .title = "Who is playing?", .greeting = HelpLine::WhoIsPlaying};
    for (const Child& child : program.household.children)
        page.tiles.push_back({.picture = child.picture, .label = child.name});
    // This tile's index equals the number of children, so the only index past them asks for a
    // name.
    page.tiles.push_back({.symbol = "?", .label = "Someone else", .name = {.line = "someone else"}});
    const std::optional<std::size_t> chosen = runPictureGrid(program, page);
    // Esc or Return chooses no tile and leaves the name as it was.
    if (!chosen) return;
    if (*chosen < program.household.children.size()) program.playerName = program.household.children[*chosen].name;
    else askNameOnClearScreen(program, program.playerName);
}

}  // namespace numora
