// The grown-ups page: each control a tile showing its setting; choosing a tile takes the next
// setting, saved at once in the household file.
#include <algorithm>
#include <string>

#include "areas/Sections.h"
#include "input/Choosing.h"
#include "program/Program.h"
#include "resources/HouseholdFile.h"
#include "scenes/PictureGrid.h"
#include "seemefirst/GrownUps.h"

namespace numora {

namespace {

// Tile indices in the order controlsPage builds its tiles.
enum GrownUpsTile : std::size_t { GateTile, PlayTimeTile, AreasTile, ScanTile };

template <typename Choices, typename Value>
Value nextOf(const Choices& choices, Value value) {
    auto at = std::find(choices.begin(), choices.end(), value);
    return at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
}

std::string onOff(bool on) { return on ? "On" : "Off"; }

// Each tile's large symbol is the control's current setting; the Areas tile shows how many areas
// are offered.
GridPage controlsPage(const GrownUpControls& controls, std::string note) {
    return {.sceneName = "grownups",
            .title = "Grown-ups",
            .tiles = {{.symbol = onOff(controls.gate), .label = "Gate"},
                      {.symbol = controls.playMinutes > 0 ? std::to_string(controls.playMinutes) : "Off", .label = "Minutes"},
                      {.symbol = std::to_string(std::count(controls.areasOffered.begin(), controls.areasOffered.end(), true)),
                       .label = "Areas"},
                      {.symbol = controls.scanStepMs > 0 ? scanStepText(controls.scanStepMs) : "Off", .label = "Scanning"}},
            .note = std::move(note)};
}

// Each area a tile: choosing it offers it or leaves it out (one stays offered at least).
void chooseAreas(Program& program) {
    GrownUpControls& controls = program.household.controls;
    for (std::size_t shown = 0;;) {
        // Reopens at the page of the area last changed.
        GridPage page{.sceneName = "areas", .title = "Areas to offer", .firstShown = shown};
        for (uint8_t area = AreaWaves; area <= AreaSandBrushing; ++area)
            page.tiles.push_back({.symbol = onOff(controls.areasOffered[area - 1]), .label = std::string(section(area).name)});
        const std::optional<std::size_t> chosen = runPictureGrid(program, page);
        if (!chosen) return;
        bool& offered = controls.areasOffered[*chosen];
        // Turning off the last offered area is refused: the page comes back unchanged and nothing
        // is saved.
        if (offered && std::count(controls.areasOffered.begin(), controls.areasOffered.end(), true) == 1) continue;
        offered = !offered;
        saveHousehold(program);
        shown = *chosen;
    }
}

}  // namespace

bool areaOffered(const Program& program, uint8_t area) {
    // Any value that is not an area counts as offered.
    return !isArea(area) || program.household.controls.areasOffered[area - 1];
}

void runGrownUpsPage(Program& program) {
    std::string note;
    for (;;) {
        GrownUpControls& controls = program.household.controls;
        const std::optional<std::size_t> chosen = runPictureGrid(program, controlsPage(controls, note));
        if (!chosen) return;
        switch (*chosen) {
        case GateTile: controls.gate = !controls.gate; break;
        case PlayTimeTile: controls.playMinutes = nextOf(PlayTimeChoices, controls.playMinutes); break;
        case AreasTile: chooseAreas(program); break;
        case ScanTile:
            controls.scanStepMs = nextOf(ScanStepChoices, controls.scanStepMs);
            // The new scanning step is applied at once, not only on the next run.
            setScanning(program, controls.scanStepMs);
            break;
        default: break;
        }
        // The note is set again after every choice, so a later successful save clears an earlier
        // failure.
        note = saveHousehold(program) ? "" : "The settings could not be saved.";
    }
}

}  // namespace numora
