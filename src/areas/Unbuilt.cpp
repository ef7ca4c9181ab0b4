#include "areas/Unbuilt.h"

#include <string>
#include <string_view>

#include "program/Program.h"

namespace numora {

namespace {

void reportUnbuilt(Program& program, std::string_view section) {
    program.observer.traceEvent("unbuilt " + std::string(section));
}

void unbuiltArea(Program& program, std::string_view area) {
    reportUnbuilt(program, area);
    program.nextAction = ActionToMenu;
}

}  // namespace

void playPenguins(Program& program) { unbuiltArea(program, "penguins"); }
void playSandBrushing(Program& program) { unbuiltArea(program, "sand-brushing"); }

void runPreviews(Program& program) { reportUnbuilt(program, "previews"); }

}  // namespace numora
