#pragma once
// Files of the current directory with every operation checked: a failed open, seek, read, write or
// close ends the program through the input/output failure stop, naming the file and the operation.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "program/MemoryPool.h"

namespace numora {

struct Program;

// Where a block lies in a data file, as the program's index tables give it.
struct FileBlock {
    uint32_t offset;
    uint16_t size;
};

class CheckedFile {
public:
    static CheckedFile openForReading(Program& program, std::string_view name);
    // A new file that replaces any old one of the same name when it is closed.
    static CheckedFile create(Program& program, std::string_view name);

    void seek(uint32_t offset);
    // Reads exactly bytes.size() bytes; a file that ends sooner is a failed read.
    void read(std::span<uint8_t> bytes);
    void write(std::span<const uint8_t> bytes);
    uint64_t size();
    void close();

private:
    CheckedFile(Program& program, std::string_view name, std::unique_ptr<PlatformFile> file);
    [[noreturn]] void fail(std::string_view operation);

    Program* program_;
    std::string name_;
    std::unique_ptr<PlatformFile> file_;
};

// How much of a data file an area reads in one go, and the size of the block it reads it into.
struct BlockSize {
    uint16_t read;
    uint16_t allocated;
};

// A new block of size.allocated bytes holding the next size.read bytes of the file.
Block readBlock(Program& program, CheckedFile& file, BlockSize size);

// Opens name, reads bytes.size() bytes from offset into bytes, and closes it again.
void readFileBlock(Program& program, std::string_view name, uint32_t offset, std::span<uint8_t> bytes);

// True when the file can be opened for reading; never stops the program.
bool fileExists(Program& program, std::string_view name);

}  // namespace numora
