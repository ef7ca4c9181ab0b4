#pragma once
// The spoken number words: read from a text source, spoken by espeak-ng, each fitted to its slot.

#include "audio/Speech.h"

#include <filesystem>
#include <string>
#include <vector>

namespace numora::assets {

struct WordSource {
    int number = 0;
    std::string text;
};

struct WordList {
    SpeechVoice voice;
    std::vector<WordSource> words;
};

WordList readWordList(const std::filesystem::path& file);

struct FittedWord {
    std::vector<uint8_t> samples;  // unsigned 8-bit
    uint8_t timeConstant = 0;
    int wordsPerMinute = 0;        // raised above the voice's own only when the slot is too small
};

// The word trimmed and evened, at the highest rate whose samples fit in `sampleCount`; never below
// 8,000 Hz: where even that is too long, the word is spoken faster.
FittedWord fitSpokenWord(const std::string& assetName, const std::string& text, const SpeechVoice& voice,
                         size_t sampleCount);

}  // namespace numora::assets
