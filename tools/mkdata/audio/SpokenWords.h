#pragma once
// The spoken number words: read from a text source, spoken by espeak-ng or flite, each fitted to its slot.

#include "audio/Speech.h"

#include <filesystem>
#include <istream>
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
// A voice line of a speech source ("engine", "voice", "speed", "pitch" and its value) into voice;
// false when the key is none of those.
bool readVoiceSetting(const std::string& key, std::istream& fields, SpeechVoice& voice);

struct FittedWord {
    std::vector<uint8_t> samples;  // unsigned 8-bit
    uint8_t timeConstant = 0;
    int wordsPerMinute = 0;        // raised above the voice's own only when the slot is too small
};

// The word trimmed, its highs lifted, evened and freed of rumble, at the highest rate (up to the
// voice's own) whose samples fit in `sampleCount`. Where that rate would cut off the hiss of the
// consonants the word is spoken somewhat quicker, and where even 8,000 Hz is too long, faster still.
FittedWord fitSpokenWord(const std::string& assetName, const std::string& text, const SpeechVoice& voice,
                         size_t sampleCount);

// A sentence in the same voice, made the same way as the words but with no slot to fit: at the
// voice's own rate (the nearest a Sound Blaster plays) and the voice's own pace.
FittedWord speakSentence(const std::string& assetName, const std::string& text, const SpeechVoice& voice);

}  // namespace numora::assets
