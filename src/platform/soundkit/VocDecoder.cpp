/*
 * Turns the bytes of a VOC file into a DecodedClip of float samples at the output rate. decodeVoc
 * checks the header, walks the blocks from the header's data offset and passes each block it
 * understands to a Decoder, in file order. Decoder gathers back-to-back playable sound at one rate
 * into a run and resamples the run as one piece when the rate changes or a non-sound step comes.
 * It then adds Sound, Silence and repeat steps to the clip. finish must be the last call: it
 * flushes the run, drops a loop that was never closed and moves the clip out.
 */
#include "platform/soundkit/VocDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/soundkit/Resampler.h"

namespace numora {

namespace {

// The trailing NUL of the string literal is not part of the signature in the file.
constexpr std::size_t SignatureLength = sizeof(VocSignature) - 1;
// The signature, then the 2-byte offset of the first block read at SignatureLength, then four more
// header bytes this decoder never reads.
constexpr std::size_t HeaderLength = SignatureLength + 6;
// One type byte and a 3-byte little-endian body length.
constexpr std::size_t BlockHeaderLength = 4;
// Sound outside these rates is taken as damage: no card ever played it.
constexpr double LowestRate = 3000.0;
constexpr double HighestRate = 100000.0;

// The values of the type byte at the start of each block.
enum BlockType : uint8_t {
    Terminator = 0,
    SoundData = 1,
    SoundContinue = 2,
    SilenceBlock = 3,
    Marker = 4,
    Text = 5,
    RepeatStartBlock = 6,
    RepeatEndBlock = 7,
    Extended = 8,
    NewSoundData = 9,
};

// The only codec byte accepted as playable.
enum Codec : uint8_t { Unsigned8Bit = 0 };

// Reads count bytes with the least significant byte first, going from the last byte down; for
// example {0x34, 0x12} with count 2 gives 0x1234. The caller must make sure count bytes are there.
unsigned littleEndian(const uint8_t* bytes, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// For example, divisor 156 gives 1000000 / 100 = 10000 Hz. 256 - divisor is at least 1, so the
// division never divides by zero.
double rateFromDivisor(uint8_t divisor) { return 1000000.0 / (256 - divisor); }

// Defaults to unplayable, so a SoundContinue block before any SoundData block plays nothing.
struct SoundFormat {
    double rate = 0.0;
    bool playable = false;  // 8-bit unsigned mono at a rate a card could play
};

class Decoder {
public:
    explicit Decoder(unsigned outputRate) : outputRate_(outputRate) {}

    // Unplayable sound ends the current run and its bytes are dropped, so sound on either side of
    // it is never joined into one run. Samples map 0 to -1, 128 to 0 and 255 to 0.9921875.
    void sound(const SoundFormat& format, std::span<const uint8_t> bytes) {
        if (!format.playable) {
            endRun();
            return;
        }
        // runRate_ starts at 0 and a playable rate is at least 3000, so the first call only
        // flushes an empty run.
        if (format.rate != runRate_) endRun();
        runRate_ = format.rate;
        for (uint8_t sample : bytes) run_.push_back((static_cast<float>(sample) - 128.0f) / 128.0f);
    }

    void silence(std::size_t samples, double rate) {
        endRun();
        // Block samples are converted to output frames and rounded; for example, 4000 samples at
        // 8000 Hz with a 44100 Hz output give 22050 frames. A result of zero adds no step.
        auto frames = static_cast<std::size_t>(std::llround(static_cast<double>(samples) * outputRate_ / rate));
        if (frames > 0) clip_.steps.push_back({ClipStep::Kind::Silence, 0, frames, 0});
    }

    void repeatStart(uint16_t repeats) {
        endRun();
        // A second start while a loop is open is ignored, so the next end closes the first loop.
        if (openLoop_) return;  // loops do not nest
        openLoop_ = clip_.steps.size();
        clip_.steps.push_back({ClipStep::Kind::RepeatStart, 0, 0, repeats});
    }

    void repeatEnd() {
        endRun();
        if (!openLoop_) return;
        std::size_t start = *openLoop_;
        openLoop_.reset();
        // The RepeatStart step itself has length 0, so only Sound or Silence steps after it count.
        bool holdsFrames = std::any_of(clip_.steps.begin() + static_cast<long>(start), clip_.steps.end(),
                                       [](const ClipStep& step) { return step.length > 0; });
        // An empty loop would spin for ever without playing a frame.
        if (holdsFrames) clip_.steps.push_back({ClipStep::Kind::RepeatEnd});
        else clip_.steps.erase(clip_.steps.begin() + static_cast<long>(start));
    }

    // Leaves clip_ moved out; the Decoder is not used again after this.
    DecodedClip finish() {
        endRun();
        // A loop the file never closes plays once.
        if (openLoop_) clip_.steps.erase(clip_.steps.begin() + static_cast<long>(*openLoop_));
        return std::move(clip_);
    }

private:
    void endRun() {
        if (run_.empty()) return;
        std::vector<float> converted = resample(run_, runRate_, outputRate_);
        // begin is the offset of the run in samples, so the steps point into samples in the order
        // they were added. runRate_ is kept after this.
        clip_.steps.push_back({ClipStep::Kind::Sound, clip_.samples.size(), converted.size(), 0});
        clip_.samples.insert(clip_.samples.end(), converted.begin(), converted.end());
        run_.clear();
    }

    unsigned outputRate_;
    DecodedClip clip_;
    std::vector<float> run_;  // consecutive sound at one rate, resampled as one piece
    double runRate_ = 0.0;
    // Index of the open RepeatStart step in clip_.steps; empty when no loop is open.
    std::optional<std::size_t> openLoop_;
};

SoundFormat checkedFormat(double rate, bool eightBitMono) {
    // The rate is kept even when the format is unplayable, so an unplayable rate still ends a run
    // in Decoder::sound.
    return {rate, eightBitMono && rate >= LowestRate && rate <= HighestRate};
}

}  // namespace

DecodedClip decodeVoc(std::span<const uint8_t> file, unsigned outputRate) {
    Decoder decoder(outputRate);
    // A file that is too short or has the wrong signature gives an empty clip.
    if (file.size() < HeaderLength || std::memcmp(file.data(), VocSignature, SignatureLength) != 0)
        return decoder.finish();
    // The offset is never allowed to point inside the header, so header bytes are never read as
    // blocks.
    std::size_t at = std::max<std::size_t>(HeaderLength, littleEndian(&file[SignatureLength], 2));
    SoundFormat format;
    std::optional<SoundFormat> extended;  // set by an extended block for the sound block after it
    // Stops at the end of the file, at a terminator block, or when fewer than four bytes are left
    // for a block header.
    while (at < file.size() && file[at] != Terminator && at + BlockHeaderLength <= file.size()) {
        uint8_t type = file[at];
        std::size_t claimed = littleEndian(&file[at + 1], 3);
        std::size_t start = at + BlockHeaderLength;
        std::span<const uint8_t> body = file.subspan(start, std::min(claimed, file.size() - start));
        switch (type) {
        case SoundData:
            if (body.size() < 2) break;
            // An Extended block replaces the divisor and codec of the SoundData block after it.
            // The reset makes it apply to that block only, and format is kept for any
            // SoundContinue blocks that follow.
            format = extended ? *extended : checkedFormat(rateFromDivisor(body[0]), body[1] == Unsigned8Bit);
            extended.reset();
            decoder.sound(format, body.subspan(2));
            break;
        case SoundContinue: decoder.sound(format, body); break;
        case SilenceBlock:
            // The 2-byte length is stored minus one, so a stored 999 gives 1000 samples; the
            // divisor comes after it.
            if (body.size() >= 3) decoder.silence(littleEndian(&body[0], 2) + 1u, rateFromDivisor(body[2]));
            break;
        case RepeatStartBlock:
            if (body.size() >= 2) decoder.repeatStart(static_cast<uint16_t>(littleEndian(&body[0], 2)));
            break;
        case RepeatEndBlock: decoder.repeatEnd(); break;
        case Extended:
            if (body.size() >= 4) {
                unsigned channels = body[3] + 1u;
                // The channel count is stored minus one, and the time constant is spread across
                // the channels. For example, mono with a time constant of 39936 gives 256000000 /
                // 25600 = 10000 Hz. A 2-byte value is at most 65535, so the divisor is never zero.
                double rate = 256000000.0 / (channels * (65536.0 - littleEndian(&body[0], 2)));
                extended = checkedFormat(rate, body[2] == Unsigned8Bit && channels == 1);
            }
            break;
        case NewSoundData:
            if (body.size() < 12) break;
            // A 4-byte rate, then 8 bits, 1 channel and the 2-byte codec. Bytes 8 to 11 are not
            // read, and the samples start at 12.
            format = checkedFormat(littleEndian(&body[0], 4),
                                   body[4] == 8 && body[5] == 1 && littleEndian(&body[6], 2) == Unsigned8Bit);
            decoder.sound(format, body.subspan(12));
            break;
        default: break;  // markers, text and types of later versions carry nothing to play
        }
        if (claimed > body.size()) break;  // the file ends inside this block
        at = start + claimed;
    }
    return decoder.finish();
}

}  // namespace numora
