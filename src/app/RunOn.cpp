#include "app/RunOn.h"

#include "input/Choosing.h"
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

// While the program runs, a machine whose player may leave unannounced keeps the settings as a
// closed window keeps them.
class SettingsKeptOnLeaving {
public:
    explicit SettingsKeptOnLeaving(Program& program) : machine_(program.machine) {
        machine_.keepOnLeaving([&program] {
            if (program.settings.loaded) saveSettings(program);
        });
    }
    ~SettingsKeptOnLeaving() { machine_.keepOnLeaving({}); }
    SettingsKeptOnLeaving(const SettingsKeptOnLeaving&) = delete;
    SettingsKeptOnLeaving& operator=(const SettingsKeptOnLeaving&) = delete;

private:
    Platform& machine_;
};

}  // namespace

std::optional<uint32_t> scanStepNamed(std::string_view seconds) {
    if (seconds == "1") return 1000;
    if (seconds == "1.5") return 1500;
    if (seconds == "2") return 2000;
    if (seconds == "3") return 3000;
    return std::nullopt;
}

int runOn(Platform& machine, const std::vector<std::string>& arguments, ProgramObserver& observer, AccessOptions access) {
    Program program(machine, arguments, observer);
    SettingsKeptOnLeaving keptOnLeaving(program);
    setScanning(program, access.scanStepMs);
    try {
        runProgram(program);
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (const WindowClosed&) {
        return endAfterWindowClosed(program);
    }
}

}  // namespace numora
