#include "app/RunOn.h"

#include "platform/ProgramExit.h"
#include "program/Program.h"
#include "shell/RunProgram.h"

namespace numora {

int runOn(Platform& machine, const std::vector<std::string>& arguments, ProgramObserver& observer) {
    Program program(machine, arguments, observer);
    try {
        runProgram(program);
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace numora
