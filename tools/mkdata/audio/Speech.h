#pragma once
// Speech from espeak-ng, run as a program while the assets are built; its output is the same from
// run to run, so the clips made from it are too.

#include "audio/SampleOps.h"

#include <string>

namespace numora::assets {

struct SpeechVoice {
    std::string name = "en-us+f3";
    int wordsPerMinute = 140;
    int pitch = 50;
};

// The text spoken at the voice's own rate (22,050 Hz). Throws AssetError naming `assetName` when
// espeak-ng is missing or says nothing.
Sound speak(const std::string& assetName, const std::string& text, const SpeechVoice& voice);

}  // namespace numora::assets
