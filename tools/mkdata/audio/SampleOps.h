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

// Takes away the offset and everything below `cutoffHz`: two second-order Butterworth stages, causal,
// so nothing sounds before the sound begins.
void removeRumble(Sound& sound, double cutoffHz);

// Lifts the high frequencies by the first difference x[n] - amount * x[n-1], so that the hiss of
// consonants stands out above the vowels once the sound is squeezed into 8 bits.
void emphasiseHighs(Sound& sound, double amount);

// Short linear fades at both ends so a clip starts and stops without a click.
void fadeEdges(Sound& sound, double fadeSeconds);

}  // namespace numora::assets
