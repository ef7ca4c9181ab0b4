#pragma once
// Checks shared by the clip and word tests: one VOC file as the sound kit reads it.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace numora::assets::testing {

struct VocBlock {
    uint8_t timeConstant = 0;
    std::vector<uint8_t> samples;
};

// Header, one 8-bit sound-data block that fills the file, and the terminator.
inline VocBlock expectVocFile(const std::vector<uint8_t>& file, size_t at, size_t size) {
    VocBlock block;
    const uint8_t* voc = file.data() + at;
    EXPECT_EQ(std::string(voc, voc + 20), std::string("Creative Voice File\x1A"));
    EXPECT_EQ(voc[20] | voc[21] << 8, 26);
    EXPECT_EQ(voc[22] | voc[23] << 8, 0x010A);
    EXPECT_EQ(voc[24] | voc[25] << 8, 0x1129);
    EXPECT_EQ(voc[26], 1) << "a sound-data block";
    const size_t length = voc[27] | voc[28] << 8 | voc[29] << 16;
    EXPECT_EQ(length, size - 26 - 4 - 1) << "the block fills the file up to the terminator";
    EXPECT_EQ(voc[31], 0) << "8-bit unpacked";
    EXPECT_EQ(voc[size - 1], 0) << "terminator";
    block.timeConstant = voc[30];
    block.samples.assign(voc + 32, voc + 32 + (size - 33));
    return block;
}

inline double rateOf(const VocBlock& block) { return 1'000'000.0 / (256 - block.timeConstant); }

// How many samples until the sound has fallen silent for good.
inline size_t soundingLength(const VocBlock& block) {
    size_t last = 0;
    for (size_t i = 0; i < block.samples.size(); ++i)
        if (block.samples[i] != 128) last = i + 1;
    return last;
}

// The sounding samples' mean distance from 128, and the share of their energy below 30 Hz (from the
// discrete Fourier transform's bins up to 30 Hz).
struct LowEnd {
    double offset = 0;
    double shareBelow30Hz = 0;
};
inline LowEnd lowEndOf(const VocBlock& block) {
    const size_t count = soundingLength(block);
    LowEnd low;
    if (count == 0) return low;
    double total = 0;
    for (size_t i = 0; i < count; ++i) {
        low.offset += block.samples[i] - 128.0;
        total += (block.samples[i] - 128.0) * (block.samples[i] - 128.0);
    }
    low.offset /= count;
    const auto lastBin = static_cast<size_t>(30.0 * count / rateOf(block));
    double below = 0;
    for (size_t bin = 0; bin <= lastBin; ++bin) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * bin / count);
        std::complex<double> turn = 1.0, sum = 0.0;
        for (size_t i = 0; i < count; ++i, turn *= step) sum += (block.samples[i] - 128.0) * turn;
        below += std::norm(sum) * (bin == 0 ? 1 : 2) / count;  // the mirrored bin counts too
    }
    low.shareBelow30Hz = total > 0 ? below / total : 0;
    return low;
}

// No offset and no rumble: what a listener cannot hear but a speaker cone wastes its travel on.
inline void expectNoLowEnd(const VocBlock& block) {
    const LowEnd low = lowEndOf(block);
    EXPECT_LT(std::abs(low.offset), 0.15) << "offset from the middle line";
    EXPECT_LT(low.shareBelow30Hz, 0.0003) << "energy below 30 Hz";
}

}  // namespace numora::assets::testing
