#pragma once
// Memory blocks taken from the program's pool, and the stops that end the program when something
// cannot go on.

#include <cstdint>
#include <string_view>

#include "platform/ProgramExit.h"
#include "program/MemoryPool.h"

namespace numora {

struct Program;

// A block of size bytes, or the out-of-memory stop when the pool has fewer free bytes than that.
Block allocateOrStop(Program& program, uint16_t size);
// A block taken from the heap directly; only a pool too small for it stops the program.
Block allocateFromHeap(Program& program, uint32_t size);
// lowestFreeMemory := the free memory now.
void noteFreeMemory(Program& program);

// Text mode, "Error: " and the message, and the end of the program with the error exit code.
[[noreturn]] void fatalError(Program& program, std::string_view message);
// A failed file operation: one line naming the operation and the file, and the end of the program.
[[noreturn]] void inputOutputFailure(Program& program, std::string_view operation, std::string_view fileName);

}  // namespace numora
