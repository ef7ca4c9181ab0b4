#pragma once
// The program's sound layer over the sound kit: card detection, the sound buffers, songs with their
// fades, digitised effects and voice clips, spoken words, and PC-speaker tones without a Sound Blaster.

#include <array>
#include <cstdint>
#include <span>

#include "program/SoundState.h"

namespace numora {

struct Program;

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
// Word m of QIL1W.DAT; as a word of the game unless kind says it names a choice.
void playWordClip(Program& program, uint8_t word, ClipKind kind = ClipKind::Word);
// Words and spoken help in the one voice, a few steps above the effects, the music lowered under it
// (all but stopped under the help's sentences and names).
void speakClip(Program& program, std::span<const uint8_t> voc, ClipKind kind);
// A spoken number or word of a sum is playing.
bool isWordPlaying(Program& program);
// A line of the spoken help or a choice's name is playing.
bool isHelpPlaying(Program& program);
// The three resident effects from the start of QIL1V.DAT.
void loadEffectClips(Program& program);
void freeEffectClips(Program& program);

}  // namespace numora
