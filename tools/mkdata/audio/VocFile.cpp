/*
 * Converts between Sound Blaster time constants and sample rates, turns float samples into
 * dithered unsigned bytes, and writes fixed-size Creative Voice Files. A caller chooses a time
 * constant with vocTimeConstantFitting or vocTimeConstantNearest, converts the samples with
 * toUnsigned8, and passes both to makeVocFile.
 */
#include "audio/VocFile.h"

#include "AssetError.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace numora::assets {

double vocRateForTimeConstant(uint8_t timeConstant) {
    // For example, 165 gives 1,000,000 / 91, about 10,989 Hz; 0 gives the lowest rate, 3,906.25
    // Hz.
    return 1'000'000.0 / (256 - timeConstant);
}

uint8_t vocTimeConstantNearest(double rate) {
    // 11,025 Hz gives 256 - 90.7, rounded to 165. Rates that would land outside one byte are
    // clamped.
    long constant = std::lround(256.0 - 1'000'000.0 / rate);
    return static_cast<uint8_t>(std::clamp(constant, 0L, 255L));
}

uint8_t vocTimeConstantFitting(double seconds, size_t sampleCount) {
    // Rounding the period up keeps the rate at or below seconds per sample. The 1e-9 stops an
    // exact whole period from rounding up one more. For example, 1 s in 11,025 samples is 90.7 µs,
    // which rounds to 91, giving constant 165.
    double shortestPeriodMicroseconds = seconds * 1'000'000.0 / static_cast<double>(sampleCount);
    long constant = 256 - static_cast<long>(std::ceil(shortestPeriodMicroseconds - 1e-9));
    return static_cast<uint8_t>(std::clamp(constant, 0L, 255L));
}

std::vector<uint8_t> toUnsigned8(std::span<const float> samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size());
    uint32_t noiseState = 0x2545F491;  // fixed, so the same sound always gives the same bytes
    auto nextUniform = [&] {
        // A linear congruential step. The top 24 bits divided by 2^24 give a value in [0, 1).
        noiseState = noiseState * 1664525u + 1013904223u;
        return static_cast<double>(noiseState >> 8) / 16777216.0;
    };
    for (float sample : samples) {
        // Triangular dither turns the 8-bit steps into a faint even hiss instead of a gritty
        // distortion that follows the quiet ends of a sound.
        const double dither = sample == 0.0f ? 0.0 : nextUniform() - nextUniform();
        // -1 maps to 1 and 1 to 255. The clamp keeps every byte within 1..255.
        long value = std::lround(128.0 + 127.0 * static_cast<double>(sample) + dither);
        bytes.push_back(static_cast<uint8_t>(std::clamp(value, 1L, 255L)));
    }
    return bytes;
}

std::vector<uint8_t> makeVocFile(const std::string& assetName, std::span<const uint8_t> samples,
                                 uint8_t timeConstant, size_t fileSize) {
    if (fileSize < vocOverheadBytes || samples.size() > fileSize - vocOverheadBytes)
        throw AssetError(assetName + ": " + std::to_string(samples.size()) + " samples do not fit in " +
                         std::to_string(fileSize) + " bytes");
    // Every byte the header and terminator do not use belongs to the sound block, so padding is
    // part of its length.
    const size_t sampleCount = fileSize - vocOverheadBytes;
    std::vector<uint8_t> file;
    file.reserve(fileSize);
    constexpr std::string_view signature = "Creative Voice File\x1A";
    file.insert(file.end(), signature.begin(), signature.end());
    auto putWord = [&](uint16_t value) {
        file.push_back(value & 0xFF);
        file.push_back(value >> 8);
    };
    putWord(26);                     // offset of the first block
    putWord(0x010A);                 // version 1.10
    putWord(0x1129);                 // check word: ~version + 0x1234
    // The block length covers the time-constant and packing bytes plus the samples, stored in
    // three little-endian bytes.
    const size_t blockLength = sampleCount + 2;
    file.push_back(1);               // sound data
    file.push_back(blockLength & 0xFF);
    file.push_back((blockLength >> 8) & 0xFF);
    file.push_back((blockLength >> 16) & 0xFF);
    file.push_back(timeConstant);
    file.push_back(0);               // 8-bit unpacked
    file.insert(file.end(), samples.begin(), samples.end());
    // Pads with 128, the silent midpoint, up to the last byte, which is the terminator: 26 + 4 + 2
    // + sampleCount + 1 = fileSize.
    file.resize(fileSize - 1, 128);
    file.push_back(0);               // terminator
    return file;
}

}  // namespace numora::assets
