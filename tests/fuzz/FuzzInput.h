#pragma once
// Reads a fuzzer's input as a few leading fields (positions, flags) followed by the image or data
// under test, which keeps running to the very end of the fuzzer's buffer so that any read past it is
// caught by AddressSanitizer. The destination surface is an exactly sized heap block for the same reason.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Platform.h"

namespace numora::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, std::size_t size) : bytes_(data, size) {}

    uint8_t takeByte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    int16_t takeInt16() {
        uint16_t low = takeByte();
        return static_cast<int16_t>(low | takeByte() << 8);
    }
    std::span<const uint8_t> take(std::size_t count) {
        std::span<const uint8_t> part = bytes_.subspan(at_, std::min(count, bytes_.size() - at_));
        at_ += part.size();
        return part;
    }
    std::span<const uint8_t> rest() { return take(bytes_.size() - at_); }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A surface of exactly 64,000 bytes on the heap.
class FuzzSurface {
public:
    FuzzSurface() : pixels_(new uint8_t[ScreenBytes]()) {}
    std::span<uint8_t, ScreenBytes> surface() { return std::span<uint8_t, ScreenBytes>(pixels_.get(), ScreenBytes); }

private:
    std::unique_ptr<uint8_t[]> pixels_;
};

}  // namespace numora::fuzz
