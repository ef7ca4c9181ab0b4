#pragma once
// The one table of what the main menu offers: See Me First, the five learning areas and Exit. The
// menu's hit areas, the main loop's dispatch, the attract loop's programme and every visit's constants
// are read from it. Adding an area is adding its folder and its row.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "areas/icefishing/IceFishing.h"
#include "areas/penguins/Penguins.h"
#include "areas/sandbrushing/SandBrushing.h"
#include "areas/seahorses/Seahorses.h"
#include "areas/waves/Waves.h"
#include "program/Actions.h"
#include "scenes/MenuStep.h"
#include "seemefirst/SeeMeFirst.h"

namespace numora {

struct Program;

// How an area shows itself in the attract loop: where its scene lies in the title's window, and how
// many idle seconds it plays before the next card.
struct Demonstration {
    uint16_t demoViewOffset;
    uint8_t idleLimit;
};

struct MouseWindow {
    int16_t x1, y1, x2, y2;
};

struct Section {
    uint8_t choice;         // nextAction when its portrait is clicked; an area's number
    std::string_view name;
    void (*entry)(Program&);  // none for Exit
    Choice portrait;        // on the main menu
    // What only the areas have.
    std::string_view dataFile{};
    std::string_view firstInstruction{};
    std::string_view secondInstruction{};
    int16_t instructionsTop = 0;
    MouseWindow mouseWindow{};
    uint8_t problemsPerVisit = 0;
    std::optional<Demonstration> demonstration{};
};

// In the order of their choices: 0 See Me First, 1..5 the areas, 6 Exit.
inline constexpr std::array<Section, 7> Sections = {{
    {ChoiceSeeMeFirst, "See Me First", runSeeMeFirst, menuChoice(5, 7, 104, 74, ChoiceSeeMeFirst, {"menu 0"})},
    {AreaWaves, "Waves", playWaves, menuChoice(110, 7, 209, 74, AreaWaves, {"menu 1"}), "QIL11.DAT", "Count how many items",
     "wash up on shore!", 40, {0, 0, 300, 50}, 10, Demonstration{14424, 6}},
    {AreaSeahorses, "Seahorses", playSeahorses, menuChoice(215, 7, 314, 74, AreaSeahorses, {"menu 2"}), "QIL12.DAT",
     "Choose the seahorses in", "order!  Start with 1!", 70, {0, 14, 308, 145}, 10,
     Demonstration{static_cast<uint16_t>(-3180), 10}},
    {AreaPenguins, "Penguins", playPenguins, menuChoice(5, 75, 104, 144, AreaPenguins, {"menu 3"}), "QIL13.DAT", "Add.  Choose the penguin",
     "with the correct answer!", 0, {0, 140, 300, 185}, 10, Demonstration{static_cast<uint16_t>(-14380), 10}},
    {AreaIceFishing, "Ice Fishing", playIceFishing, menuChoice(110, 75, 209, 144, AreaIceFishing, {"menu 4"}), "QIL14.DAT",
     "Subtract.  Catch fish from", "the correct fishing spot!", 0, {70, 140, 308, 185}, 10,
     Demonstration{static_cast<uint16_t>(-6400), 6}},
    {AreaSandBrushing, "Sand Brushing", playSandBrushing, menuChoice(215, 75, 314, 144, AreaSandBrushing, {"menu 5"}), "QIL15.DAT",
     "Uncover items with a brush", "with the matching number!", 78, {4, 2, 300, 174}, 5},
    {ChoiceExit, "Exit", nullptr, menuChoice(215, 145, 314, 165, ChoiceExit, {"menu 6"})},
}};

// The row of a choice; an area's row is section(area).
inline const Section& section(uint8_t choice) { return Sections.at(choice); }

}  // namespace numora
