/*
 * Reads one of the program's own data files whole and checks it against its layout. readWhole
 * fetches the bytes. checkOwnDataFile then checks the signature, the entry count, the CRC-32 and
 * each table entry, calling the caller's entrySound on each entry's bytes. readOwnDataFile reports
 * the first fault once, with the file name and the caller's withoutIt text. A file that does not
 * exist gives nothing, with no report.
 */
#include "resources/OwnDataFile.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "program/Program.h"

namespace numora {

namespace {

// Builds the value from its highest byte down: bytes 0x34, 0x12 with count 2 give 0x1234. The
// caller must keep at + count inside bytes.
uint32_t littleEndian(std::span<const uint8_t> bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

bool startsWith(std::span<const uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The whole file, or what kept it from being read.
std::string readWhole(Program& program, const OwnDataLayout& layout, std::vector<uint8_t>& bytes, bool& missing) {
    std::unique_ptr<PlatformFile> file = program.machine.openFile(layout.fileName);
    if (!file) {
        // An open that fails while the name still exists, such as a folder, is a fault. Only a
        // name that does not exist counts as missing.
        missing = !program.machine.entryExists(layout.fileName);
        return "is not a regular file that can be read";
    }
    std::string fault;
    uint64_t size = 0;
    if (!file->size(size)) {
        fault = "cannot be read";
    } else if (size > layout.mostBytes) {
        fault = "is too large to be a " + std::string(layout.kind);
    } else {
        bytes.resize(size);
        if (file->read(bytes) != size) fault = "cannot be read";
    }
    file->close();
    return fault;
}

}  // namespace

std::string checkOwnDataFile(std::span<const uint8_t> file, const OwnDataLayout& layout, const OwnDataEntryCheck& entrySound,
                             std::vector<std::pair<std::size_t, std::size_t>>& entries) {
    // The signature without its version character. For "NUMKIDS1" this is "NUMKIDS", so a file
    // starting "NUMKIDS2" is named as another version.
    const std::string_view family = layout.signature.substr(0, layout.signature.size() - 1);
    if (!startsWith(file, layout.signature) && startsWith(file, family)) return "is of another version of the game";
    // At least 14 bytes are needed before the count and checksum can be read.
    if (!startsWith(file, layout.signature) || file.size() < OwnDataTableAt) return "is not a " + std::string(layout.kind);
    const std::size_t count = littleEndian(file, OwnDataCountAt, 2);
    // For example, 3 entries end the table at 14 + 3·8 = 38.
    const std::size_t tableEnd = OwnDataTableAt + count * OwnDataTableEntryBytes;
    if (count < layout.leastEntries || count > layout.mostEntries)
        return "holds another number of " + std::string(layout.entryName) + "s";
    if (file.size() < tableEnd) return "is damaged (it ends inside its table)";
    std::span<const uint8_t> checked = file.subspan(OwnDataTableAt);
    // The CRC covers the table and the entries, so it is checked before any offset from the table
    // is trusted for reading.
    uLong crc = crc32(crc32(0L, Z_NULL, 0), checked.data(), static_cast<uInt>(checked.size()));
    if (littleEndian(file, OwnDataChecksumAt, 4) != crc) return "is damaged (its checksum does not match)";
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = OwnDataTableAt + index * OwnDataTableEntryBytes;
        const std::size_t offset = littleEndian(file, at, 4), size = littleEndian(file, at + 4, 4);
        // offset is checked against the file size before size > file.size() - offset, so the
        // subtraction cannot wrap and offset + size never overflows. An entry may not start inside
        // the header or the table.
        if (offset < tableEnd || offset > file.size() || size > file.size() - offset || !entrySound(file.subspan(offset, size)))
            return "is damaged (" + std::string(layout.entryName) + " " + std::to_string(index + 1) + " is not " +
                   std::string(layout.entryKind) + ")";
        // Entries that passed stay in entries even if a later one fails. readOwnDataFile then
        // drops the whole file.
        entries.emplace_back(offset, size);
    }
    return {};
}

std::optional<OwnDataFile> readOwnDataFile(Program& program, const OwnDataLayout& layout,
                                           const OwnDataEntryCheck& entrySound, std::string_view withoutIt) {
    OwnDataFile file;
    bool missing = false;
    std::string fault = readWhole(program, layout, file.bytes, missing);
    // Without the file the game is as it always was; anything else of its name is a fault.
    if (missing) return std::nullopt;
    if (fault.empty()) fault = checkOwnDataFile(file.bytes, layout, entrySound, file.entries);
    if (!fault.empty()) {
        program.machine.reportProblem("numora: " + std::string(layout.fileName) + " " + fault + "; " + std::string(withoutIt));
        return std::nullopt;
    }
    return file;
}

}  // namespace numora
