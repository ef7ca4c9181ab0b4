#pragma once
// The digitised effects, made from recipes: layers of tones, sweeps, filtered noise and speech,
// each with its envelope, mixed and scaled to one peak level.
//
// A recipe is a text of lines: "rate HZ" (the clip's sample rate), "level PEAK" (0..1), and one
// "layer KIND key value..." per sound, KIND being sine, square, triangle, noise or speech. Keys:
// at S, length S, freq HZ [to HZ] (an exponential sweep), amp A, attack S, release S, decay S (the
// time constant of an exponential fade), vibrato HZ DEPTH, tremolo HZ DEPTH, lowpass HZ [to HZ],
// highpass HZ, repeat N every S [step FACTOR] (copies later in time, each pitched by FACTOR), seed N;
// a speech layer takes text WORDS... (to the end of the line, after its other keys), voice, speed
// and pitch.

#include "audio/SampleOps.h"

#include <cstdint>
#include <string>

namespace numora::assets {

struct RenderedClip {
    uint8_t timeConstant = 0;
    std::vector<float> samples;
};

// The clip at its recipe's rate, exactly `sampleCount` samples long (silence after the last layer).
// Throws AssetError naming `assetName` when a line does not parse or a layer runs past the end.
RenderedClip renderClipRecipe(const std::string& assetName, const std::string& recipe, size_t sampleCount);

}  // namespace numora::assets
