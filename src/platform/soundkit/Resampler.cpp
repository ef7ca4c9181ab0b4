#include "platform/soundkit/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace numora {

namespace {

// Zero crossings of the kernel on each side at the input's own rate; a lower output rate widens it.
constexpr int HalfWidth = 8;
constexpr int Phases = 512;
// The pass band ends a little below the Nyquist frequency of the slower side, leaving room for the fall.
constexpr double PassBand = 0.9;

struct Kernel {
    int halfWidth;                // taps on each side of the output position
    std::vector<float> taps;      // Phases rows of 2 * halfWidth taps
};

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

double blackman(double x) {  // x in -1..1
    double a = std::numbers::pi * (x + 1.0);
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

// cutoff: the pass band's end in cycles per input sample times two (1 = the input's Nyquist frequency).
Kernel makeKernel(double cutoff) {
    Kernel kernel;
    kernel.halfWidth = static_cast<int>(std::ceil(HalfWidth / cutoff));
    int width = 2 * kernel.halfWidth;
    kernel.taps.resize(static_cast<std::size_t>(Phases) * width);
    for (int phase = 0; phase < Phases; ++phase) {
        double fraction = static_cast<double>(phase) / Phases;
        float* row = &kernel.taps[static_cast<std::size_t>(phase) * width];
        double sum = 0.0;
        for (int tap = 0; tap < width; ++tap) {
            // Tap k weighs input sample floor(t) - halfWidth + 1 + k, at distance x from position t.
            double x = (tap - kernel.halfWidth + 1) - fraction;
            double value = cutoff * sinc(cutoff * x) * blackman(std::clamp(x / kernel.halfWidth, -1.0, 1.0));
            row[tap] = static_cast<float>(value);
            sum += value;
        }
        // Each row passes a constant level unchanged, so a steady signal gets no ripple.
        for (int tap = 0; tap < width; ++tap) row[tap] = static_cast<float>(row[tap] / sum);
    }
    return kernel;
}

const Kernel& upsamplingKernel() {
    static const Kernel kernel = makeKernel(PassBand);
    return kernel;
}

}  // namespace

std::vector<float> resample(std::span<const float> input, double inputRate, double outputRate) {
    if (input.empty() || inputRate <= 0.0 || outputRate <= 0.0) return {};
    double ratio = outputRate / inputRate;
    Kernel downsampling;
    const Kernel& kernel = ratio >= 1.0 ? upsamplingKernel() : (downsampling = makeKernel(PassBand * ratio));
    int width = 2 * kernel.halfWidth;
    auto outputSize = static_cast<std::size_t>(std::ceil(static_cast<double>(input.size()) * ratio));
    std::vector<float> output(outputSize);
    double step = inputRate / outputRate;
    auto inputSize = static_cast<long>(input.size());
    for (std::size_t j = 0; j < outputSize; ++j) {
        long nearestPhase = std::lround(static_cast<double>(j) * step * Phases);
        long whole = nearestPhase / Phases;
        auto phase = static_cast<int>(nearestPhase % Phases);
        const float* row = &kernel.taps[static_cast<std::size_t>(phase) * width];
        long first = whole - kernel.halfWidth + 1;
        // Outside the clip the signal is silence.
        int from = static_cast<int>(std::max(0L, -first));
        int to = static_cast<int>(std::min<long>(width, inputSize - first));
        float sum = 0.0f;
        for (int tap = from; tap < to; ++tap) sum += row[tap] * input[static_cast<std::size_t>(first + tap)];
        output[j] = sum;
    }
    return output;
}

}  // namespace numora
