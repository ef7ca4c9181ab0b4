/*
 * Compiles a Song into one fixed-size music block. encodeMusic turns each voice's notes into a
 * sorted stream of timed channel messages. compileSong checks every instrument against the bank,
 * then lays out a header, three text tags, the instrument records and the stream, throwing an
 * AssetError if they do not fit. Voice n plays on channel n, and each distinct instrument is
 * stored once however many voices use it.
 */
#include "AssetError.h"
#include "audio/Song.h"

#include <algorithm>
#include <string_view>

namespace numora::assets {
namespace {

constexpr size_t headerBytes = 40;
constexpr size_t instrumentRecordBytes = 16;

// Declaration order sets the tie-break on equal ticks: releases first, then program changes, then
// presses, then the end marker.
enum class EventOrder { KeyRelease, ProgramChange, KeyPress, EndOfTrack };

struct MusicEvent {
    int tick;
    EventOrder order;
    int channel;
    std::vector<uint8_t> message;  // status byte first
};

// Writes seven bits per byte, most significant group first, with the high bit set on every byte
// but the last. 200 splits into groups 0x48 and 0x01 and is written as 0x81 0x48.
void putVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

// Writes a little-endian 16-bit word; values above 0xFFFF lose their high bits.
void putWord(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = value & 0xFF;
    out[at + 1] = (value >> 8) & 0xFF;
}

// Every key is released with a note-on of velocity 0 rather than a note-off (0x80), which some
// players read wrongly; releases come before presses on the same tick, so a repeated note
// restarts cleanly. The stream ends on the last bar line, where the player starts it again.
std::vector<uint8_t> encodeMusic(const Song& song, const std::vector<int>& instrumentOfVoice) {
    std::vector<MusicEvent> events;
    for (size_t channel = 0; channel < song.voices.size(); ++channel) {
        const SongVoice& voice = song.voices[channel];
        const int ch = static_cast<int>(channel);
        events.push_back({0, EventOrder::ProgramChange, ch,
                          {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(instrumentOfVoice[channel])}});
        for (const TimedNote& note : voice.notes) {
            // A note is held for its length less the voice's gap. When the gap would use up the
            // whole note, it is held for half its length, at least one tick. Length 24 with gap 4
            // holds 20 ticks; length 3 with gap 4 holds 1.
            const int heldTicks = voice.gapTicks < note.lengthTicks ? note.lengthTicks - voice.gapTicks
                                                                    : std::max(1, note.lengthTicks / 2);
            const auto key = static_cast<uint8_t>(note.midiNote);
            events.push_back({note.startTick, EventOrder::KeyPress, ch,
                              {static_cast<uint8_t>(0x90 | ch), key, static_cast<uint8_t>(voice.velocity)}});
            events.push_back({note.startTick + heldTicks, EventOrder::KeyRelease, ch,
                              {static_cast<uint8_t>(0x90 | ch), key, 0}});
        }
    }
    events.push_back({song.lengthTicks, EventOrder::EndOfTrack, 0, {0xFF, 0x2F, 0x00}});
    // The sort is stable, so events equal on all three keys keep the order they were added in.
    std::stable_sort(events.begin(), events.end(), [](const MusicEvent& a, const MusicEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return a.channel < b.channel;
    });

    std::vector<uint8_t> music;
    int lastTick = 0;
    uint8_t runningStatus = 0;
    for (const MusicEvent& event : events) {
        // Each event's time is stored as the difference from the previous event.
        putVariableLength(music, static_cast<uint32_t>(event.tick - lastTick));
        lastTick = event.tick;
        // A channel message whose status equals the previous one omits its status byte. Releases
        // use the same 0x90 status as presses, so runs of notes on one channel share it. The
        // end-of-track event (0xFF) is always written in full and resets the running status.
        const bool sameStatus = event.message[0] == runningStatus && event.message[0] < 0xF0;
        music.insert(music.end(), event.message.begin() + (sameStatus ? 1 : 0), event.message.end());
        runningStatus = event.message[0] < 0xF0 ? event.message[0] : 0;
    }
    return music;
}

}  // namespace

std::vector<uint8_t> compileSong(const std::string& assetName, const Song& song, const InstrumentBank& bank,
                                 size_t fileSize) {
    std::vector<std::string> instruments;
    std::vector<int> instrumentOfVoice;
    for (const SongVoice& voice : song.voices) {
        // Fails before anything is written for a voice whose instrument the bank does not define.
        if (!bank.count(voice.instrument))
            throw AssetError(assetName + ": no instrument \"" + voice.instrument + "\" in the bank");
        auto found = std::find(instruments.begin(), instruments.end(), voice.instrument);
        // Instruments are kept in first-use order; a voice that reuses one gets the existing
        // index.
        if (found == instruments.end()) found = instruments.insert(instruments.end(), voice.instrument);
        instrumentOfVoice.push_back(static_cast<int>(found - instruments.begin()));
    }
    const std::vector<uint8_t> music = encodeMusic(song, instrumentOfVoice);

    const std::string composer = "Arranged for Brinwick Numora";
    const std::string remarks = "Tune: " + song.tune;
    // Each of the three tags ends with a zero byte, hence the 3.
    const size_t tagBytes = song.title.size() + composer.size() + remarks.size() + 3;
    const size_t instrumentBytes = instruments.size() * instrumentRecordBytes;
    const size_t needed = headerBytes + tagBytes + instrumentBytes + music.size();
    if (needed > fileSize)
        throw AssetError(assetName + ": the song needs " + std::to_string(needed) + " bytes, its block holds " +
                         std::to_string(fileSize));

    // Header, tags, then zero padding, so the instruments and the music end the file.
    std::vector<uint8_t> file(fileSize, 0);
    constexpr std::string_view signature = "CTMF";
    std::copy(signature.begin(), signature.end(), file.begin());
    // The instruments and the music are placed against the end of the block, so all padding lies
    // between the tags and the instruments.
    const size_t instrumentOffset = fileSize - music.size() - instrumentBytes;
    const size_t musicOffset = fileSize - music.size();
    putWord(file, 4, 0x0101);
    putWord(file, 6, instrumentOffset);
    putWord(file, 8, musicOffset);
    putWord(file, 10, ticksPerQuarter);
    // Ticks per second: at 120 quarter notes a minute, this is 2 * ticksPerQuarter.
    putWord(file, 12, song.quarterNotesPerMinute * ticksPerQuarter / 60);
    size_t tagAt = headerBytes;
    // Offsets 14, 16 and 18 hold where the title, the fixed composer line and the remarks start.
    // The tags follow one another from offset 40, and the zero fill supplies each terminator.
    for (size_t field : {14, 16, 18}) {
        const std::string& tag = field == 14 ? song.title : field == 16 ? composer : remarks;
        putWord(file, field, tagAt);
        std::copy(tag.begin(), tag.end(), file.begin() + static_cast<long>(tagAt));
        tagAt += tag.size() + 1;
    }
    // One flag byte per channel from offset 20, set to 1 for each voice's channel.
    for (size_t channel = 0; channel < song.voices.size(); ++channel) file[20 + channel] = 1;
    putWord(file, 36, instruments.size());
    putWord(file, 38, song.quarterNotesPerMinute);
    for (size_t i = 0; i < instruments.size(); ++i) {
        const InstrumentRecord& record = bank.at(instruments[i]);
        std::copy(record.begin(), record.end(), file.begin() + static_cast<long>(instrumentOffset + i * instrumentRecordBytes));
    }
    std::copy(music.begin(), music.end(), file.begin() + static_cast<long>(musicOffset));
    return file;
}

}  // namespace numora::assets
