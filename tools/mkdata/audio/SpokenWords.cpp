#include "audio/SpokenWords.h"

#include "AssetError.h"
#include "audio/VocFile.h"

#include <fstream>
#include <sstream>

namespace numora::assets {
namespace {

constexpr double lowestRate = 8000.0;
// Below this rate the hiss of f, s and th is cut off; a word whose slot forces a lower rate is spoken
// a little quicker instead, up to quickestShare of the voice's own pace.
constexpr double wantedRate = 11025.0;
constexpr double quickestShare = 1.3;
constexpr double silenceThreshold = 0.03;
constexpr double marginSeconds = 0.005;
constexpr double wordRms = 0.12;
constexpr double wordPeak = 0.95;
constexpr double emphasis = 0.5;
constexpr double rumbleCutoffHz = 60;
constexpr int speedStep = 10;
constexpr int fastestSpeed = 300;

}  // namespace

bool readVoiceSetting(const std::string& key, std::istream& fields, SpeechVoice& voice) {
    if (key == "engine") fields >> voice.engine;
    else if (key == "voice") fields >> voice.name;
    else if (key == "speed") fields >> voice.wordsPerMinute;
    else if (key == "pitch") fields >> voice.pitch;
    else return false;
    return true;
}

WordList readWordList(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    WordList list;
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string key;
        if (!(fields >> key)) continue;
        if (!readVoiceSetting(key, fields, list.voice)) {
            WordSource word;
            try {
                word.number = std::stoi(key);
            } catch (const std::exception&) {
                throw AssetError(file.string() + ": unknown line \"" + line + "\"");
            }
            std::getline(fields >> std::ws, word.text);
            list.words.push_back(word);
        }
    }
    return list;
}

namespace {

// Trimmed, its highs lifted and evened: what a word and a sentence share before they are fitted.
Sound spokenClean(const std::string& assetName, const std::string& text, const SpeechVoice& voice) {
    Sound spoken = trimSilence(speak(assetName, text, voice), silenceThreshold, marginSeconds);
    emphasiseHighs(spoken, emphasis);
    normaliseLoudness(spoken, wordRms, wordPeak);
    return spoken;
}

FittedWord finishSpoken(Sound spoken, uint8_t timeConstant, int wordsPerMinute) {
    Sound fitted = resample(spoken, vocRateForTimeConstant(timeConstant));
    removeRumble(fitted, rumbleCutoffHz);
    fadeEdges(fitted, 0.004);
    return FittedWord{toUnsigned8(fitted.samples), timeConstant, wordsPerMinute};
}

}  // namespace

FittedWord fitSpokenWord(const std::string& assetName, const std::string& text, const SpeechVoice& voice,
                         size_t sampleCount) {
    const int quickestWanted = static_cast<int>(voice.wordsPerMinute * quickestShare);
    SpeechVoice faster = voice;
    while (faster.wordsPerMinute <= fastestSpeed) {
        Sound spoken = spokenClean(assetName, text, faster);
        // Never above the voice's own rate: that would only fill the slot with nothing new.
        const uint8_t timeConstant = std::min(vocTimeConstantFitting(spoken.seconds(), sampleCount),
                                              vocTimeConstantFitting(1.0, static_cast<size_t>(spoken.rate)));
        const double rate = vocRateForTimeConstant(timeConstant);
        if (rate >= wantedRate || (rate >= lowestRate && faster.wordsPerMinute >= quickestWanted))
            return finishSpoken(std::move(spoken), timeConstant, faster.wordsPerMinute);
        faster.wordsPerMinute += speedStep;
    }
    throw AssetError(assetName + ": \"" + text + "\" does not fit in " + std::to_string(sampleCount) +
                     " samples even at " + std::to_string(fastestSpeed) + " words a minute");
}

FittedWord speakSentence(const std::string& assetName, const std::string& text, const SpeechVoice& voice) {
    Sound spoken = spokenClean(assetName, text, voice);
    // The nearest rate not above the voice's own, so that nothing is made up above its highest tone.
    const uint8_t timeConstant = vocTimeConstantFitting(1.0, static_cast<size_t>(spoken.rate));
    return finishSpoken(std::move(spoken), timeConstant, voice.wordsPerMinute);
}

}  // namespace numora::assets
