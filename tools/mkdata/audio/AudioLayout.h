#pragma once
// Where every block of the three sound files lies: the sizes the program reads them with, in order.

#include <array>
#include <cstddef>
#include <numeric>
#include <span>

namespace numora::assets {

constexpr std::array<size_t, 6> songBlockSizes{5851, 9472, 8618, 5347, 23633, 14956};
constexpr std::array<size_t, 14> clipBlockSizes{3155, 7192, 11513, 3109, 16353, 10407, 32273,
                                                14633, 167, 2233, 28033, 12333, 13983, 31233};
constexpr std::array<size_t, 14> wordBlockSizes{8073, 6433, 5833, 6033, 4673, 6053, 6633,
                                                6883, 6183, 8183, 4611, 9333, 7933, 7783};

constexpr size_t blockOffset(std::span<const size_t> sizes, size_t index) {
    return std::accumulate(sizes.begin(), sizes.begin() + index, size_t{0});
}

}  // namespace numora::assets
