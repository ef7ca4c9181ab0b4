/*
 * Lets an area with no play yet still be chosen: it writes an "unbuilt" trace line naming the area
 * and sets nextAction to ActionToMenu.
 */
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

void playSeahorses(Program& program) { unbuiltArea(program, "seahorses"); }


}  // namespace numora
