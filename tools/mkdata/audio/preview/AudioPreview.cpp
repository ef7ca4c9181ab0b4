// numora-audio-preview ASSETS OUTDIR [SECONDS]: builds the three sound files from the sources and
// writes them to OUTDIR with, for listening, every song rendered through AdPlug's CMF player on its
// OPL emulator (songN.wav, SECONDS long, default 60) and every clip and word as a WAV file. Not part
// of the game; the benchmarks and the people tuning the sounds use it.

#include "audio/AudioAssets.h"
#include "audio/AudioLayout.h"

#include <adplug/cmf.h>
#include <adplug/emuopl.h>
#include <adplug/fprovide.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace numora::assets;
namespace fs = std::filesystem;

// Builds the songs, clips and words data files from the assets, writes them to the output
// directory, then cuts each block back out using blockOffset and the block size tables. Each song
// block is saved as songN.cmf and, when seconds is positive, rendered from that saved file through
// AdPlug's CMF player and OPL emulator into a 16-bit WAV. Each clip and word block is read as a
// VOC block and saved as an 8-bit WAV at the rate stored in the block. wavFile assembles every WAV
// header from putLittleEndian calls.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends the low `length` bytes of value, least significant first; for example 0x1234 with length
// 2 gives 0x34 then 0x12.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int length) {
    for (int i = 0; i < length; ++i) out.push_back((value >> (8 * i)) & 0xFF);
}

// Always writes a mono PCM header in front of data.
std::vector<uint8_t> wavFile(uint32_t rate, int bitsPerSample, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> wav;
    auto tag = [&](std::string_view name) {
        for (char c : name) wav.push_back(static_cast<uint8_t>(c));
    };
    tag("RIFF");
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk
    // and 8 for the data chunk header, hence 36 plus the samples.
    putLittleEndian(wav, 36 + data.size(), 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2);
    putLittleEndian(wav, 1, 2);
    putLittleEndian(wav, rate, 4);
    // Byte rate for one channel; at 44100 Hz and 16 bits this is 88200.
    putLittleEndian(wav, rate * bitsPerSample / 8, 4);
    putLittleEndian(wav, bitsPerSample / 8, 2);
    putLittleEndian(wav, bitsPerSample, 2);
    tag("data");
    putLittleEndian(wav, data.size(), 4);
    wav.insert(wav.end(), data.begin(), data.end());
    return wav;
}

// One VOC block as a WAV at its own rate.
std::vector<uint8_t> vocToWav(const uint8_t* voc) {
    // Reads the block's 3-byte little-endian length that follows the 26-byte VOC file header and
    // the block type byte.
    const uint32_t length = voc[27] | voc[28] << 8 | voc[29] << 16;
    // The VOC time constant gives the rate; a constant of 156 gives 1,000,000 / 100 = 10,000 Hz.
    const uint32_t rate = 1'000'000 / (256 - voc[30]);
    // The block length includes the time constant and pack bytes, so 2 is subtracted to leave only
    // the samples that start at byte 32.
    return wavFile(rate, 8, std::vector<uint8_t>(voc + 32, voc + 32 + length - 2));
}

// On a load failure it returns an empty vector, which main then writes out as an empty WAV file.
std::vector<uint8_t> renderSong(const fs::path& cmfPath, double seconds) {
    constexpr int rate = 44100;
    // Asks the emulator for 16-bit mono output, which matches the mono 16-bit header that wavFile
    // writes.
    CEmuopl opl(rate, true, false);
    CcmfPlayer player(&opl);
    if (!player.load(cmfPath.string(), CProvider_Filesystem())) {
        std::cerr << cmfPath << ": AdPlug does not load it\n";
        return {};
    }
    std::vector<uint8_t> pcm;
    double samplesOwed = 0;
    const auto total = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> buffer;
    while (pcm.size() / 2 < total) {
        player.update();
        // Each player tick lasts 1/refresh seconds, so it owes rate/refresh samples. The fraction
        // is carried into the next tick so the length does not drift; for example, at 18.2 Hz each
        // tick owes about 2423.08 samples, 2423 are emitted and 0.08 is kept.
        samplesOwed += rate / player.getrefresh();
        const auto count = static_cast<long>(samplesOwed);
        samplesOwed -= count;
        buffer.assign(count, 0);
        opl.update(buffer.data(), count);
        // Casting to uint16_t keeps the two's complement bits, which are written little-endian as
        // WAV expects.
        for (int16_t sample : buffer) putLittleEndian(pcm, static_cast<uint16_t>(sample), 2);
    }
    return wavFile(rate, 16, pcm);
}

}  // namespace

// Returns 2 on bad usage and 1 when building or writing throws.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: numora-audio-preview ASSETS OUTDIR [SECONDS]\n";
        return 2;
    }
    const fs::path assets = argv[1], out = argv[2];
    const double seconds = argc > 3 ? std::stod(argv[3]) : 60.0;
    fs::create_directories(out);
    try {
        const auto songs = buildSongsFile(assets);
        const auto clips = buildClipsFile(assets);
        const auto words = buildWordsFile(assets);
        writeFile(out / "QIL1M.DAT", songs);
        writeFile(out / "QIL1V.DAT", clips);
        writeFile(out / "QIL1W.DAT", words);
        for (size_t i = 0; i < songBlockSizes.size(); ++i) {
            const auto at = songs.begin() + static_cast<long>(blockOffset(songBlockSizes, i));
            const fs::path cmf = out / ("song" + std::to_string(i + 1) + ".cmf");
            writeFile(cmf, std::vector<uint8_t>(at, at + static_cast<long>(songBlockSizes[i])));
            // The .cmf must be written before rendering, because renderSong loads the song from
            // that file.
            if (seconds > 0) writeFile(out / ("song" + std::to_string(i + 1) + ".wav"), renderSong(cmf, seconds));
        }
        for (size_t i = 0; i < clipBlockSizes.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "clip%02zu.wav", i + 1);
            writeFile(out / name, vocToWav(clips.data() + blockOffset(clipBlockSizes, i)));
        }
        for (size_t i = 0; i < wordBlockSizes.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "word%02zu.wav", i + 1);
            writeFile(out / name, vocToWav(words.data() + blockOffset(wordBlockSizes, i)));
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
