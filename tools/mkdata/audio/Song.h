#pragma once
// The songs: a readable note format, parsed into timed notes per voice and compiled to a Creative
// Music File for the OPL2 chip.
//
// A song source names its tune, meter and tempo, declares its voices (one MIDI channel each, one
// instrument of the bank each), writes sections of bars per voice and says in which order the
// sections play. Notes are "c4/4" (middle C, a quarter), "f#5/8." (dotted eighth), "bb3/2+8" (a half
// tied to an eighth), "r/4" (a rest); a note without a duration keeps the one before; "|" marks a
// bar line and must fall where the meter puts one.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace numora::assets {

constexpr int ticksPerQuarter = 48;

// The eleven OPL register values of a CMF instrument record, in the file's order.
using InstrumentRecord = std::array<uint8_t, 11>;
using InstrumentBank = std::map<std::string, InstrumentRecord>;

InstrumentBank readInstrumentBank(const std::filesystem::path& file);

struct TimedNote {
    int startTick = 0;
    int lengthTicks = 0;  // until the next note; the key is released `gap` ticks earlier
    int midiNote = 0;
};

struct SongVoice {
    std::string name;
    std::string instrument;
    int gapTicks = 4;
    int velocity = 110;
    std::vector<TimedNote> notes;
};

struct Song {
    std::string title;
    std::string tune;
    int barTicks = 0;
    int quarterNotesPerMinute = 0;
    int lengthTicks = 0;  // the whole song; it loops from here to its start
    std::vector<SongVoice> voices;
};

// Throws AssetError naming `sourceName` and the line that does not parse or does not add up.
Song parseSong(const std::string& sourceName, const std::string& text);

// The CMF file of the song at exactly `fileSize` bytes (the tags are padded), or AssetError.
std::vector<uint8_t> compileSong(const std::string& assetName, const Song& song, const InstrumentBank& bank,
                                 size_t fileSize);

}  // namespace numora::assets
