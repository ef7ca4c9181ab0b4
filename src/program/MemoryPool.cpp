/*
 * Tracks the pool's free total: debit takes bytes only when enough remain, and a Block hands its
 * own size back through credit when it is freed or moved over.
 */
#include "program/MemoryPool.h"

#include <algorithm>

namespace numora {

bool MemoryPool::debit(uint32_t bytes) {
    if (bytes > free_) return false;
    free_ -= bytes;
    return true;
}

// Capped at size_, so free_ never exceeds the pool's size.
void MemoryPool::credit(uint32_t bytes) { free_ = std::min(size_, free_ + bytes); }

Block& Block::operator=(Block&& other) noexcept {
    if (this != &other) {
        free();
        pool_ = other.pool_;
        bytes_ = std::move(other.bytes_);
        other.pool_ = nullptr;
        other.bytes_.clear();
    }
    return *this;
}

void Block::free() {
    if (pool_) pool_->credit(size());
    pool_ = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
}

}  // namespace numora
