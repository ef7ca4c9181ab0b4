#pragma once
// The program's sound layer over the sound kit: card detection, the sound buffers, songs with their
// fades, digitised effects and voice clips, spoken words, and PC-speaker tones without a Sound Blaster.

#include <array>
#include <cstdint>

#include "resources/Memory.h"

namespace numora {

struct Program;

enum class SoundCardKind : uint8_t { None = 0, AdLib = 1, SoundBlaster = 2 };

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
};

void initSound(Program& program);
void shutdownSound(Program& program);
void setVolumes(Program& program, uint8_t music, uint8_t voice);
void stopMusic(Program& program);
void loadSong(Program& program, uint8_t song);
void startSong(Program& program);
void playEffect(Program& program, uint8_t effect);
void loadVoiceClip(Program& program, uint16_t clip);
bool isVoicePlaying(Program& program);
void stopVoice(Program& program);
void playWordClip(Program& program, uint8_t word);
// The three resident effects from the start of QIL1V.DAT.
void loadEffectClips(Program& program);
void freeEffectClips(Program& program);

}  // namespace numora
