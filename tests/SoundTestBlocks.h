#pragma once
// Small songs (CMF) and clips (VOC) built by the tests themselves, block by block.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace numora::testing {

inline void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A VOC file written block by block.
class VocBuilder {
public:
    VocBuilder() {
        std::string signature = "Creative Voice File\x1A";
        bytes_.assign(signature.begin(), signature.end());
        putLittleEndian(bytes_, 26, 2);  // where the first block starts
        putLittleEndian(bytes_, 0x010A, 2);
        putLittleEndian(bytes_, 0x1129, 2);  // ~version + 0x1234
    }
    // Any block: its type, the length its header claims, and the bytes that follow.
    VocBuilder& block(uint8_t type, uint32_t claimedLength, const std::vector<uint8_t>& body) {
        bytes_.push_back(type);
        putLittleEndian(bytes_, claimedLength, 3);
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        return *this;
    }
    VocBuilder& block(uint8_t type, const std::vector<uint8_t>& body) {
        return block(type, static_cast<uint32_t>(body.size()), body);
    }
    // Sound data at 1,000,000 / (256 - divisor) samples a second.
    VocBuilder& sound(uint8_t divisor, const std::vector<uint8_t>& samples, uint8_t codec = 0) {
        std::vector<uint8_t> body{divisor, codec};
        body.insert(body.end(), samples.begin(), samples.end());
        return block(1, body);
    }
    VocBuilder& moreSound(const std::vector<uint8_t>& samples) { return block(2, samples); }
    VocBuilder& silence(uint16_t samples, uint8_t divisor) {
        std::vector<uint8_t> body;
        putLittleEndian(body, samples - 1u, 2);
        body.push_back(divisor);
        return block(3, body);
    }
    VocBuilder& marker(uint16_t value) {
        std::vector<uint8_t> body;
        putLittleEndian(body, value, 2);
        return block(4, body);
    }
    VocBuilder& text(const std::string& words) {
        std::vector<uint8_t> body(words.begin(), words.end());
        body.push_back(0);
        return block(5, body);
    }
    VocBuilder& repeatStart(uint16_t count) {
        std::vector<uint8_t> body;
        putLittleEndian(body, count, 2);
        return block(6, body);
    }
    VocBuilder& repeatEnd() { return block(7, {}); }
    VocBuilder& extended(uint32_t rate, bool stereo, uint8_t codec = 0) {
        std::vector<uint8_t> body;
        putLittleEndian(body, 65536 - 256000000 / ((stereo ? 2 : 1) * rate), 2);
        body.push_back(codec);
        body.push_back(stereo ? 1 : 0);
        return block(8, body);
    }
    VocBuilder& newSound(uint32_t rate, uint8_t bits, uint8_t channels, uint16_t codec,
                         const std::vector<uint8_t>& samples) {
        std::vector<uint8_t> body;
        putLittleEndian(body, rate, 4);
        body.push_back(bits);
        body.push_back(channels);
        putLittleEndian(body, codec, 2);
        putLittleEndian(body, 0, 4);
        body.insert(body.end(), samples.begin(), samples.end());
        return block(9, body);
    }
    std::vector<uint8_t> bytes(bool terminated = true) const {
        std::vector<uint8_t> file = bytes_;
        if (terminated) file.push_back(0);
        return file;
    }

private:
    std::vector<uint8_t> bytes_;
};

// 8-bit unsigned samples of a sine wave: count samples, period samples a cycle.
inline std::vector<uint8_t> sineSamples(std::size_t count, double period, double amplitude = 100.0) {
    std::vector<uint8_t> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back(static_cast<uint8_t>(128.0 + amplitude * std::sin(6.283185307179586 * i / period)));
    return samples;
}

struct CmfNote {
    uint32_t start;   // ticks
    uint32_t length;  // ticks
    uint8_t note;     // MIDI note number
};

// A one-instrument CMF song (version 1.1) on MIDI channel 0 that lasts songTicks, its notes ended by
// a note-on of velocity 0.
inline std::vector<uint8_t> makeCmf(const std::vector<CmfNote>& notes, uint32_t songTicks,
                                    uint16_t ticksPerSecond = 96) {
    constexpr uint16_t HeaderSize = 40;
    constexpr uint16_t InstrumentSize = 16;
    std::vector<uint8_t> cmf{'C', 'T', 'M', 'F'};
    putLittleEndian(cmf, 0x0101, 2);
    putLittleEndian(cmf, HeaderSize, 2);                   // instruments
    putLittleEndian(cmf, HeaderSize + InstrumentSize, 2);  // music
    putLittleEndian(cmf, 48, 2);                           // ticks per quarter note
    putLittleEndian(cmf, ticksPerSecond, 2);
    putLittleEndian(cmf, 0, 6);  // no title, composer or remarks
    for (int channel = 0; channel < 16; ++channel) cmf.push_back(channel == 0 ? 1 : 0);
    putLittleEndian(cmf, 1, 2);    // one instrument
    putLittleEndian(cmf, 120, 2);  // tempo
    // An organ-like voice that holds while the key is down and stops at once when it is released.
    std::vector<uint8_t> instrument{0x21, 0x21, 0x10, 0x00, 0xF0, 0xF0, 0x0F, 0x0F, 0x00, 0x00, 0x06, 0, 0, 0, 0, 0};
    cmf.insert(cmf.end(), instrument.begin(), instrument.end());

    struct Event {
        uint32_t time;
        uint8_t note;
        uint8_t velocity;
    };
    std::vector<Event> events;
    for (const CmfNote& note : notes) {
        events.push_back({note.start, note.note, 0x7F});
        events.push_back({note.start + note.length, note.note, 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    auto putDelay = [&](uint32_t ticks) {
        std::vector<uint8_t> groups{static_cast<uint8_t>(ticks & 0x7F)};
        while (ticks >>= 7) groups.insert(groups.begin(), static_cast<uint8_t>(0x80 | (ticks & 0x7F)));
        cmf.insert(cmf.end(), groups.begin(), groups.end());
    };
    putDelay(0);
    cmf.insert(cmf.end(), {0xC0, 0x00});  // instrument 0 on channel 0
    uint32_t now = 0;
    for (const Event& event : events) {
        putDelay(event.time - now);
        now = event.time;
        cmf.insert(cmf.end(), {0x90, event.note, event.velocity});
    }
    putDelay(songTicks - now);
    cmf.insert(cmf.end(), {0xFF, 0x2F, 0x00});
    return cmf;
}

}  // namespace numora::testing
