/*
 * Runs the program on a virtual clock that moves one millisecond per step, whether the program
 * polls while idle or asks for a delay. Each step queues the script lines that have come due and
 * applies the queued script actions and autoplay's actions that are due. It then writes the snaps
 * whose time has come and mixes or skips a millisecond of sound. A script line waits either for
 * its time or for a scene; sceneEntered moves past a matching wait and resumes the script. finish
 * runs once and writes what is left.
 */
#include "platform/headless/HeadlessMachine.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "platform/ProgramExit.h"

namespace numora {

namespace {

// Uses libpng's simplified API; the row stride is width * 3 because the pixels are packed RGB
// bytes with no padding, and a failure throws with libpng's own message.
void writePng(const std::filesystem::path& file, const uint8_t* rgb, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb, width * 3, nullptr))
        throw std::runtime_error("cannot write " + file.string() + ": " + image.message);
}

// Writes a 44-byte RIFF header for 16-bit stereo PCM followed by the samples, which are
// interleaved left and right. The header fields go out in the host's byte order.
void writeWav(const std::filesystem::path& file, const std::vector<int16_t>& samples, unsigned rate) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Each int16_t sample is two bytes, so at 48000 Hz one second of stereo is 96000 samples, or
    // 192000 bytes.
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own field: the 36 header bytes that remain plus
    // the data.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is PCM, with 2 channels.
    u16(1);
    u16(2);
    u32(rate);
    // The byte rate is rate × 2 channels × 2 bytes, and a block is 4 bytes, each sample being 16
    // bits.
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

HeadlessMachine::HeadlessMachine(SimulationOptions options)
    : CommonMachine(options.directory, options.dataDirectory), options_(std::move(options)),
      soundKit_(options_.card, SampleRate, MixingSoundKit::CommandTiming::AtNextMix,
                SongStore(options_.songRecordings)),
      autoplay_(options_.autoplay, options_.seed) {
    mousePresent_ = options_.mouse;
    // The sort is stable, so snaps at the same time are written in the order they were given; step
    // and finish walk them in order with nextSnap_.
    std::stable_sort(options_.snaps.begin(), options_.snaps.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (options_.logFile) {
        logStream_.open(*options_.logFile);
        if (!logStream_) throw std::runtime_error("cannot write " + options_.logFile->string());
    }
    // Lines due at time 0 are queued now, but step advances the clock before applying anything, so
    // their actions take effect at millisecond 1.
    runScript();
}

HeadlessMachine::~HeadlessMachine() = default;

void HeadlessMachine::log(const std::string& line) {
    // Each entry is prefixed with the virtual millisecond. It goes to the file when one is open
    // and into memory only when the options keep the record.
    std::string entry = std::to_string(now_) + " " + line;
    if (logStream_.is_open()) logStream_ << entry << '\n';
    if (options_.keepRecord) events_.push_back(std::move(entry));
}

void HeadlessMachine::traceEvent(std::string_view event) { log(std::string(event)); }

void HeadlessMachine::sceneEntered(std::string_view name, int number) {
    std::string line = "scene " + std::string(name);
    // A negative number means the scene has none, and none is logged.
    if (number >= 0) line += " " + std::to_string(number);
    log(line);
    autoplay_.sceneEntered(name, now_);
    if (nextLine_ < options_.script.size()) {
        const ScriptLine& wait = options_.script[nextLine_];
        // Only the next script line is checked. A wait that gives no number matches the named
        // scene with any number.
        if (wait.waitScene && *wait.waitScene == name && (!wait.waitNumber || *wait.waitNumber == number)) {
            ++nextLine_;
            // A following +N line then counts from the moment the scene was entered.
            previousEnd_ = now_;
            lineDueKnown_ = false;
            runScript();
        }
    }
}

void HeadlessMachine::volumeKeysOffered(bool offered) {
    // The flag starts true, so only a change is logged and an initial "on" stays silent.
    if (offered == volumeKeysOffered_) return;
    volumeKeysOffered_ = offered;
    log(offered ? "volume-keys on" : "volume-keys off");
}

void HeadlessMachine::fileWritten(std::string_view name) { log("file-write " + std::string(name)); }

void HeadlessMachine::echoConsoleText(std::string_view utf8) {
    if (options_.keepRecord) console_ += utf8;
    if (options_.echoConsole) std::cout << utf8 << std::flush;
}

void HeadlessMachine::apply(const ScriptAction& action) {
    switch (action.kind) {
    case ScriptAction::Kind::Key:
        for (uint8_t code : action.key) pushKey(code);
        break;
    // The machine's mouse takes twice the program's x coordinate, the same doubling moveMouse
    // uses.
    case ScriptAction::Kind::Move: moveMouseTo(2 * action.x, action.y); break;
    case ScriptAction::Kind::Buttons: setMouseButtons(action.buttons); break;
    case ScriptAction::Kind::CloseWindow: throw WindowClosed{};
    }
}

void HeadlessMachine::runScript() {
    // Consecutive lines that are all due are queued in one call; a wait or a line still in the
    // future stops the loop.
    while (nextLine_ < options_.script.size()) {
        const ScriptLine& line = options_.script[nextLine_];
        if (line.waitScene) return;  // sceneEntered moves past it
        if (!lineDueKnown_) {
            // The due time is computed once per line, because previousEnd_ changes only when a
            // line is queued.
            lineDue_ = line.relative ? previousEnd_ + line.time : line.time;
            lineDueKnown_ = true;
        }
        if (lineDue_ > now_) return;
        uint64_t end = now_;
        for (const ScriptAction& action : line.actions) {
            // previousEnd_ becomes the latest action of the line. For example, text "ab" at 1000
            // queues keys at 1000 and 1030, so a next line "+100" is due at 1130.
            end = std::max(end, now_ + action.delay);
            pending_.emplace(now_ + action.delay, action);
        }
        previousEnd_ = end;
        lineDueKnown_ = false;
        ++nextLine_;
    }
}

void HeadlessMachine::step() {
    ++now_;
    runScript();
    // Script actions of this millisecond come before autoplay's, and snaps are written only after
    // both have been applied.
    while (!pending_.empty() && pending_.begin()->first <= now_) {
        apply(pending_.begin()->second);
        pending_.erase(pending_.begin());
    }
    for (const ScriptAction& action : autoplay_.actionsDue(now_)) apply(action);
    while (nextSnap_ < options_.snaps.size() && options_.snaps[nextSnap_].first <= now_)
        writeSnap(options_.snaps[nextSnap_++].second);
    if (options_.wavFile) {
        std::size_t at = wav_.size();
        // SampleRate / 1000 is 48 frames per millisecond, doubled for two channels, giving 96
        // samples per step.
        wav_.resize(at + SampleRate / 1000 * 2);
        soundKit_.mix(std::span(wav_).subspan(at));
    } else {
        soundKit_.advance(SampleRate / 1000);
    }
    if (stepObserver_) stepObserver_();
    // With the default limit of 600000 the run ends after ten virtual minutes; the throw unwinds
    // out of whatever poll or delay called step.
    if (now_ >= options_.untilMs) throw SimulationTimeUp{now_};
}

void HeadlessMachine::advance(uint64_t ms) {
    for (uint64_t i = 0; i < ms; ++i) step();
}

void HeadlessMachine::delayMilliseconds(unsigned ms) { advance(ms); }

void HeadlessMachine::writeSnap(const std::filesystem::path& file) {
    if (displayMode() == DisplayMode::Graphics) {
        auto rgb = renderGraphicsMode(graphicsMemory(), dac());
        writePng(file, rgb.data(), ScreenWidth, ScreenHeight);
    } else {
        auto rgb = renderTextMode(textMemory());
        // Text mode is always rendered at 640 × 400.
        writePng(file, rgb.data(), 640, 400);
    }
}

void HeadlessMachine::finish(std::optional<int> exitCode) {
    // Repeated calls do nothing. Snaps whose time was never reached are written now with the final
    // display, and the exit line is logged only when an exit code is given.
    if (finished_) return;
    finished_ = true;
    while (nextSnap_ < options_.snaps.size()) writeSnap(options_.snaps[nextSnap_++].second);
    if (exitCode) log("exit " + std::to_string(*exitCode));
    if (logStream_.is_open()) logStream_.flush();
    if (options_.wavFile) writeWav(*options_.wavFile, wav_, SampleRate);
}

}  // namespace numora
