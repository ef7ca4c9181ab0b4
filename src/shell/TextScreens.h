#pragma once
// The text-mode title and closing screens from QIL.DAT, and the memory report of the M switch.

#include <cstdint>

namespace numora {

struct Program;

inline constexpr uint8_t TitleTextScreen = 1;
inline constexpr uint8_t ClosingTextScreen = 2;

void showTextScreen(Program& program, uint8_t kind);
void printMemoryReport(Program& program);

}  // namespace numora
