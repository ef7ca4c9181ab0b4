// Sections of the program that are not built yet. Each leaves an "unbuilt" line in the simulator's
// log and hands control back the way its finished form ends, so the rest of the program runs around it.
#include "shell/Sections.h"

#include "shell/Program.h"

namespace numora {

namespace {
void reportUnbuilt(Program& program, std::string_view section) {
    program.machine.traceEvent("unbuilt " + std::string(section));
}
}  // namespace

void runSeeMeFirst(Program& program) {
    reportUnbuilt(program, "see-me-first");
    program.nextAction = ChoiceSeeMeFirst;
}

void runPreviews(Program& program) { reportUnbuilt(program, "previews"); }

namespace {
void unbuiltArea(Program& program, std::string_view area) {
    reportUnbuilt(program, area);
    program.nextAction = ActionToMenu;
}
}  // namespace

void playPenguins(Program& program) { unbuiltArea(program, "penguins"); }
void playIceFishing(Program& program) { unbuiltArea(program, "ice-fishing"); }
void playSandBrushing(Program& program) { unbuiltArea(program, "sand-brushing"); }

}  // namespace numora
