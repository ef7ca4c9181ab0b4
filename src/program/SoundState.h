#pragma once
// What the sound layer keeps for the whole run: the card found, the sound buffers, the clip held and
// the spoken help.

#include <array>
#include <cstdint>
#include <vector>

#include "program/MemoryPool.h"

namespace numora {

enum class SoundCardKind : uint8_t { None = 0, AdLib = 1, SoundBlaster = 2 };
// What the clip last started on the voice channel is: an effect, a word of the game (a number or a
// sum), a line of the spoken help, or a choice's name (a line of the help or a number).
enum class ClipKind : uint8_t { None, Effect, Word, Help, Name };

inline constexpr uint16_t MusicBufferSize = 24000;
inline constexpr uint16_t VoiceBufferSize = 32273;
inline constexpr uint16_t WordClipBufferSize = 9344;
inline constexpr std::array<uint16_t, 3> EffectClipSizes = {3155, 7192, 11513};
inline constexpr uint8_t MenuSong = 6;

struct SoundState {
    SoundCardKind soundCard = SoundCardKind::None;
    Block musicBuffer;
    Block voiceBuffer;
    Block wordClipBuffer;
    std::array<Block, 3> effectClips;  // effectClip1..3, resident
    uint16_t currentVoiceClip = 0;
    bool songPlaying = false;  // from startSong to the next stopMusic
    ClipKind lastClip = ClipKind::None;
    // The spoken help, one clip per line in the help file's order; empty without a sound help file.
    std::vector<std::vector<uint8_t>> helpLines;
    // The menus' greetings said in this run, by help line: each greets only the first time.
    std::vector<bool> greeted;
};

}  // namespace numora
