// Screens of QIL1S.DAT of any bytes loaded as the program loads them, their palette put on the DAC.
// Most screens are far longer than a fuzzer's input, so the input is filled out to its entry's size:
// its front is the picture from the header on, its last 768 bytes the palette at the entry's end, zeros
// in between. One flag leaves the file as short as the input instead, for the stop on a short file.
#include <algorithm>
#include <vector>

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
    const bool shortFile = input.takeByte() & 1;
    const std::span<const uint8_t> bytes = input.rest();
    std::vector<uint8_t> entry(bytes.begin(), bytes.end());
    const std::size_t entrySize = ScreenEntries[n - 1].size;
    if (!shortFile && entry.size() < entrySize) {
        const std::size_t palette = std::min(std::tuple_size_v<Palette>, entry.size());
        entry.insert(entry.end() - static_cast<std::ptrdiff_t>(palette), entrySize - entry.size(), 0);
    }
    machine.setFile(ScreensFileName, ScreenEntries[n - 1].offset, entry);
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
