// The children page, for grown-ups: the children of this copy with their pictures; a grown-up adds a
// child (a first name and a picture), renames one, changes a picture or removes one. Every change is
// saved at once.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "program/Program.h"
#include "resources/ChildPictures.h"
#include "resources/HouseholdFile.h"
#include "rewards/NameEntry.h"
#include "scenes/PictureGrid.h"
#include "seemefirst/SeeMeFirst.h"

namespace numora {

namespace {

// Case-blind and length-checked: "Mia" matches "MIA", while "Mia" never matches "Miah".
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Another child of that name, whose visits the history could not tell apart.
bool nameTaken(const Household& household, std::string_view name, std::optional<std::size_t> except = {}) {
    // With no except, the optional never equals k, so every child is compared; with except, that
    // child is skipped, which lets a child keep its own name.
    for (std::size_t k = 0; k < household.children.size(); ++k)
        if (k != except && sameName(household.children[k].name, name)) return true;
    return false;
}

// The picture chosen from all of them, or nothing on Return; without the pictures file, the first.
std::optional<uint16_t> choosePicture(Program& program, std::string_view forName, uint16_t current) {
    const std::size_t count = childPictureCount(program);
    // Without pictures there is nothing to show, so picture 0 is taken without any grid.
    if (count == 0) return uint16_t{0};
    // Starting on current opens the grid at the page holding the child's present picture.
    GridPage page{.sceneName = "pictures", .title = "A picture for " + std::string(forName), .firstShown = current};
    for (std::size_t k = 0; k < count; ++k)
        page.tiles.push_back({.picture = static_cast<uint16_t>(k), .label = std::string(childPictureName(program, k))});
    // Tiles are pushed in picture order, so the chosen tile index is the picture number.
    const std::optional<std::size_t> chosen = runPictureGrid(program, page);
    if (!chosen) return std::nullopt;
    return static_cast<uint16_t>(*chosen);
}

// A picture no child has yet, to start the choice on.
uint16_t freePicture(const Program& program) {
    // At least picture 0 is checked. Example: count 5 and children on pictures 0 and 1 give 2;
    // when every picture is taken, 0 comes back.
    const std::size_t count = std::max<std::size_t>(childPictureCount(program), 1);
    for (std::size_t k = 0; k < count; ++k) {
        const auto& children = program.household.children;
        if (std::none_of(children.begin(), children.end(), [&](const Child& child) { return child.picture == k; }))
            return static_cast<uint16_t>(k);
    }
    return 0;
}

std::string saved(Program& program) {
    // An empty string clears the note on the list; only a failed save leaves a message.
    return saveHousehold(program) ? std::string() : "The children could not be saved.";
}

// What the grown-up should read on the list when they come back to it.
std::string addChild(Program& program) {
    std::string name;
    askNameOnClearScreen(program, name);
    // A name left empty adds nothing and leaves no note.
    if (name.empty()) return {};
    // The duplicate is refused before any picture is offered.
    if (nameTaken(program.household, name)) return "There is a " + name + " already.";
    const std::optional<uint16_t> picture = choosePicture(program, name, freePicture(program));
    if (!picture) return {};
    // The child is added only after a picture is chosen, so Return on the picture grid adds
    // nothing.
    program.household.children.push_back({name, *picture});
    return saved(program);
}

std::string renameChild(Program& program, std::size_t k) {
    std::string name = program.household.children[k].name;
    askNameOnClearScreen(program, name);
    // The clash check excludes this child, so changing only the case of its own name is allowed.
    if (nameTaken(program.household, name, k)) return "There is a " + name + " already.";
    // An unchanged name is not saved again.
    if (name == program.household.children[k].name) return {};
    program.household.children[k].name = name;
    return saved(program);
}

std::string removeChild(Program& program, std::size_t k) {
    const std::string name = program.household.children[k].name;
    GridPage page{.sceneName = "remove",
                  .title = "Remove " + name + "?",
                  .tiles = {{.symbol = "Yes", .label = "Remove"}, {.symbol = "No", .label = "Keep"}},
                  .note = "Visits stay in the history."};
    // Only the first tile ("Yes") removes; "No" gives 1 and Return gives nothing, and both differ
    // from 0.
    if (runPictureGrid(program, page) != std::size_t{0}) return {};
    // Erasing shifts every later child down one place.
    program.household.children.erase(program.household.children.begin() + static_cast<long>(k));
    return saved(program);
}

std::string changeChild(Program& program, std::size_t k) {
    // Taken as a copy, since renaming or removing changes the stored child.
    const Child child = program.household.children[k];
    GridPage page{.sceneName = "child",
                  .title = child.name,
                  .tiles = {{.picture = child.picture, .label = "Picture"},
                            {.symbol = "Aa", .label = "Name"},
                            {.symbol = "X", .label = "Remove"}}};
    // Return maps to tiles.size(), which falls to the default case and changes nothing.
    switch (runPictureGrid(program, page).value_or(page.tiles.size())) {
    case 0: {
        const std::optional<uint16_t> picture = choosePicture(program, child.name, child.picture);
        // Return or the same picture saves nothing.
        if (!picture || *picture == child.picture) return {};
        program.household.children[k].picture = *picture;
        return saved(program);
    }
    case 1: return renameChild(program, k);
    case 2: return removeChild(program, k);
    default: return {};
    }
}

}  // namespace

void runChildrenPage(Program& program) {
    std::string note = program.household.unreadable ? "The children file could not be read." : "";
    std::size_t shownFrom = 0;
    for (;;) {
        const Household& household = program.household;
        // The page is rebuilt each pass, so a change shows as soon as the list comes back.
        GridPage page{.sceneName = "children", .title = "Children", .note = note, .firstShown = shownFrom};
        for (const Child& child : household.children) page.tiles.push_back({.picture = child.picture, .label = child.name});
        // The Add tile exists only below MostChildren, and its index is always children.size().
        if (household.children.size() < MostChildren) page.tiles.push_back({.symbol = "+", .label = "Add a child"});
        const std::optional<std::size_t> chosen = runPictureGrid(program, page);
        if (!chosen) return;
        // Coming back opens the list at the page of the tile just used.
        shownFrom = *chosen;
        // The size is read before addChild runs, so this compares against the list as it was
        // shown.
        note = *chosen == household.children.size() ? addChild(program) : changeChild(program, *chosen);
    }
}

}  // namespace numora
