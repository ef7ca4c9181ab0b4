#include "audio/AudioAssets.h"

#include "AssetError.h"
#include "audio/AudioLayout.h"
#include "audio/SpokenWords.h"
#include "audio/VocFile.h"

#include <array>
#include <string_view>

namespace numora::assets {
namespace {

void putWord(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = value & 0xFF;
    out[at + 1] = value >> 8;
}

// A CMF song of one instrument that plays one note and loops, padded with zeros to its size.
void appendOneNoteSong(std::vector<uint8_t>& out, size_t size) {
    std::vector<uint8_t> song(size, 0);
    std::string_view signature = "CTMF";
    std::copy(signature.begin(), signature.end(), song.begin());
    putWord(song, 4, 0x0101);
    putWord(song, 6, 40);       // instruments
    putWord(song, 8, 56);       // music
    putWord(song, 10, 48);      // ticks per quarter note
    putWord(song, 12, 80);      // ticks per second
    song[20] = 1;               // channel 0 in use
    putWord(song, 36, 1);       // one instrument
    putWord(song, 38, 80);
    const std::array<uint8_t, 11> flute{0x21, 0x21, 0x1A, 0x00, 0xF4, 0xF4, 0x44, 0x44, 0, 0, 0x0E};
    std::copy(flute.begin(), flute.end(), song.begin() + 40);
    const std::array<uint8_t, 14> music{0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100,
                                        0x60, 0x90, 60, 0x00, 0xFF, 0x2F, 0x00};
    std::copy(music.begin(), music.end(), song.begin() + 56);
    out.insert(out.end(), song.begin(), song.end());
}

// A VOC clip of one block of 8-bit silence at 11 kHz.
void appendSilentClip(std::vector<uint8_t>& out, size_t size) {
    std::vector<uint8_t> clip(size, 0x80);
    std::string_view signature = "Creative Voice File\x1A";
    std::copy(signature.begin(), signature.end(), clip.begin());
    putWord(clip, 20, 26);
    putWord(clip, 22, 0x010A);
    putWord(clip, 24, 0x1129);
    size_t dataLength = size - 26 - 4 - 1;
    clip[26] = 1;
    clip[27] = dataLength & 0xFF;
    clip[28] = (dataLength >> 8) & 0xFF;
    clip[29] = (dataLength >> 16) & 0xFF;
    clip[30] = 165;
    clip[31] = 0;
    clip[size - 1] = 0;
    out.insert(out.end(), clip.begin(), clip.end());
}

}  // namespace

std::vector<uint8_t> buildSongsFile(const std::filesystem::path&) {
    std::vector<uint8_t> file;
    for (size_t size : songBlockSizes) appendOneNoteSong(file, size);
    return file;
}

std::vector<uint8_t> buildClipsFile(const std::filesystem::path&) {
    std::vector<uint8_t> file;
    for (size_t size : clipBlockSizes) appendSilentClip(file, size);
    return file;
}

std::vector<uint8_t> buildWordsFile(const std::filesystem::path& assetsDirectory) {
    const auto source = assetsDirectory / "audio" / "words.txt";
    const WordList list = readWordList(source);
    if (list.words.size() != wordBlockSizes.size())
        throw AssetError(source.string() + ": needs " + std::to_string(wordBlockSizes.size()) + " words");
    std::vector<uint8_t> file;
    for (size_t i = 0; i < list.words.size(); ++i) {
        const WordSource& word = list.words[i];
        if (word.number != static_cast<int>(i + 1))
            throw AssetError(source.string() + ": word " + std::to_string(word.number) + " is out of order");
        const std::string name = "word " + std::to_string(word.number) + " \"" + word.text + "\"";
        const FittedWord fitted = fitSpokenWord(name, word.text, list.voice, wordBlockSizes[i] - vocOverheadBytes);
        const auto clip = makeVocFile(name, fitted.samples, fitted.timeConstant, wordBlockSizes[i]);
        file.insert(file.end(), clip.begin(), clip.end());
    }
    return file;
}

}  // namespace numora::assets
