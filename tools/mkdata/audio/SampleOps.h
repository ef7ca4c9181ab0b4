#pragma once
// Operations on mono sound held as floating-point samples in -1..1.

#include <cstddef>
#include <vector>

namespace numora::assets {

struct Sound {
    double rate = 0;
    std::vector<float> samples;

    double seconds() const { return samples.empty() ? 0.0 : static_cast<double>(samples.size()) / rate; }
};

// Band-limited change of sample rate (windowed sinc), so nothing above the lower rate's Nyquist
// frequency folds back as a whistle in the 8-bit clips.
Sound resample(const Sound& sound, double newRate);

// Cuts the quiet lead-in and tail: everything before the first and after the last 10 ms window
// whose level passes `threshold` of the loudest window, keeping `marginSeconds` on each side.
Sound trimSilence(const Sound& sound, double threshold, double marginSeconds);

// Scales to the given RMS level over the sounding part, but never past `peakLimit`.
void normaliseLoudness(Sound& sound, double targetRms, double peakLimit);

// Short linear fades at both ends so a clip starts and stops without a click.
void fadeEdges(Sound& sound, double fadeSeconds);

}  // namespace numora::assets
