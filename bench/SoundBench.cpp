// Figures of the sound kit: the loudness of the songs, effects and words as the mixer plays them, the
// clicks where one clip cuts another, the words' level over the music during a spoken sum, each song
// played from its recording against synthesis straight through, the OPL emulators AdPlug offers (CPU
// and likeness to Nuked OPL3), the CPU share of mixing a minute of song
// and clips, and the delay from starting a clip to its first sample.
#include <adplug/cmf.h>
#include <adplug/emuopl.h>
#include <adplug/fprovide.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>
#include <binstr.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <thread>

#include "SoundTestBlocks.h"
#include "audio/AudioLayout.h"
#include "platform/soundkit/MixingSoundKit.h"
#include "platform/soundkit/VocDecoder.h"

using namespace numora;
using namespace numora::testing;

namespace {

constexpr unsigned Rate = 48000;
constexpr std::size_t DeviceFrames = 1024;  // the window's audio buffer (SdlAudio::BufferFrames)

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

std::vector<uint8_t> readBlock(const std::string& path, uint32_t offset, uint32_t size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    if (file.size() < offset + size) return {};
    return {file.begin() + offset, file.begin() + offset + size};
}

// Four voices moving in quarter notes: a stand-in when the build has no data files.
std::vector<uint8_t> standInSong() {
    std::vector<CmfNote> notes;
    const uint8_t tune[] = {60, 64, 67, 72, 71, 67, 64, 62};
    for (uint32_t beat = 0; beat < 64; ++beat) {
        notes.push_back({beat * 24, 22, tune[beat % 8]});
        if (beat % 2 == 0) notes.push_back({beat * 24, 46, static_cast<uint8_t>(48 + tune[beat / 2 % 8] % 12)});
    }
    return makeCmf(notes, 64 * 24);
}

struct BlockProvider : CFileProvider {
    std::vector<uint8_t> block;
    binistream* open(std::string) const override { return new binisstream((void*)block.data(), block.size()); }
    void close(binistream* stream) const override { delete stream; }
};

// Frames of the song synthesised straight through on an emulator, as the kit clocked it before it
// recorded songs: at the song's end the player rewinds and the clock carries its fraction of a frame
// into the next pass.
std::vector<int16_t> synthesise(Copl& opl, const std::vector<uint8_t>& song, std::size_t frames) {
    BlockProvider provider;
    provider.block = song;
    CcmfPlayer player(&opl);
    if (!player.load("song.cmf", provider)) return {};
    std::vector<int16_t> stereo(2 * frames);
    double toTick = 0.0;
    for (std::size_t done = 0; done < frames;) {
        if (toTick <= 0.0) {
            if (!player.update()) {
                player.rewind(0);
                player.update();
            }
            toTick += Rate / player.getrefresh();
            continue;
        }
        std::size_t count = std::min(frames - done, static_cast<std::size_t>(std::ceil(toTick)));
        opl.update(stereo.data() + 2 * done, static_cast<int>(count));
        done += count;
        toTick -= static_cast<double>(count);
    }
    return stereo;
}

// Renders seconds of the song on an emulator; returns the left channel.
std::vector<float> renderOn(Copl& opl, const std::vector<uint8_t>& song, int seconds, double& cpuSeconds) {
    double started = threadSeconds();
    std::vector<int16_t> stereo = synthesise(opl, song, std::size_t{Rate} * seconds);
    cpuSeconds = threadSeconds() - started;
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return left;
}

void fft(std::vector<std::complex<double>>& a) {
    std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                auto even = a[i + k], odd = a[i + k + len / 2] * w;
                a[i + k] = even + odd;
                a[i + k + len / 2] = even - odd;
            }
        }
    }
}

// Log-spectral distance in dB between two renderings, each first brought to the same loudness;
// frames of 2048 samples, bins up to 12 kHz, only frames where the reference sounds.
double spectralDistance(const std::vector<float>& reference, const std::vector<float>& other) {
    auto rms = [](const std::vector<float>& x) {
        double sum = 0.0;
        for (float v : x) sum += double(v) * v;
        return std::sqrt(sum / x.size()) + 1e-9;
    };
    double scaleReference = 1.0 / rms(reference), scaleOther = 1.0 / rms(other);
    constexpr std::size_t N = 2048;
    std::size_t bins = N * 12000 / Rate;
    double total = 0.0;
    int frames = 0;
    for (std::size_t start = 0; start + N <= std::min(reference.size(), other.size()); start += N) {
        std::vector<std::complex<double>> a(N), b(N);
        double energy = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
            double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / N);
            a[i] = reference[start + i] * scaleReference * window;
            b[i] = other[start + i] * scaleOther * window;
            energy += std::norm(a[i]);
        }
        if (energy < 1.0) continue;
        fft(a);
        fft(b);
        double sum = 0.0;
        for (std::size_t k = 1; k < bins; ++k) {
            double da = 10.0 * std::log10(std::norm(a[k]) + 1e-3), db = 10.0 * std::log10(std::norm(b[k]) + 1e-3);
            sum += (da - db) * (da - db);
        }
        total += std::sqrt(sum / (bins - 1));
        ++frames;
    }
    return frames ? total / frames : 0.0;
}

void compareEmulators(const std::vector<uint8_t>& song) {
    constexpr int Seconds = 20;
    std::printf("OPL emulators on %d s of the song (CPU share of one core; distance from Nuked OPL3):\n", Seconds);
    double cpu = 0.0;
    CNemuopl nuked(Rate);
    std::vector<float> reference = renderOn(nuked, song, Seconds, cpu);
    std::printf("  %-22s %6.2f%%   reference\n", "Nuked OPL3 (chosen)", 100.0 * cpu / Seconds);
    struct Other {
        const char* name;
        std::unique_ptr<Copl> opl;
    };
    Other others[] = {{"MAME fmopl", std::make_unique<CEmuopl>(Rate, true, true)},
                      {"Woody (DOSBox)", std::make_unique<CWemuopl>(Rate, true, true)},
                      {"Ken Silverman", std::make_unique<CKemuopl>(Rate, true, true)}};
    for (Other& other : others) {
        std::vector<float> rendered = renderOn(*other.opl, song, Seconds, cpu);
        std::printf("  %-22s %6.2f%%   %5.1f dB\n", other.name, 100.0 * cpu / Seconds,
                    spectralDistance(reference, rendered));
    }
}

void measureMixing(const std::vector<uint8_t>& song, const std::vector<uint8_t>& clip) {
    constexpr int Seconds = 60;
    MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
    kit.setSongRepeat(true);
    kit.setFmVolume(12, 12);
    kit.setVoiceVolume(12, 12);
    kit.startSong(song);
    std::vector<int16_t> buffer(2 * DeviceFrames);
    double started = threadSeconds();
    std::size_t framesMixed = 0;
    for (int second = 0; second < Seconds; ++second) {
        if (second % 2 == 0) kit.startClip(clip);
        for (std::size_t frames = 0; frames < Rate; frames += DeviceFrames) {
            kit.mix(buffer);
            framesMixed += DeviceFrames;
        }
    }
    double cpu = threadSeconds() - started;
    double audioSeconds = static_cast<double>(framesMixed) / Rate;
    std::printf("Mixing %.0f s of the song with a clip every 2 s: %.2f s CPU, %.2f%% of one core (target < 5%%)\n",
                audioSeconds, cpu, 100.0 * cpu / audioSeconds);
}

// An audio device's callback, paced by the wall clock, and clips started at random moments between.
void measureClipDelay(const std::vector<uint8_t>& clip) {
    using Clock = std::chrono::steady_clock;
    MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate, MixingSoundKit::CommandTiming::AsPostedLate);
    std::atomic<bool> running{true};
    std::atomic<int64_t> firstSampleAt{0};  // ns since the clock's epoch, 0 while not heard
    std::thread device([&] {
        std::vector<int16_t> buffer(2 * DeviceFrames);
        auto period = std::chrono::nanoseconds(1'000'000'000ll * DeviceFrames / Rate);
        auto next = Clock::now();
        while (running) {
            auto mixedAt = Clock::now();
            kit.mix(buffer);
            if (firstSampleAt == 0) {
                for (std::size_t i = 0; i < DeviceFrames; ++i) {
                    if (std::abs(buffer[2 * i]) > 100) {
                        auto at = mixedAt + std::chrono::nanoseconds(1'000'000'000ll * i / Rate);
                        firstSampleAt = at.time_since_epoch().count();
                        break;
                    }
                }
            }
            next += period;
            std::this_thread::sleep_until(next);
        }
    });
    std::mt19937 random(7);
    std::vector<double> delays;
    double slowestStart = 0.0;
    for (int trial = 0; trial < 40; ++trial) {
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 15000));
        firstSampleAt = 0;
        auto called = Clock::now();
        kit.startClip(clip);
        slowestStart = std::max(slowestStart, std::chrono::duration<double, std::milli>(Clock::now() - called).count());
        while (firstSampleAt == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        delays.push_back((firstSampleAt - called.time_since_epoch().count()) / 1e6);
        kit.stopClip();
    }
    running = false;
    device.join();
    std::sort(delays.begin(), delays.end());
    double mean = 0.0;
    for (double d : delays) mean += d / delays.size();
    std::printf("Delay from starting a clip to its first mixed sample, %zu-frame buffers: mean %.1f ms, "
                "median %.1f ms, worst %.1f ms (target < 30 ms); starting it takes up to %.2f ms\n",
                DeviceFrames, mean, delays[delays.size() / 2], delays.back(), slowestStart);
}

struct Level {
    double rmsDb = -200.0;
    double peakDb = -200.0;
};

double decibels(double share) { return share > 0 ? 20.0 * std::log10(share) : -200.0; }

// RMS over the 50 ms windows that sound (above -50 dBFS), so a short word is not averaged with silence;
// peak over everything.
Level levelOf(const std::vector<int16_t>& stereo) {
    constexpr std::size_t Window = Rate / 20;
    double power = 0.0, peak = 0.0;
    std::size_t windows = 0;
    for (std::size_t start = 0; start + 2 * Window <= stereo.size(); start += 2 * Window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + 2 * Window; ++i) {
            double v = stereo[i] / 32768.0;
            sum += v * v;
            peak = std::max(peak, std::abs(v));
        }
        if (sum / (2 * Window) > 1e-5) {
            power += sum / (2 * Window);
            ++windows;
        }
    }
    return {windows ? decibels(std::sqrt(power / windows)) : -200.0, decibels(peak)};
}

std::vector<int16_t> mixSeconds(MixingSoundKit& kit, double seconds) {
    std::vector<int16_t> stereo(2 * static_cast<std::size_t>(seconds * Rate));
    kit.mix(stereo);
    return stereo;
}

Level songLevel(const std::vector<uint8_t>& song, uint8_t volume) {
    MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
    kit.setSongRepeat(true);
    kit.setFmVolume(volume, volume);
    kit.startSong(song);
    mixSeconds(kit, 0.5);
    return levelOf(mixSeconds(kit, 30.0));
}

Level clipLevel(const std::vector<uint8_t>& clip, uint8_t volume) {
    MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
    kit.setVoiceVolume(volume, volume);
    kit.startClip(clip);
    return levelOf(mixSeconds(kit, static_cast<double>(clip.size()) / 4000.0 + 0.5));
}

void printRange(const char* what, const std::vector<Level>& levels) {
    auto rms = [](const Level& a, const Level& b) { return a.rmsDb < b.rmsDb; };
    auto peak = [](const Level& a, const Level& b) { return a.peakDb < b.peakDb; };
    std::printf("  %-34s RMS %6.1f to %6.1f dBFS, peaks %6.1f to %6.1f dBFS\n", what,
                std::min_element(levels.begin(), levels.end(), rms)->rmsDb,
                std::max_element(levels.begin(), levels.end(), rms)->rmsDb,
                std::min_element(levels.begin(), levels.end(), peak)->peakDb,
                std::max_element(levels.begin(), levels.end(), peak)->peakDb);
}

// Mixes in an audio device's buffers, as the real machine does.
std::vector<int16_t> mixInBuffers(MixingSoundKit& kit, std::size_t frames) {
    std::vector<int16_t> stereo(2 * frames);
    for (std::size_t at = 0; at < stereo.size(); at += 2 * DeviceFrames)
        kit.mix(std::span(stereo).subspan(at, std::min(2 * DeviceFrames, stereo.size() - at)));
    return stereo;
}

// A jump: a step from one sample to the next, in what the cut word still adds to the mix (the mix less
// the same cut of a silent word), within 5 ms after the cut and larger than any step the word takes by
// itself within 5 ms of that moment.
constexpr std::size_t CutWindow = Rate / 200;

// Every word cut by the wrong-choice buzz, by the coin and by a stop, at its loudest moment and at
// three others; voice volume 8, the words 5 steps louder as the program plays them.
void measureCuts(const std::vector<std::vector<uint8_t>>& words, const std::vector<uint8_t>& buzz,
                 const std::vector<uint8_t>& coin) {
    struct Cutter {
        const char* name;
        const std::vector<uint8_t>* clip;
    };
    const Cutter cutters[] = {{"wrong-choice buzz", &buzz}, {"coin", &coin}, {"stop", nullptr}};
    // The left channel of a word cut at cutAt (or left alone), or of the cutter alone started then.
    auto mixCut = [&](const std::vector<uint8_t>* word, const Cutter* cutter, std::size_t cutAt) {
        MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
        kit.setVoiceVolume(13, 13);
        if (word) kit.startSpeech(*word, SoundKit::Speech::Word);
        std::vector<int16_t> stereo = mixInBuffers(kit, cutAt);
        if (cutter && cutter->clip) kit.startClip(*cutter->clip);
        else if (cutter) kit.stopClip();
        std::vector<int16_t> after = mixInBuffers(kit, CutWindow);
        stereo.insert(stereo.end(), after.begin(), after.end());
        std::vector<int> left(stereo.size() / 2);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
        return left;
    };
    std::printf("Clicks where one clip cuts a word (a jump: a step larger than the word's own steps nearby):\n");
    for (const Cutter& cutter : cutters) {
        int jumps = 0, cuts = 0, largestJump = 0, hardCut = 0;
        for (const auto& word : words) {
            std::vector<float> samples = decodeVoc(word, Rate).samples;
            std::size_t loudestAt = 0;
            for (std::size_t i = 0; i < samples.size(); ++i)
                if (std::abs(samples[i]) > std::abs(samples[loudestAt])) loudestAt = i;
            for (std::size_t cutAt : {loudestAt, samples.size() / 4, samples.size() / 2, samples.size() * 3 / 4}) {
                if (cutAt < CutWindow) continue;
                std::vector<int> mixed = mixCut(&word, &cutter, cutAt);
                std::vector<uint8_t> silent = word;  // one block of 8-bit sound after the 32 bytes of headers
                std::fill(silent.begin() + 32, silent.end() - 1, 128);
                std::vector<int> cutterAlone = mixCut(&silent, &cutter, cutAt);
                std::vector<int> uncut = mixCut(&word, nullptr, cutAt);
                int ownSteps = 0;
                for (std::size_t i = cutAt - CutWindow + 1; i < cutAt + CutWindow; ++i)
                    ownSteps = std::max(ownSteps, std::abs(uncut[i] - uncut[i - 1]));
                hardCut = std::max(hardCut, std::abs(uncut[cutAt - 1]));
                ++cuts;
                for (std::size_t i = cutAt; i < cutAt + CutWindow; ++i) {
                    int step = std::abs((mixed[i] - cutterAlone[i]) - (mixed[i - 1] - cutterAlone[i - 1]));
                    if (step > ownSteps + 2) {  // two mixes rounded apart
                        ++jumps;
                        largestJump = std::max(largestJump, step);
                    }
                }
            }
        }
        std::printf("  words cut by the %-18s %d cuts, %d jumps (largest %d); cut in one sample: steps up to %d\n",
                    cutter.name, cuts, jumps, largestJump, hardCut);
    }
}

// The spoken sums of Penguins ("three plus four equals seven") over every song at the default volumes:
// the words' RMS against the music's RMS over the same moments, the music as the mix lowers it under
// speech and as it would stand without the lowering.
void measureSpeechOverMusic(const std::vector<std::vector<uint8_t>>& songs,
                            const std::vector<std::vector<uint8_t>>& words) {
    constexpr uint8_t DefaultVolume = 8, WordVolume = 13;
    const std::size_t sum[] = {4, 14, 5, 12, 8};  // three plus four equals seven, as word numbers
    constexpr std::size_t GapFrames = Rate / 20;  // the next word starts at the frame after one ends
    auto speakSum = [&](const std::vector<uint8_t>& song, uint8_t music, uint8_t voice, bool lowered) {
        MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
        kit.setSongRepeat(true);
        kit.setFmVolume(music, music);
        kit.setVoiceVolume(voice, voice);
        kit.startSong(song);
        mixInBuffers(kit, Rate);
        std::vector<int16_t> stereo;
        for (std::size_t word : sum) {
            const std::vector<uint8_t>& clip = words[word - 1];
            if (lowered) kit.startSpeech(clip, SoundKit::Speech::Word);
            else kit.startClip(clip);
            std::vector<int16_t> part = mixInBuffers(kit, decodeVoc(clip, Rate).frames() + GapFrames);
            stereo.insert(stereo.end(), part.begin(), part.end());
        }
        return stereo;
    };
    // Mean power over the 10 ms windows in which the words sound (above -40 dBFS).
    auto power = [](const std::vector<int16_t>& stereo, const std::vector<int16_t>& speech) {
        constexpr std::size_t Window = 2 * Rate / 100;
        constexpr double Sounding = 1e-4 * 32768.0 * 32768.0;
        double sum = 0.0;
        std::size_t windows = 0;
        for (std::size_t start = 0; start + Window <= stereo.size(); start += Window) {
            double speechPower = 0.0, windowPower = 0.0;
            for (std::size_t i = start; i < start + Window; ++i) {
                speechPower += double(speech[i]) * speech[i] / Window;
                windowPower += double(stereo[i]) * stereo[i] / Window;
            }
            if (speechPower < Sounding) continue;
            sum += windowPower;
            ++windows;
        }
        return windows ? sum / windows : 0.0;
    };
    std::printf("Words over the music during a spoken sum, volumes at the default %d (words at %d):\n", DefaultVolume,
                WordVolume);
    std::printf("  %-5s %-24s %s\n", "song", "speech to music, lowered", "without lowering");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        std::vector<int16_t> speech = speakSum(songs[i], 0, WordVolume, true);
        double speechPower = power(speech, speech);
        double lowered = power(speakSum(songs[i], DefaultVolume, 0, true), speech);
        double full = power(speakSum(songs[i], DefaultVolume, 0, false), speech);
        std::printf("  %-5zu %+6.1f dB                %+6.1f dB\n", i + 1, 10.0 * std::log10(speechPower / lowered),
                    10.0 * std::log10(speechPower / full));
    }
}

// The default volumes (8; a word plays 5 steps louder), and the loudest moment at volume 15: every
// song with its loudest clip and a PC-speaker tone over it, started at several moments.
void measureLoudness(const std::string& dataDirectory) {
    using namespace numora::assets;
    std::vector<std::vector<uint8_t>> songs, clips, words;
    for (std::size_t i = 0; i < songBlockSizes.size(); ++i)
        songs.push_back(readBlock(dataDirectory + "/QIL1M.DAT", blockOffset(songBlockSizes, i), songBlockSizes[i]));
    for (std::size_t i = 0; i < clipBlockSizes.size(); ++i)
        clips.push_back(readBlock(dataDirectory + "/QIL1V.DAT", blockOffset(clipBlockSizes, i), clipBlockSizes[i]));
    for (std::size_t i = 0; i < wordBlockSizes.size(); ++i)
        words.push_back(readBlock(dataDirectory + "/QIL1W.DAT", blockOffset(wordBlockSizes, i), wordBlockSizes[i]));
    if (songs.front().empty() || clips.front().empty() || words.front().empty()) {
        std::printf("(no data files in %s: no loudness figures)\n", dataDirectory.c_str());
        return;
    }
    std::printf("Loudness as mixed (target: everything around -20 dBFS RMS at volume 8, no clipping at 15):\n");
    std::vector<Level> songLevels, clipLevels, wordLevels;
    for (const auto& song : songs) songLevels.push_back(songLevel(song, 8));
    for (const auto& clip : clips)
        if (clip.size() > 1000) clipLevels.push_back(clipLevel(clip, 8));
    for (const auto& word : words) wordLevels.push_back(clipLevel(word, 13));
    printRange("songs at volume 8", songLevels);
    printRange("effects and voice clips at 8", clipLevels);
    printRange("spoken words at 8 (played at 13)", wordLevels);
    auto printEach = [](const char* what, const std::vector<Level>& levels) {
        std::printf("  %-34s", what);
        for (const Level& level : levels) std::printf(" %.0f", level.rmsDb);
        std::printf("\n");
    };
    printEach("RMS of each song", songLevels);
    printEach("of each clip (but the tick, 9)", clipLevels);
    printEach("of each word", wordLevels);

    std::size_t loudestClip = 0;
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].size() > 1000 && clipLevel(clips[i], 15).peakDb > clipLevel(clips[loudestClip], 15).peakDb)
            loudestClip = i;
    double worstPeak = 0.0;
    std::size_t clipped = 0;
    for (const auto& song : songs) {
        for (double startAt : {0.3, 1.1, 2.9, 4.7}) {
            MixingSoundKit kit(SoundKit::Card::SoundBlaster, Rate);
            kit.setSongRepeat(true);
            kit.setFmVolume(15, 15);
            kit.setVoiceVolume(15, 15);
            kit.startSong(song);
            mixSeconds(kit, startAt);
            kit.startClip(clips[loudestClip]);
            kit.speakerOn(800);
            std::vector<int16_t> mixed = mixSeconds(kit, static_cast<double>(clips[loudestClip].size()) / 4000.0);
            for (int16_t v : mixed) {
                worstPeak = std::max(worstPeak, std::abs(v) / 32768.0);
                if (v == 32767 || v == -32767) ++clipped;
            }
        }
    }
    std::printf("  every song at 15 with the loudest clip (%zu) and a tone: peak %.1f dBFS, %zu samples clipped\n",
                loudestClip + 1, decibels(worstPeak), clipped);
    measureCuts(words, clips[9], clips[0]);
    measureSpeechOverMusic(songs, words);
}

// Each song of the data file as the kit plays it now (synthesised once, then played from its
// recording) next to the synthesis straight through that the kit did before, where the song's clock
// kept the fraction of a frame it had reached at the song's end into the next pass.
void compareRecordedSongs(const std::string& dataDirectory) {
    const std::pair<uint32_t, uint32_t> entries[] = {{0, 5851},     {5851, 9472},   {15323, 8618},
                                                     {23941, 5347}, {29288, 23633}, {52921, 14956}};
    std::printf("Songs synthesised once and played again from their recording, against synthesis straight\n"
                "through with the song's clock carried across its end (two passes and 2 s):\n");
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        std::vector<uint8_t> song = readBlock(dataDirectory + "/QIL1M.DAT", entries[i].first, entries[i].second);
        std::shared_ptr<SongRecording> recording = song.empty() ? nullptr : SongRecording::load(song, Rate);
        if (!recording) continue;
        CmfSong played(recording);
        std::vector<int16_t> buffer(2 * DeviceFrames), recorded;
        double started = threadSeconds();
        while (!recording->complete()) {
            played.render(buffer.data(), DeviceFrames, true);
            recorded.insert(recorded.end(), buffer.begin(), buffer.end());
        }
        double synthesis = threadSeconds() - started;
        const std::size_t pass = recording->frames(), frames = 2 * pass + 2 * Rate;
        started = threadSeconds();
        while (recorded.size() < 2 * frames) {
            played.render(buffer.data(), DeviceFrames, true);
            recorded.insert(recorded.end(), buffer.begin(), buffer.end());
        }
        double replay = threadSeconds() - started;
        recorded.resize(2 * frames);

        CNemuopl opl(Rate);
        std::vector<int16_t> straight = synthesise(opl, song, frames);
        std::size_t firstPassDiffers = 0, laterDiffers = 0;
        int largest = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            int d = std::max(std::abs(recorded[2 * f] - straight[2 * f]), std::abs(recorded[2 * f + 1] - straight[2 * f + 1]));
            if (d == 0) continue;
            (f < pass ? firstPassDiffers : laterDiffers) += 1;
            largest = std::max(largest, d);
        }
        std::vector<float> recordedLater, straightLater;
        for (std::size_t f = pass; f < frames; ++f) {
            recordedLater.push_back(recorded[2 * f]);
            straightLater.push_back(straight[2 * f]);
        }
        const double passSeconds = static_cast<double>(pass) / Rate;
        std::printf("  song %zu, a pass of %5.1f s: first pass %s; later %6.2f%% of frames differ (largest %d of "
                    "32768, spectra %.2f dB apart); CPU %.2f%% of one core synthesising, %.3f%% played again\n",
                    i + 1, passSeconds, firstPassDiffers == 0 ? "identical" : "DIFFERS",
                    100.0 * laterDiffers / (frames - pass), largest, spectralDistance(straightLater, recordedLater),
                    100.0 * synthesis / passSeconds, 100.0 * replay / (static_cast<double>(frames) / Rate - passSeconds));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDirectory = argc > 1 ? argv[1] : "";
    std::vector<uint8_t> song = readBlock(dataDirectory + "/QIL1M.DAT", 29288, 23633);  // the longest song
    std::vector<uint8_t> clip = readBlock(dataDirectory + "/QIL1V.DAT", 51729, 32273);  // the longest clip
    if (song.empty()) {
        std::printf("(no data files in %s: a stand-in song and clip)\n", dataDirectory.c_str());
        song = standInSong();
    }
    if (clip.empty() || decodeVoc(clip, Rate).frames() == 0)
        clip = VocBuilder().sound(165, std::vector<uint8_t>(32000, 200)).bytes();
    measureLoudness(dataDirectory);
    compareRecordedSongs(dataDirectory);
    compareEmulators(song);
    measureMixing(song, clip);
    measureClipDelay(clip);
}
