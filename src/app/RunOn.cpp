#include "app/RunOn.h"

#include "platform/ProgramExit.h"
#include "program/Program.h"
#include "shell/RunProgram.h"
#include "shell/SettingsFile.h"

namespace numora {

namespace {

// The volumes are kept as Alt-X keeps them; the closing screens and the memory report need the
// window and are left out.
int endAfterWindowClosed(Program& program) {
    if (!program.settings.loaded) return 0;
    try {
        saveSettings(program);
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

}  // namespace

int runOn(Platform& machine, const std::vector<std::string>& arguments, ProgramObserver& observer) {
    Program program(machine, arguments, observer);
    try {
        runProgram(program);
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (const WindowClosed&) {
        return endAfterWindowClosed(program);
    }
}

}  // namespace numora
