#pragma once
// Speech from espeak-ng or flite, run as a program while the assets are built; their output is the
// same from run to run, so the clips made from it are too.

#include "audio/SampleOps.h"

#include <string>

namespace numora::assets {

struct SpeechVoice {
    std::string engine = "espeak-ng";  // or "flite"
    std::string name = "en-us+f3";     // one of the engine's voices
    int wordsPerMinute = 140;
    int pitch = 50;  // espeak-ng's 0..99; flite keeps its voice's own
};

// The text spoken at the engine's own sample rate (espeak-ng 22,050 Hz, flite's voices mostly
// 16,000 Hz). Throws AssetError naming `assetName` when the engine is missing or says nothing.
Sound speak(const std::string& assetName, const std::string& text, const SpeechVoice& voice);

}  // namespace numora::assets
