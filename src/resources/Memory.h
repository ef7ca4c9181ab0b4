#pragma once
// Memory blocks, drawn from one pool of fixed size whose free total the program can read at any
// moment, and the stops that end the program when something cannot go on.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

struct Program;

// Thrown by every routine that ends the program; it unwinds to main, releasing everything on its way.
struct ProgramExit {
    int code;
};

// The pool's size: room for the resident blocks, the sound buffers and the largest scene with some
// to spare.
inline constexpr uint32_t HeapPoolSize = 512 * 1024;

class MemoryPool {
public:
    explicit MemoryPool(uint32_t size) : size_(size), free_(size) {}
    uint32_t size() const { return size_; }
    uint32_t freeBytes() const { return free_; }
    bool debit(uint32_t bytes);
    void credit(uint32_t bytes);

private:
    uint32_t size_;
    uint32_t free_;
};

// A block of memory from the pool. Freeing it (or letting it go) gives its size back to the pool.
class Block {
public:
    Block() = default;
    Block(MemoryPool& pool, uint32_t size) : pool_(&pool), bytes_(size) {}
    Block(Block&& other) noexcept { *this = std::move(other); }
    Block& operator=(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { free(); }

    void free();
    explicit operator bool() const { return pool_ != nullptr; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    std::span<uint8_t> bytes() { return bytes_; }
    std::span<const uint8_t> bytes() const { return bytes_; }

private:
    MemoryPool* pool_ = nullptr;
    std::vector<uint8_t> bytes_;
};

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

// The exit code of every stop for an error (data files, no mouse, memory, input/output), so that a
// script can tell it from the orderly end's 0.
inline constexpr int ErrorExitCode = 1;

}  // namespace numora
