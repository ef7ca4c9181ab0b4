#pragma once
// The thirteen data files and their exact sizes, checked before anything is read from them.

#include <array>
#include <cstdint>
#include <string_view>

namespace numora {

struct Program;

struct DataFileSpec {
    std::string_view name;
    uint32_t size;
};

inline constexpr std::array<DataFileSpec, 13> DataFiles = {{
    {"QIL.DAT", 127375},   {"QIL11.DAT", 43472},  {"QIL12.DAT", 18941},  {"QIL13.DAT", 23433},
    {"QIL14.DAT", 13415},  {"QIL15.DAT", 4286},   {"QIL1M.DAT", 67877},  {"QIL1P.DAT", 63385},
    {"QIL1P1.DAT", 15168}, {"QIL1P2.DAT", 16105}, {"QIL1S.DAT", 433698}, {"QIL1V.DAT", 186617},
    {"QIL1W.DAT", 94640},
}};

void checkDataFiles(Program& program);
void checkDataFile(Program& program, std::string_view name, uint32_t size);

}  // namespace numora
