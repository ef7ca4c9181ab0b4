#pragma once
// Memory blocks, drawn from one pool of fixed size whose free total the program can read at any moment.

#include <cstdint>
#include <span>
#include <vector>

namespace numora {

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

}  // namespace numora
