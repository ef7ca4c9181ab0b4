// The VOC decoder: every block type a file can carry, damaged files, and the resampling of its sound.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "SoundTestBlocks.h"
#include "platform/soundkit/Resampler.h"
#include "platform/soundkit/VocDecoder.h"

namespace numora::testing {
namespace {

// Every clip is decoded to this rate, so a frame count is the sample count times 48000 over the
// clip's own rate.
constexpr unsigned OutputRate = 48000;
// Divisor 156 is 10,000 samples a second: each sample becomes 4.8 frames. Divisor 206 is 20,000.
constexpr uint8_t At10kHz = 156;
constexpr uint8_t At20kHz = 206;

// Plays the clip to its end (or until limit frames) and returns how many frames it lasted.
std::size_t playedFrames(const DecodedClip& clip, std::size_t limit = 1'000'000) {
    // Plays in 4096-sample blocks and checks the limit only between blocks, so the total can pass
    // the limit by up to 4095 frames.
    VoiceClip voice(std::make_shared<const DecodedClip>(clip));
    std::vector<float> mono(4096);
    std::size_t total = 0;
    while (!voice.finished() && total < limit) total += voice.play(mono.data(), mono.size());
    return total;
}

TEST(VocDecoder, PlaysEveryBlockTypeForItsLength) {
    const auto tone = sineSamples(1000, 40.0);
    const std::vector<uint8_t> sixteenBit(2000, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::size_t frames;
    };
    // Frames are samples times 48000 over the rate: 1000 samples at 10 kHz give 4800 and at 20 kHz
    // give 2400; "repeat twice more" plays three times, 14400; the repeated silence plays twice,
    // 4800 + 2 × 2400 = 9600; and 1000 samples of new sound data at 24000 give 2000.
    const std::vector<Case> cases{
        {"sound data", VocBuilder().sound(At10kHz, tone).bytes(), 4800},
        {"sound data at another rate", VocBuilder().sound(At20kHz, tone).bytes(), 2400},
        {"continued sound", VocBuilder().sound(At10kHz, tone).moreSound(sineSamples(500, 40.0)).bytes(), 7200},
        {"silence", VocBuilder().silence(500, At10kHz).bytes(), 2400},
        {"sound then silence", VocBuilder().sound(At10kHz, tone).silence(1000, At20kHz).bytes(), 7200},
        {"marker and text carry no sound", VocBuilder().marker(7).text("hello").sound(At10kHz, tone).marker(8).bytes(),
         4800},
        {"repeat twice more", VocBuilder().repeatStart(2).sound(At10kHz, tone).repeatEnd().bytes(), 14400},
        {"repeat around a silence", VocBuilder().sound(At10kHz, tone).repeatStart(1).silence(500, At10kHz).repeatEnd().bytes(),
         9600},
        {"extended block sets the next block's rate", VocBuilder().extended(20000, false).sound(At10kHz, tone).bytes(),
         2400},
        {"extended stereo is not played", VocBuilder().extended(20000, true).sound(At10kHz, tone).bytes(), 0},
        {"new sound data, 8-bit mono", VocBuilder().newSound(24000, 8, 1, 0, tone).bytes(), 2000},
        {"new sound data, 16-bit is not played", VocBuilder().newSound(24000, 16, 1, 4, sixteenBit).bytes(), 0},
        {"packed sound is not played", VocBuilder().sound(At10kHz, tone, 1).bytes(), 0},
        {"a rate no card played is not played", VocBuilder().newSound(500, 8, 1, 0, tone).bytes(), 0},
        {"unknown block types are passed over", VocBuilder().block(0x20, {1, 2, 3}).sound(At10kHz, tone).bytes(), 4800},
        {"the terminator ends the clip",
         VocBuilder().sound(At10kHz, tone).block(0, {}).sound(At10kHz, tone).bytes(), 4800},
        {"a file without its terminator", VocBuilder().sound(At10kHz, tone).bytes(false), 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playedFrames(decodeVoc(c.file, OutputRate)), c.frames);
    }
}

TEST(VocDecoder, DamagedFilesPlayWhatTheyHoldAndStop) {
    const auto tone = sineSamples(1000, 40.0);
    // The body of a sound block: the rate byte and a zero byte, then the samples, so the cases can
    // wrap it in any length header.
    std::vector<uint8_t> soundBody{At10kHz, 0};
    soundBody.insert(soundBody.end(), tone.begin(), tone.end());
    std::vector<uint8_t> whole = VocBuilder().sound(At10kHz, tone).bytes(false);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::size_t frames;
    };
    // The 26-byte file header, 4-byte block header, 2 body bytes and 500 samples make the cut at
    // 532 keep 500 samples: 2400 frames; a cut at 28 falls inside the block header and one at 12
    // inside the file header.
    const std::vector<Case> cases{
        {"a block claiming more than the file holds",
         VocBuilder().block(1, 50000, soundBody).bytes(false), 4800},
        {"a block claiming the most a header can say", VocBuilder().block(1, 0xFFFFFF, soundBody).bytes(false),
         4800},
        {"a file cut inside the sound", std::vector<uint8_t>(whole.begin(), whole.begin() + 26 + 4 + 2 + 500), 2400},
        {"a file cut inside a block header", std::vector<uint8_t>(whole.begin(), whole.begin() + 28), 0},
        {"a sound block too short for its header", VocBuilder().block(1, {At10kHz}).sound(At10kHz, tone).bytes(),
         4800},
        {"a header cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 12), 0},
        {"no signature", std::vector<uint8_t>(100, 'x'), 0},
        {"nothing at all", {}, 0},
        {"a header pointing past the end",
         [&] {
             std::vector<uint8_t> file = whole;
             // Bytes 20 and 21 of the header give where the first block starts; 0xFFFF points past
             // the end, so nothing plays.
             file[20] = 0xFF;
             file[21] = 0xFF;
             return file;
         }(),
         0},
        {"a loop that is never closed plays once", VocBuilder().repeatStart(3).sound(At10kHz, tone).bytes(), 4800},
        {"an end without a start", VocBuilder().sound(At10kHz, tone).repeatEnd().bytes(), 4800},
        {"an endless loop with nothing in it", VocBuilder().repeatStart(EndlessRepeat).repeatEnd().sound(At10kHz, tone).bytes(),
         4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playedFrames(decodeVoc(c.file, OutputRate)), c.frames);
    }
}

TEST(VocDecoder, AnEndlessLoopPlaysUntilStopped) {
    DecodedClip clip = decodeVoc(
        VocBuilder().repeatStart(EndlessRepeat).sound(At10kHz, sineSamples(100, 40.0)).repeatEnd().bytes(), OutputRate);
    // 200000 is reached after 49 blocks, 200704 frames, so the loop is still playing when it is
    // stopped.
    EXPECT_GE(playedFrames(clip, 200000), 200000u);
}

TEST(VocDecoder, EightBitSamplesBecomeTheirLevels) {
    // 400 samples at 10 kHz become 400 × 4.8 = 1920 frames; unsigned level 192 lies 64 above the
    // centre of 128, half of full scale.
    DecodedClip clip = decodeVoc(VocBuilder().sound(At10kHz, std::vector<uint8_t>(400, 192)).bytes(), OutputRate);
    ASSERT_EQ(clip.samples.size(), 1920u);
    // Away from the edges, where the filter meets the silence around the clip.
    EXPECT_NEAR(clip.samples[960], 0.5f, 1e-4f);
}

TEST(Resampler, KeepsATonePureWhenRaisingTheRate) {
    constexpr double InputRate = 11025.0;
    constexpr double Hz = 1000.0;
    // 4410 samples at 11025 Hz are 0.4 s, which at 48000 Hz is 19200 frames.
    std::vector<float> input(4410);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * Hz * i / InputRate));
    std::vector<float> output = resample(input, InputRate, OutputRate);
    ASSERT_EQ(output.size(), 19200u);
    // A straight line between samples would miss the sine by about 4% of its height here.
    double worst = 0.0;
    // The first and last 1000 frames are skipped, since there the filter meets the silence around
    // the input.
    for (std::size_t j = 1000; j < output.size() - 1000; ++j) {
        double ideal = 0.8 * std::sin(2.0 * std::numbers::pi * Hz * j / OutputRate);
        worst = std::max(worst, std::abs(output[j] - ideal));
    }
    EXPECT_LT(worst, 0.002);
}

TEST(Resampler, LowersTheRateWithoutFoldingHighTones) {
    // A tone above the output's Nyquist frequency must vanish rather than fold back as a lower one.
    constexpr double InputRate = 96000.0;
    // A 30 kHz tone for 0.1 s; the output's Nyquist frequency is 24 kHz, and 9600 samples become
    // 4800 frames.
    std::vector<float> input(9600);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * 30000.0 * i / InputRate));
    std::vector<float> output = resample(input, InputRate, OutputRate);
    ASSERT_EQ(output.size(), 4800u);
    double energy = 0.0;
    for (std::size_t j = 200; j < output.size() - 200; ++j) energy += output[j] * output[j];
    // The root mean square over the middle frames, 200 skipped at each end, must be under 1% of
    // full scale, where an aliased 0.8 tone would be far above it.
    EXPECT_LT(std::sqrt(energy / (output.size() - 400)), 0.01);
}

}  // namespace
}  // namespace numora::testing
