/*
 * Sample-level operations on a Sound, which is a rate plus float samples: windowed-sinc
 * resampling, silence trimming, loudness normalisation, a rumble high-pass, a pre-emphasis filter
 * and edge fades. Each works on the whole buffer in one call. resample and trimSilence return new
 * sounds; the others change their argument in place.
 */
#include "audio/SampleOps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace numora::assets {

Sound resample(const Sound& sound, double newRate) {
    Sound result{newRate, {}};
    if (sound.samples.empty()) return result;
    const double step = sound.rate / newRate;
    // The cutoff is a fraction of the source's Nyquist frequency. When the rate falls, it drops
    // with the ratio, so 22050 to 11025 Hz gives 0.475 and filters out what the new rate cannot
    // hold.
    const double cutoff = 0.95 * std::min(1.0, newRate / sound.rate);  // of the source's Nyquist
    constexpr int halfTaps = 64;
    // The kernel spans 64 sinc lobes on each side whatever the cutoff; at cutoff 0.475 that is
    // about 134.7 source samples.
    const double reach = halfTaps / cutoff;
    const auto outputCount = static_cast<size_t>(std::floor(sound.samples.size() / step));
    result.samples.resize(outputCount);
    const auto inputCount = static_cast<long>(sound.samples.size());
    for (size_t i = 0; i < outputCount; ++i) {
        const double centre = i * step;
        const long first = std::max(0L, static_cast<long>(std::ceil(centre - reach)));
        const long last = std::min(inputCount - 1, static_cast<long>(std::floor(centre + reach)));
        double sum = 0;
        for (long j = first; j <= last; ++j) {
            const double distance = j - centre;
            const double x = distance * cutoff;
            const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * distance / reach);
            // Multiplying by cutoff keeps a steady signal at the same level after filtering; the
            // raised-cosine window falls to 0 at the reach.
            sum += sound.samples[j] * cutoff * sinc * window;
        }
        result.samples[i] = static_cast<float>(sum);
    }
    return result;
}

Sound trimSilence(const Sound& sound, double threshold, double marginSeconds) {
    // Levels are RMS over 10 ms windows, which is 220 samples at 22050 Hz; the last window may be
    // shorter.
    const size_t window = std::max<size_t>(1, static_cast<size_t>(sound.rate * 0.010));
    std::vector<double> levels;
    for (size_t start = 0; start < sound.samples.size(); start += window) {
        double sum = 0;
        size_t end = std::min(sound.samples.size(), start + window);
        for (size_t i = start; i < end; ++i) sum += sound.samples[i] * sound.samples[i];
        levels.push_back(std::sqrt(sum / (end - start)));
    }
    if (levels.empty()) return sound;
    const double loudest = *std::max_element(levels.begin(), levels.end());
    // All-zero input gives an empty sound, while input with no samples at all is returned as it
    // is.
    if (loudest <= 0) return Sound{sound.rate, {}};
    // With threshold at most 1, each scan stops at the loudest window at the latest.
    size_t firstWindow = 0;
    while (levels[firstWindow] < threshold * loudest) ++firstWindow;
    size_t lastWindow = levels.size() - 1;
    while (levels[lastWindow] < threshold * loudest) --lastWindow;
    const auto margin = static_cast<size_t>(marginSeconds * sound.rate);
    // The margin widens the kept span on each side and is clamped at the ends of the sound.
    const size_t begin = firstWindow * window > margin ? firstWindow * window - margin : 0;
    const size_t end = std::min(sound.samples.size(), (lastWindow + 1) * window + margin);
    return Sound{sound.rate, {sound.samples.begin() + begin, sound.samples.begin() + end}};
}

void normaliseLoudness(Sound& sound, double targetRms, double peakLimit) {
    double sum = 0, peak = 0;
    for (float sample : sound.samples) {
        sum += sample * sample;
        peak = std::max(peak, static_cast<double>(std::abs(sample)));
    }
    if (peak <= 0) return;
    const double rms = std::sqrt(sum / sound.samples.size());
    // The smaller gain wins, so peaks never pass peakLimit. With RMS 0.1 and peak 0.5, targets 0.3
    // and 0.95 give min(3, 1.9) = 1.9.
    const double gain = std::min(targetRms / rms, peakLimit / peak);
    for (float& sample : sound.samples) sample = static_cast<float>(sample * gain);
}

void removeRumble(Sound& sound, double cutoffHz) {
    if (sound.samples.empty()) return;
    const double w = 2 * std::numbers::pi * cutoffHz / sound.rate;
    // Second-order high-pass coefficients with quality factor 1/sqrt(2), all normalised by a0.
    const double alpha = std::sin(w) / std::numbers::sqrt2;  // quality factor 1/sqrt(2)
    const double a0 = 1 + alpha;
    const double b0 = (1 + std::cos(w)) / 2 / a0, b1 = -2 * b0, b2 = b0;
    const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    auto pass = [&](auto begin, auto end) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto it = begin; it != end; ++it) {
            const double x = *it;
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            *it = static_cast<float>(y);
        }
    };
    // Two forward passes, each starting from zero state, give a steeper cut below the cutoff than
    // a single pass.
    pass(sound.samples.begin(), sound.samples.end());
    pass(sound.samples.begin(), sound.samples.end());
}

void emphasiseHighs(Sound& sound, double amount) {
    float previous = 0;
    for (float& sample : sound.samples) {
        const float original = sample;
        // y[n] = x[n] - amount * x[n-1], using the original previous sample rather than the
        // filtered one; amount 1 removes a constant offset entirely.
        sample = static_cast<float>(original - amount * previous);
        previous = original;
    }
}

void fadeEdges(Sound& sound, double fadeSeconds) {
    // Capped at half the length so the two ramps never overlap. 2 ms at 11025 Hz is 22 samples,
    // and the first and last samples become 0.
    const size_t length = std::min(sound.samples.size() / 2, static_cast<size_t>(fadeSeconds * sound.rate));
    for (size_t i = 0; i < length; ++i) {
        const auto gain = static_cast<float>(static_cast<double>(i) / length);
        sound.samples[i] *= gain;
        sound.samples[sound.samples.size() - 1 - i] *= gain;
    }
}

}  // namespace numora::assets
