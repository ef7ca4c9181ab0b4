#include "audio/SpokenWords.h"

#include "AssetError.h"
#include "audio/VocFile.h"

#include <fstream>
#include <sstream>

namespace numora::assets {
namespace {

constexpr double lowestRate = 8000.0;
constexpr uint8_t highestTimeConstant = 210;  // 21,739 Hz, just below espeak-ng's own 22,050 Hz
constexpr double silenceThreshold = 0.03;
constexpr double marginSeconds = 0.005;
constexpr double wordRms = 0.25;
constexpr double wordPeak = 0.95;
constexpr int speedStep = 10;
constexpr int fastestSpeed = 300;

}  // namespace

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
        if (key == "voice") fields >> list.voice.name;
        else if (key == "speed") fields >> list.voice.wordsPerMinute;
        else if (key == "pitch") fields >> list.voice.pitch;
        else {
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

FittedWord fitSpokenWord(const std::string& assetName, const std::string& text, const SpeechVoice& voice,
                         size_t sampleCount) {
    SpeechVoice faster = voice;
    while (faster.wordsPerMinute <= fastestSpeed) {
        Sound spoken = trimSilence(speak(assetName, text, faster), silenceThreshold, marginSeconds);
        normaliseLoudness(spoken, wordRms, wordPeak);
        uint8_t timeConstant = std::min(vocTimeConstantFitting(spoken.seconds(), sampleCount), highestTimeConstant);
        const double rate = vocRateForTimeConstant(timeConstant);
        if (rate >= lowestRate) {
            Sound fitted = resample(spoken, rate);
            fadeEdges(fitted, 0.004);
            return FittedWord{toUnsigned8(fitted.samples), timeConstant, faster.wordsPerMinute};
        }
        faster.wordsPerMinute += speedStep;
    }
    throw AssetError(assetName + ": \"" + text + "\" does not fit in " + std::to_string(sampleCount) +
                     " samples even at " + std::to_string(fastestSpeed) + " words a minute");
}

}  // namespace numora::assets
