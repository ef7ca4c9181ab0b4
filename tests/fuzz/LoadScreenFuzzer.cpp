// Screens of QIL1S.DAT of any bytes loaded as the program loads them, their palette put on the DAC.
#include "FuzzInput.h"
#include "FuzzMachine.h"
#include "graphics/Display.h"
#include "graphics/Screens.h"
#include "resources/Memory.h"
#include "program/Program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    static fuzz::FuzzMachine machine;
    fuzz::FuzzInput input(data, size);
    const uint8_t n = static_cast<uint8_t>(1 + input.takeByte() % ScreenEntries.size());
    machine.setFile(ScreensFileName, ScreenEntries[n - 1].offset, input.rest());
    Program program(machine, {});
    try {
        Block picture = allocateOrStop(program, BackgroundPictureSize);
        loadScreen(program, n, picture);
        setPalette(program, program.screenPalette);
    } catch (const ProgramExit&) {
        // a file too short for its screen: the input/output stop, as the program takes it
    }
    return 0;
}
