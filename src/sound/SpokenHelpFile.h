#pragma once
// The spoken-help file: the program's own addition next to the thirteen data files, made by the asset
// compiler. Its layout, all numbers little-endian:
//   0   8 bytes  "NUMHELP2" (another "NUMHELPn" is a file of another version)
//   8   u16      how many lines it holds (HelpLineCount)
//   10  u32      CRC-32 (zlib's) of every byte from offset 14 to the end
//   14  per line, in HelpLine order: u32 offset from the start of the file, u32 size
//   then the lines, each a whole Creative Voice File as the sound kit plays it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace numora {

inline constexpr std::string_view SpokenHelpFileName = "NUMHELP.DAT";
inline constexpr std::string_view SpokenHelpSignature = "NUMHELP2";
inline constexpr std::size_t SpokenHelpChecksumAt = 10;
inline constexpr std::size_t SpokenHelpTableAt = 14;
inline constexpr std::size_t SpokenHelpTableEntryBytes = 8;
// Larger than any help file the asset compiler makes; anything bigger is not one.
inline constexpr std::size_t SpokenHelpMostBytes = 4 * 1024 * 1024;

// The lines in the file's order: the five areas' instructions boxes (area 1 first), the start line of
// the title card, the box about the half-brushed picture, the pause box, the names of the main menu's
// choices 0 to 6 and the line that greets the child on the menu.
enum class HelpLine : uint8_t {
    WavesInstructions,
    SeahorsesInstructions,
    PenguinsInstructions,
    IceFishingInstructions,
    SandBrushingInstructions,
    StartLine,
    UnfinishedPicture,
    Pause,
    MenuSeeMeFirst,
    MenuWaves,
    MenuSeahorses,
    MenuPenguins,
    MenuIceFishing,
    MenuSandBrushing,
    MenuExit,
    Choose,
    WhoIsPlaying,
    SomeoneElse,
    PageBack,
    PageAhead,
    PageReturn,
    AskGrownUp,
    NotToday,
    TimeForABreak,
};
inline constexpr std::size_t HelpLineCount = 24;

inline constexpr HelpLine instructionsHelp(uint8_t area) {
    return static_cast<HelpLine>(static_cast<uint8_t>(HelpLine::WavesInstructions) + area - 1);
}

// The name of the main menu's choice 0 (See Me First) to 6 (Exit).
inline constexpr HelpLine menuHelp(uint8_t choice) {
    return static_cast<HelpLine>(static_cast<uint8_t>(HelpLine::MenuSeeMeFirst) + choice);
}

// What the event log calls each line: "say NAME".
inline constexpr std::array<std::string_view, HelpLineCount> HelpLineNames = {
    "instructions 1", "instructions 2", "instructions 3", "instructions 4", "instructions 5",
    "start",          "unfinished",     "pause",          "menu 0",         "menu 1",
    "menu 2",         "menu 3",         "menu 4",         "menu 5",         "menu 6",
    "choose",         "who",            "someone else",   "page back",      "page ahead",
    "page return",    "ask grown-up",   "not today",      "break",
};

}  // namespace numora
