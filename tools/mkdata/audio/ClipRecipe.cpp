/*
 * Renders a sound effect from a text recipe. Each "layer" line becomes a Layer through LineReader
 * and parseLayer. Each Layer is rendered once per repeat, by renderTone for oscillators and noise
 * or by renderSpeech for text, and added into a double-precision mix at its start time. The
 * sounding part of the mix is high-passed to remove rumble, scaled so its peak equals the recipe's
 * level, copied into a buffer of exactly the requested length and faded at both edges. The sample
 * rate is the nearest one a voice-file time constant can express, which may differ slightly from
 * the rate asked for.
 */
#include "audio/ClipRecipe.h"

#include "AssetError.h"
#include "audio/Speech.h"
#include "audio/VocFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

namespace numora::assets {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double rumbleCutoffHz = 80;

// Defaults for any key a layer leaves out. freqTo and lowpassTo of 0 mean no sweep, and zero
// vibrato, tremolo, decay and filter values switch those stages off.
struct Layer {
    std::string kind;
    double at = 0, length = 0.1;
    double freq = 440, freqTo = 0;
    double amp = 1, attack = 0.002, release = 0.01, decay = 0;
    double vibratoRate = 0, vibratoDepth = 0, tremoloRate = 0, tremoloDepth = 0;
    double lowpass = 0, lowpassTo = 0, highpass = 0;
    int repeats = 1;
    double every = 0, step = 1;
    uint32_t seed = 1;
    std::string text;
    SpeechVoice voice;
};

class LineReader {
public:
    explicit LineReader(const std::string& line) : words_(line) {}
    // Reads whitespace-separated words; an empty optional marks the end of the line.
    std::optional<std::string> word() {
        std::string w;
        if (words_ >> w) return w;
        return std::nullopt;
    }
    double number() {
        auto w = word();
        if (!w) throw std::invalid_argument("a number is missing");
        // stod would accept "1.5x" by stopping early; comparing the characters it used with the
        // word's length rejects such trailing text.
        size_t used = 0;
        double value = std::stod(*w, &used);
        if (used != w->size()) throw std::invalid_argument(*w);
        return value;
    }
    // Reads "to X" when it follows, else returns 0.
    double optionalTarget() {
        // Remembers the position so that, when the next word is not "to", it can be read again as
        // the next key. clear() must come first, because a failed read at the end of the line sets
        // failbit, which would block the seek.
        auto mark = words_.tellg();
        if (auto w = word(); w && *w == "to") return number();
        words_.clear();
        words_.seekg(mark);
        return 0;
    }
    std::string rest() {
        std::string text;
        // Skips the leading whitespace, then takes everything left on the line, so any keys
        // written after "text" become part of the words.
        std::getline(words_ >> std::ws, text);
        return text;
    }

private:
    std::istringstream words_;
};

Layer parseLayer(LineReader& reader) {
    Layer layer;
    // A missing kind becomes the empty string and then fails the kind check.
    layer.kind = reader.word().value_or("");
    if (layer.kind != "sine" && layer.kind != "square" && layer.kind != "triangle" && layer.kind != "noise" &&
        layer.kind != "speech")
        throw std::invalid_argument("unknown layer kind " + layer.kind);
    while (auto key = reader.word()) {
        if (*key == "at") layer.at = reader.number();
        else if (*key == "length") layer.length = reader.number();
        else if (*key == "freq") layer.freq = reader.number(), layer.freqTo = reader.optionalTarget();
        else if (*key == "amp") layer.amp = reader.number();
        else if (*key == "attack") layer.attack = reader.number();
        else if (*key == "release") layer.release = reader.number();
        else if (*key == "decay") layer.decay = reader.number();
        else if (*key == "vibrato") layer.vibratoRate = reader.number(), layer.vibratoDepth = reader.number();
        else if (*key == "tremolo") layer.tremoloRate = reader.number(), layer.tremoloDepth = reader.number();
        else if (*key == "lowpass") layer.lowpass = reader.number(), layer.lowpassTo = reader.optionalTarget();
        else if (*key == "highpass") layer.highpass = reader.number();
        else if (*key == "seed") layer.seed = static_cast<uint32_t>(reader.number());
        else if (*key == "voice") layer.voice.name = reader.word().value_or("");
        else if (*key == "speed") layer.voice.wordsPerMinute = static_cast<int>(reader.number());
        else if (*key == "pitch") layer.voice.pitch = static_cast<int>(reader.number());
        else if (*key == "text") layer.text = reader.rest();
        else if (*key == "repeat") {
            layer.repeats = static_cast<int>(reader.number());
            // An absent word gives an empty optional, which is unequal to "every", so it throws as
            // well.
            if (reader.word() != "every") throw std::invalid_argument("repeat N every S");
            layer.every = reader.number();
        } else if (*key == "step") layer.step = reader.number();
        else throw std::invalid_argument("unknown key " + *key);
    }
    return layer;
}

// Multiplies independent gains. Attack rises linearly from 0 to 1 over attack seconds, release
// falls linearly to 0 over the last release seconds, decay is exp(-t/decay), and tremolo swings
// between 1 and 1 - depth. With depth 0.5 and rate 4, the gain dips to half four times a second.
double envelope(const Layer& layer, double t, double length) {
    double gain = layer.amp;
    if (layer.attack > 0) gain *= std::min(1.0, t / layer.attack);
    if (layer.release > 0) gain *= std::clamp((length - t) / layer.release, 0.0, 1.0);
    if (layer.decay > 0) gain *= std::exp(-t / layer.decay);
    if (layer.tremoloDepth > 0) gain *= 1.0 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(twoPi * layer.tremoloRate * t));
    return gain;
}

// Exponential glide from `from` to `to`. From 200 to 800 Hz, halfway through gives 200 * 4^0.5 =
// 400 Hz. A target of 0 or less keeps the start value, and t is clamped so the sweep holds its end
// value.
double sweep(double from, double to, double t, double length) {
    return to > 0 ? from * std::pow(to / from, std::clamp(t / length, 0.0, 1.0)) : from;
}

// Two one-pole stages each way: gentle slopes, no ringing.
struct Filter {
    // Filter state carries from one sample to the next within a single render; each renderTone
    // call starts from zero.
    double low1 = 0, low2 = 0, highState1 = 0, highState2 = 0;
    double apply(double x, double lowpassHz, double highpassHz, double rate) {
        if (lowpassHz > 0) {
            // One-pole coefficient a = 1 - exp(-2π f / rate), where a nearer 1 tracks faster. At
            // 11025 Hz, a 1000 Hz cutoff gives about 0.43.
            const double a = 1 - std::exp(-twoPi * lowpassHz / rate);
            low1 += a * (x - low1);
            low2 += a * (low1 - low2);
            x = low2;
        }
        if (highpassHz > 0) {
            const double a = 1 - std::exp(-twoPi * highpassHz / rate);
            highState1 += a * (x - highState1);
            // Each high-pass stage subtracts a one-pole low-pass of its input, leaving only what
            // that low-pass did not follow.
            x -= highState1;
            highState2 += a * (x - highState2);
            x -= highState2;
        }
        return x;
    }
};

std::vector<float> renderTone(const Layer& layer, double pitchFactor, double rate, uint32_t seed) {
    // Truncated, so 0.1 s at 11025 Hz gives 1102 samples.
    const auto count = static_cast<size_t>(layer.length * rate);
    std::vector<float> out(count);
    double phase = 0;
    // The seed is scrambled into the generator's starting state. The caller passes seed + copy, so
    // the copies of a repeated noise layer differ from one another.
    uint32_t noise = seed * 2654435761u + 12345u;
    Filter filter;
    for (size_t i = 0; i < count; ++i) {
        const double t = i / rate;
        double value;
        if (layer.kind == "noise") {
            // Linear congruential step. The top 24 bits, divided by 2^23 and shifted down by 1,
            // give a value in [-1, 1).
            noise = noise * 1664525u + 1013904223u;
            value = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
        } else {
            double frequency = sweep(layer.freq, layer.freqTo, t, layer.length) * pitchFactor;
            if (layer.vibratoDepth > 0) frequency *= 1 + layer.vibratoDepth * std::sin(twoPi * layer.vibratoRate * t);
            // Phase is counted in cycles and wrapped to [0, 1) each sample, so it stays precise
            // however long the tone runs.
            phase += frequency / rate;
            phase -= std::floor(phase);
            // Sine at full scale and square at ±0.6. Any other kind reaching here, which is only
            // triangle, is 4|phase - 0.5| - 1: 1 at phase 0 and -1 at phase 0.5.
            if (layer.kind == "sine") value = std::sin(twoPi * phase);
            else if (layer.kind == "square") value = phase < 0.5 ? 0.6 : -0.6;
            else value = 4 * std::abs(phase - 0.5) - 1;
        }
        // The lowpass cutoff is scaled by pitchFactor too, so a copy pitched up keeps the same
        // tone colour relative to its pitch.
        const double lowpass = sweep(layer.lowpass, layer.lowpassTo, t, layer.length) * pitchFactor;
        value = filter.apply(value, lowpass, layer.highpass, rate);
        out[i] = static_cast<float>(value * envelope(layer, t, layer.length));
    }
    return out;
}

std::vector<float> renderSpeech(const std::string& assetName, const Layer& layer, double rate) {
    // Speech ignores pitchFactor and the envelope. Windows under 2% of the loudest are cut from
    // both ends, keeping 10 ms. Loudness is then set to RMS 0.3 with peaks at most 0.95, and amp
    // scales the result after resampling.
    Sound spoken = trimSilence(speak(assetName, layer.text, layer.voice), 0.02, 0.01);
    normaliseLoudness(spoken, 0.3, 0.95);
    Sound atRate = resample(spoken, rate);
    for (float& sample : atRate.samples) sample = static_cast<float>(sample * layer.amp);
    return atRate.samples;
}

}  // namespace

RenderedClip renderClipRecipe(const std::string& assetName, const std::string& recipe, size_t sampleCount) {
    std::istringstream lines(recipe);
    std::string line;
    int lineNumber = 0;
    // Defaults used when the recipe has no rate or level line.
    double requestedRate = 11025, level = 0.8;
    std::vector<Layer> layers;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        LineReader reader(line);
        // std::logic_error catches the parse errors thrown here as well as stod's invalid_argument
        // and out_of_range, turning each into an AssetError with the line number.
        try {
            auto key = reader.word();
            if (!key) continue;
            if (*key == "rate") requestedRate = reader.number();
            else if (*key == "level") level = reader.number();
            else if (*key == "layer") layers.push_back(parseLayer(reader));
            else throw std::invalid_argument("unknown line");
        } catch (const std::logic_error& error) {
            throw AssetError(assetName + " line " + std::to_string(lineNumber) + ": " + error.what());
        }
    }

    RenderedClip clip;
    // The actual rate is read back from the chosen time constant, so layer timing uses the rate
    // the file will really play at.
    clip.timeConstant = vocTimeConstantNearest(requestedRate);
    const double rate = vocRateForTimeConstant(clip.timeConstant);
    std::vector<double> mix(sampleCount, 0.0);
    for (const Layer& layer : layers) {
        for (int copy = 0; copy < layer.repeats; ++copy) {
            // Copy n is pitched by step^n: with step 1.5, copy 2 plays at 2.25 times the
            // frequency.
            const double pitchFactor = std::pow(layer.step, copy);
            const auto sound = layer.kind == "speech" ? renderSpeech(assetName, layer, rate)
                                                      : renderTone(layer, pitchFactor, rate, layer.seed + copy);
            // Copies start every `every` seconds after `at`. With at 0.1 and every 0.25, copy 2
            // starts at 0.6 s, which is sample 6615 at 11025 Hz.
            const auto start = static_cast<size_t>((layer.at + copy * layer.every) * rate);
            if (start + sound.size() > sampleCount)
                throw AssetError(assetName + ": a " + layer.kind + " layer ends at " +
                                 std::to_string((start + sound.size()) / rate) + " s, past the clip's " +
                                 std::to_string(sampleCount / rate) + " s");
            for (size_t i = 0; i < sound.size(); ++i) mix[start + i] += sound[i];
        }
    }
    // Only the sounding part loses its rumble, so the silence after it stays silent.
    const auto lastSounding = std::find_if(mix.rbegin(), mix.rend(), [](double value) { return value != 0.0; });
    // The sounding part ends at the last non-zero sample; an all-silent mix gives an empty part.
    Sound sounding{rate, std::vector<float>(mix.begin(), lastSounding.base())};
    removeRumble(sounding, rumbleCutoffHz);
    double peak = 0;
    for (float value : sounding.samples) peak = std::max(peak, static_cast<double>(std::abs(value)));
    // Scales the peak to the recipe's level; a silent mix gets gain 0 rather than a division by
    // zero.
    const double gain = peak > 0 ? level / peak : 0;
    Sound sound{rate, std::vector<float>(sampleCount)};
    for (size_t i = 0; i < sounding.samples.size(); ++i) sound.samples[i] = static_cast<float>(sounding.samples[i] * gain);
    // Fades the full-length buffer, so the 2 ms tail fade usually falls on silence, while the
    // start fade brings the first sample to 0.
    fadeEdges(sound, 0.002);
    clip.samples = std::move(sound.samples);
    return clip;
}

}  // namespace numora::assets
