/*
 * Wraps a PlatformFile so that each open, seek, read, write, size and close is checked. Any
 * failure passes to fail, which releases the handle and stops the program through
 * inputOutputFailure with the operation and the file name. The factory functions build the object
 * before checking, so fail already knows the program and the name. readFileBlock chains open,
 * seek, read and close for one-shot reads.
 */
#include "resources/CheckedFile.h"

#include "program/Program.h"
#include "resources/Memory.h"

namespace numora {

CheckedFile::CheckedFile(Program& program, std::string_view name, std::unique_ptr<PlatformFile> file)
    : program_(&program), name_(name), file_(std::move(file)) {}

void CheckedFile::fail(std::string_view operation) {
    // Releases the handle before the stop, which is declared [[noreturn]].
    file_.reset();
    inputOutputFailure(*program_, operation, name_);
}

CheckedFile CheckedFile::openForReading(Program& program, std::string_view name) {
    CheckedFile file(program, name, program.machine.openFile(name));
    if (!file.file_) file.fail("open");
    return file;
}

CheckedFile CheckedFile::create(Program& program, std::string_view name) {
    CheckedFile file(program, name, program.machine.createFile(name));
    if (!file.file_) file.fail("create");
    return file;
}

void CheckedFile::seek(uint32_t offset) {
    if (!file_ || !file_->seek(offset)) fail("seek in");
}

void CheckedFile::read(std::span<uint8_t> bytes) {
    // A short read counts as a failure, not a partial result.
    if (!file_ || file_->read(bytes) != bytes.size()) fail("read");
}

void CheckedFile::write(std::span<const uint8_t> bytes) {
    if (!file_ || !file_->write(bytes)) fail("write");
}

uint64_t CheckedFile::size() {
    uint64_t bytes = 0;
    if (!file_ || !file_->size(bytes)) fail("take the size of");
    return bytes;
}

void CheckedFile::close() {
    if (!file_ || !file_->close()) fail("close");
    // Leaves file_ empty after a successful close as well.
    file_.reset();
}

// Reads size.read bytes into a block of size.allocated bytes. first() requires read <= allocated,
// and bytes past read are left as allocateOrStop gave them.
Block readBlock(Program& program, CheckedFile& file, BlockSize size) {
    Block block = allocateOrStop(program, size.allocated);
    file.read(block.bytes().first(size.read));
    return block;
}

void readFileBlock(Program& program, std::string_view name, uint32_t offset, std::span<uint8_t> bytes) {
    CheckedFile file = CheckedFile::openForReading(program, name);
    file.seek(offset);
    file.read(bytes);
    file.close();
}

bool fileExists(Program& program, std::string_view name) { return program.machine.fileOpenable(name); }

}  // namespace numora
