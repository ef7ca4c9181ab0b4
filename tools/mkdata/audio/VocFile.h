#pragma once
// Creative Voice Files as the sound kit plays them: the 26-byte header, one 8-bit sound-data block
// and the terminator, 33 bytes around the samples.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace numora::assets {

constexpr size_t vocOverheadBytes = 33;

// The Sound Blaster's sample rate is 1,000,000 / (256 - time constant).
double vocRateForTimeConstant(uint8_t timeConstant);
// The time constant whose rate is nearest to `rate`.
uint8_t vocTimeConstantNearest(double rate);
// The time constant of the highest rate at which `seconds` of sound fit in `sampleCount` samples.
uint8_t vocTimeConstantFitting(double seconds, size_t sampleCount);

// Samples in -1..1 become unsigned 8-bit values around 128, rounded and clipped.
std::vector<uint8_t> toUnsigned8(std::span<const float> samples);

// A whole VOC file of exactly `fileSize` bytes: the samples, then silence up to the size. Throws
// AssetError naming `assetName` when the samples do not fit.
std::vector<uint8_t> makeVocFile(const std::string& assetName, std::span<const uint8_t> samples,
                                 uint8_t timeConstant, size_t fileSize);

}  // namespace numora::assets
