// Compressed screens of any bytes: as a whole entry, and as the coded lines behind a header.
#include <vector>

#include "FuzzInput.h"
#include "graphics/Screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    numora::fuzz::FuzzSurface target;
    numora::unpackScreen(std::span<const uint8_t>(data, size), target.surface());
    std::vector<uint8_t> entry(numora::PcxHeaderSize, 0);
    entry.insert(entry.end(), data, data + size);
    numora::unpackScreen(entry, target.surface());
    return 0;
}
