#pragma once
// The program's own data files beside the thirteen (the spoken help, the children's pictures): each is
// read whole and checked once at start-up, and shares one layout, every number little-endian:
//   0   8 bytes  the signature, whose last character is the layout's version
//   8   u16      how many entries it holds
//   10  u32      CRC-32 (zlib's) of every byte from offset 14 to the end
//   14  per entry: u32 offset from the start of the file, u32 size
//   then the entries.
// A missing file is no fault: the game goes on as it always was. A damaged one is reported by name.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

struct Program;

inline constexpr std::size_t OwnDataCountAt = 8;
inline constexpr std::size_t OwnDataChecksumAt = 10;
inline constexpr std::size_t OwnDataTableAt = 14;
inline constexpr std::size_t OwnDataTableEntryBytes = 8;

struct OwnDataLayout {
    std::string_view fileName;   // "NUMHELP.DAT"
    std::string_view signature;  // eight characters, the last one the version
    std::string_view kind;       // what the file is, for "is not a spoken-help file"
    std::string_view entryName;  // what an entry is called, for "line 3" and "another number of lines"
    std::string_view entryKind;  // what an entry must be, for "line 3 is not a voice clip"
    std::size_t leastEntries;
    std::size_t mostEntries;
    std::size_t mostBytes;       // larger than any such file the asset compiler makes
};

// A file read and checked: its bytes and where each entry lies in them.
struct OwnDataFile {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::size_t, std::size_t>> entries;  // offset and size, each inside bytes

    std::span<const uint8_t> entry(std::size_t index) const {
        return std::span<const uint8_t>(bytes).subspan(entries[index].first, entries[index].second);
    }
};

// Whether one entry's bytes are what the layout's entries must be.
using OwnDataEntryCheck = std::function<bool(std::span<const uint8_t>)>;

// What is wrong with the bytes of such a file (signature, version, count, checksum, each entry inside
// the file and past the table and passing entrySound), or an empty text when nothing is; the entries'
// places are added to entries as they pass.
std::string checkOwnDataFile(std::span<const uint8_t> file, const OwnDataLayout& layout, const OwnDataEntryCheck& entrySound,
                             std::vector<std::pair<std::size_t, std::size_t>>& entries);

// Reads the file of the layout's name from the data folder and checks it. Without the file, nothing and
// no report; a file that fails a check, or anything of its name that is no regular file (a pipe, a
// folder), is reported on standard error as "numora: NAME fault; withoutIt" and gives nothing.
std::optional<OwnDataFile> readOwnDataFile(Program& program, const OwnDataLayout& layout,
                                           const OwnDataEntryCheck& entrySound, std::string_view withoutIt);

}  // namespace numora
