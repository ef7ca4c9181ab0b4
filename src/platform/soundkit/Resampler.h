#pragma once
// Band-limited sample-rate conversion for digitised clips: a windowed-sinc interpolator, so that an
// 8-bit clip recorded at 11 kHz reaches the 48 kHz mix without the images a straight line would leave.

#include <span>
#include <vector>

namespace numora {

// The input at inputRate, played at outputRate: ceil(size * outputRate / inputRate) samples.
std::vector<float> resample(std::span<const float> input, double inputRate, double outputRate);

}  // namespace numora
