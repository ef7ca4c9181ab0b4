// numora: Brinwick Numora in a window.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "platform/sdl/SdlMachine.h"
#include "app/RunOn.h"
#include "platform/ProgramExit.h"

namespace {

constexpr const char* Help =
    "Brinwick Numora: an arithmetic game for children aged 4 to 7.\n"
    "\n"
    "usage: numora [SWITCH]\n"
    "  Run it in the folder that holds the thirteen data files (QIL*.DAT); it keeps its settings\n"
    "  there in QIL.CFG and the name of a single child in QIL.NAM.\n"
    "\n"
    "Switches (only the first one counts):\n"
    "  P      the previews of the other two volumes, then exit\n"
    "  M      no text screens; print a memory report at exit\n"
    "  X      no text screens\n"
    "  0      no sound card: PC-speaker effects only\n"
    "  1      treat the sound card as AdLib-compatible: music, no digitised sound\n"
    "  --help this text\n"
    "\n"
    "Window keys:\n"
    "  Alt+Enter or F11   fullscreen on and off\n"
    "During play: Esc back to the menu, Space pause, + and - volume, Alt-X or Alt-Q quit.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace numora;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << Help;
        return 0;
    }
    try {
        SdlMachine machine(std::filesystem::current_path());
        return runOn(machine, std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (const std::exception& error) {
        std::cerr << "numora: " << error.what() << "\n";
        return 1;
    }
}
