/*
 * Builds one of the program's own data files in memory from its already-encoded entries. It lays
 * down the signature and the entry count, then a table with each entry's absolute offset and size,
 * then the entries in order. Last it stores a CRC-32 computed over everything from the table on.
 */
#include "OwnDataFileWriter.h"

#include <zlib.h>

#include "AssetError.h"
#include "resources/OwnDataFile.h"

namespace numora::assets {

namespace {

// Writes the low count bytes of value, least significant first. For example, 0x1234 with count 2
// gives 0x34 then 0x12.
void putLittleEndian(Bytes& bytes, std::size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

Bytes assembleOwnDataFile(std::string_view signature, const std::vector<Bytes>& entries) {
    // The signature fills exactly the bytes before the count field.
    if (signature.size() != OwnDataCountAt) throw AssetError(std::string(signature) + ": a signature has eight characters");
    // The count field is two bytes wide, so 65535 entries is the limit.
    if (entries.size() > 0xFFFF) throw AssetError(std::string(signature) + ": too many entries for one file");
    Bytes file(OwnDataTableAt + entries.size() * OwnDataTableEntryBytes, 0);
    std::copy(signature.begin(), signature.end(), file.begin());
    putLittleEndian(file, OwnDataCountAt, static_cast<uint32_t>(entries.size()), 2);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::size_t at = OwnDataTableAt + index * OwnDataTableEntryBytes;
        // file.size() at this point is where the entry is about to be appended, so each table
        // offset counts from the start of the file.
        putLittleEndian(file, at, static_cast<uint32_t>(file.size()), 4);
        putLittleEndian(file, at + 4, static_cast<uint32_t>(entries[index].size()), 4);
        file.insert(file.end(), entries[index].begin(), entries[index].end());
    }
    // The checksum covers the table and all entries, but not the signature, count or checksum
    // fields. That is why the checksum can be written after it is computed.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), file.data() + OwnDataTableAt, static_cast<uInt>(file.size() - OwnDataTableAt));
    putLittleEndian(file, OwnDataChecksumAt, static_cast<uint32_t>(crc), 4);
    return file;
}

}  // namespace numora::assets
