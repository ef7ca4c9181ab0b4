/*
 * Takes memory blocks from the program's pool and stops the run when it cannot go on.
 * allocateOrStop compares the request with the pool's free bytes before taking a block, then
 * lowers lowestFreeMemory when free memory has fallen below it. The stop functions switch to text
 * mode, write their message and throw ProgramExit with the error exit code.
 */
#include "resources/Memory.h"

#include "graphics/Text.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace numora {

namespace {
void noteLowWater(Program& program) {
    int32_t freeNow = static_cast<int32_t>(program.memory.freeBytes());
    // This only ever lowers the mark. noteFreeMemory sets it back to the free memory at that
    // moment.
    if (freeNow < program.lowestFreeMemory) program.lowestFreeMemory = freeNow;
}
}  // namespace

Block allocateOrStop(Program& program, uint16_t size) {
    uint32_t freeNow = program.memory.freeBytes();
    if (size > freeNow) {
        // The shortfall is rounded down to whole KiB: wanting 3000 bytes with 1000 free asks for
        // "1k", and a shortfall under 1024 bytes asks for "0k".
        fatalError(program, "Memory allocation error...free at least " +
                                integerToText(static_cast<int16_t>((size - freeNow) / 1024)) + "k of RAM");
    }
    Block block = allocateFromHeap(program, size);
    noteLowWater(program);
    return block;
}

Block allocateFromHeap(Program& program, uint32_t size) {
    // debit refusing the size ends the run with the byte counts on screen.
    if (!program.memory.debit(size)) {
        program.machine.setDisplayMode(DisplayMode::Text);
        program.machine.writeText("Heap exhausted: " + std::to_string(size) + " bytes wanted, " +
                                      std::to_string(program.memory.freeBytes()) + " free\n",
                                  7);
        throw ProgramExit{ErrorExitCode};
    }
    return Block(program.memory, size);
}

void noteFreeMemory(Program& program) {
    program.lowestFreeMemory = static_cast<int32_t>(program.memory.freeBytes());
}

void fatalError(Program& program, std::string_view message) {
    program.machine.setDisplayMode(DisplayMode::Text);
    if (!message.empty()) {
        program.machine.writeText("Error: ", 12);
        program.machine.writeText(message, 7);
        program.machine.writeText("\n", 7);
    }
    throw ProgramExit{ErrorExitCode};
}

void inputOutputFailure(Program& program, std::string_view operation, std::string_view fileName) {
    program.machine.setDisplayMode(DisplayMode::Text);
    program.machine.writeText("Input/output error: cannot " + std::string(operation) + " " +
                                  std::string(fileName) + "\n",
                              7);
    throw ProgramExit{ErrorExitCode};
}

}  // namespace numora
