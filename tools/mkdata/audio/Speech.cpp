/*
 * Makes speech as a Sound by running espeak-ng or flite through the shell and decoding the WAV it
 * writes to standard output. speak checks the text, voice name, engine and speed before any
 * command runs. It then builds the command line with speechCommand, collects all output with
 * runCapturingOutput, and decodes it with parseStreamedWav. A missing engine shows up only as
 * empty or short output, which the decoder reports as an AssetError.
 */
#include "audio/Speech.h"

#include "AssetError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace numora::assets {
namespace {

// Text goes to the shell inside single quotes, so only plain spoken text is accepted.
bool isPlainText(const std::string& text) {
    // An empty text is rejected too. An apostrophe is allowed because shellQuoted escapes it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr(" ,.!?-'", c) != nullptr;
    });
}

// The text inside single quotes for the shell, an apostrophe closing and reopening them around it.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // "don't" becomes 'don'\''t', which the shell reads back as the original word.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<uint8_t> runCapturingOutput(const std::string& command) {
    // pclose is the deleter, so the pipe is closed however the function ends. The exit status is
    // not looked at.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<uint8_t> output;
    if (!pipe) return output;
    uint8_t buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.insert(output.end(), buffer, buffer + count);
    return output;
}

uint32_t readLittleEndian(const std::vector<uint8_t>& bytes, size_t at, int length) {
    uint32_t value = 0;
    // Bytes are combined from the highest address down: 0x22 0x56 read as two bytes give 0x5622,
    // which is 22050.
    for (int i = length - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

// espeak-ng writes its WAV to a pipe with placeholder sizes, so the data chunk runs to the end.
Sound parseStreamedWav(const std::string& assetName, const std::string& engine, const std::vector<uint8_t>& wav) {
    // 44 bytes is the smallest file with the 12-byte RIFF header, an 8 + 16-byte fmt chunk and a
    // data chunk header.
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0)
        throw AssetError(assetName + ": " + engine + " gave no speech (is " + engine + " installed?)");
    Sound sound;
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        const uint32_t chunkSize = readLittleEndian(wav, at + 4, 4);
        if (std::memcmp(wav.data() + at, "fmt ", 4) == 0) {
            // fmt fields by offset: format tag 1 (PCM) at +8, one channel at +10, rate at +12, 16
            // bits per sample at +22.
            if (readLittleEndian(wav, at + 8, 2) != 1 || readLittleEndian(wav, at + 10, 2) != 1 ||
                readLittleEndian(wav, at + 22, 2) != 16)
                throw AssetError(assetName + ": " + engine + " speech is not 16-bit mono PCM");
            sound.rate = readLittleEndian(wav, at + 12, 4);
        } else if (std::memcmp(wav.data() + at, "data", 4) == 0) {
            // The data chunk's own size is ignored and samples run to the end of the buffer; a
            // trailing odd byte is dropped. Dividing by 32768 maps the 16-bit range onto -1 up to
            // just below 1.
            for (size_t i = at + 8; i + 1 < wav.size(); i += 2)
                sound.samples.push_back(static_cast<int16_t>(readLittleEndian(wav, i, 2)) / 32768.0f);
            break;
        }
        // RIFF pads odd-sized chunks to an even length, so the pad byte is skipped.
        at += 8 + chunkSize + (chunkSize & 1);
    }
    // If no fmt chunk came before the data chunk, the rate is still 0 and this fails.
    if (sound.rate <= 0 || sound.samples.empty()) throw AssetError(assetName + ": " + engine + " gave no speech");
    return sound;
}

// flite has no words-a-minute setting: its durations are stretched from its own pace.
constexpr double fliteOwnWordsPerMinute = 175.0;

std::string speechCommand(const std::string& text, const SpeechVoice& voice) {
    if (voice.engine == "flite") {
        char stretch[32];
        // For example, 140 words a minute gives 175 / 140 = "1.2500", lengthening flite's
        // durations. speak has already ruled out a speed of 0.
        std::snprintf(stretch, sizeof stretch, "%.4f", fliteOwnWordsPerMinute / voice.wordsPerMinute);
        return "flite -voice '" + voice.name + "' --setf duration_stretch=" + stretch + " -t " + shellQuoted(text) +
               " -o /dev/stdout 2>/dev/null";
    }
    // The voice name sits in single quotes, which is why speak refuses a name holding an
    // apostrophe.
    return "espeak-ng -v '" + voice.name + "' -s " + std::to_string(voice.wordsPerMinute) + " -p " +
           std::to_string(voice.pitch) + " --stdout " + shellQuoted(text) + " 2>/dev/null";
}

}  // namespace

Sound speak(const std::string& assetName, const std::string& text, const SpeechVoice& voice) {
    if (!isPlainText(text) || voice.name.find('\'') != std::string::npos)
        throw AssetError(assetName + ": speech text may hold only letters, digits, spaces and , . ! ? - '");
    if (voice.engine != "espeak-ng" && voice.engine != "flite")
        throw AssetError(assetName + ": unknown speech engine \"" + voice.engine + "\" (espeak-ng or flite)");
    if (voice.wordsPerMinute <= 0) throw AssetError(assetName + ": the speed must be above 0 words a minute");
    return parseStreamedWav(assetName, voice.engine, runCapturingOutput(speechCommand(text, voice)));
}

}  // namespace numora::assets
