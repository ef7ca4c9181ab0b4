/*
 * Plays the songs, effects, voice clips and spoken words through the machine's sound kit, reading
 * them from three data files by fixed offset tables. initSound detects the card and allocates the
 * music, voice and word buffers that loadSong, loadVoiceClip and playWordClip fill, while
 * loadEffectClips keeps the resident effects in blocks of their own. Program.sound holds the
 * shared state: the buffers, whether a song is playing, the voice clip now loaded and the kind of
 * the last clip, which lets spoken help hold effects back. Volumes come from Settings and reach
 * the mixer only with a Sound Blaster; on other cards effects fall back to PC-speaker tunes.
 */
#include "sound/Sound.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resources/CheckedFile.h"
#include "program/Program.h"
#include "resources/Memory.h"

namespace numora {

namespace {

constexpr const char* SongsFileName = "QIL1M.DAT";
constexpr const char* ClipsFileName = "QIL1V.DAT";
constexpr const char* WordsFileName = "QIL1W.DAT";

// Songs are numbered from 1, so song n is entry n-1, and each block is read into the music buffer
// byte for byte.
constexpr std::array<FileBlock, 6> SongEntries = {{
    {0, 5851}, {5851, 9472}, {15323, 8618}, {23941, 5347}, {29288, 23633}, {52921, 14956},
}};
// Clips 4..14; 1..3 are the resident effects at the start of the same file.
constexpr std::array<FileBlock, 11> VoiceClipEntries = {{
    {21860, 3109}, {24969, 16353}, {41322, 10407}, {51729, 32273}, {84002, 14633}, {98635, 167},
    {98802, 2233}, {101035, 28033}, {129068, 12333}, {141401, 13983}, {155384, 31233},
}};
constexpr std::array<FileBlock, 14> WordEntries = {{
    {0, 8073},     {8073, 6433},  {14506, 5833}, {20339, 6033}, {26372, 4673}, {31045, 6053}, {37098, 6633},
    {43731, 6883}, {50614, 6183}, {56797, 8183}, {64980, 4611}, {69591, 9333}, {78924, 7933}, {86857, 7783},
}};

constexpr uint8_t SongFadeOutStepMs = 80;
constexpr uint8_t SongFadeInStepMs = 40;
// The Sand Brushing song plays a few steps below the setting, when the setting leaves room for it.
constexpr uint8_t QuieterSong = 5;
constexpr uint8_t QuieterSongSteps = 3;
constexpr uint8_t QuieterSongLeastVolume = 5;
constexpr uint8_t WordVolumeRaise = 5;
constexpr uint8_t FirstVoiceClip = 4;

struct Tone {
    uint16_t hz;  // 0 is a pause
    uint16_t ms;
};

// Effects 3 and 10 share a tune. Any effect not listed gives an empty tune, which only switches
// the speaker off.
std::vector<Tone> speakerSequence(uint8_t effect) {
    switch (effect) {
    case 1: return {{800, 35}, {1000, 35}, {1200, 35}};
    case 2: return {{200, 35}, {100, 35}, {50, 100}};
    case 3:
    case 10: return {{500, 35}, {0, 10}, {50, 35}, {0, 10}, {300, 35}};
    case 4: return {{20, 35}, {50, 50}, {80, 50}};
    // Eight 10 ms tones rising by 40 Hz: 240, 280 and so on up to 520 Hz.
    case 9: {
        std::vector<Tone> tones;
        for (uint16_t i = 1; i <= 8; ++i) tones.push_back({static_cast<uint16_t>(200 + 40 * i), 10});
        return tones;
    }
    // Twelve 10 ms steps from 100 Hz up to 1200 Hz, then three pairs of 1200 Hz and 600 Hz tones
    // of 30 ms each.
    case 11: {
        std::vector<Tone> tones;
        for (uint16_t i = 1; i <= 12; ++i) tones.push_back({static_cast<uint16_t>(100 * i), 10});
        for (int i = 0; i < 3; ++i) {
            tones.push_back({1200, 30});
            tones.push_back({600, 30});
        }
        return tones;
    }
    default: return {};
    }
}

// Effects beyond the clip table have no clip to play.
bool isVoiceClip(uint16_t clip) { return clip >= FirstVoiceClip && clip < FirstVoiceClip + VoiceClipEntries.size(); }

bool hasSoundBlaster(const Program& program) { return program.sound.soundCard == SoundCardKind::SoundBlaster; }

void setVoiceMixer(Program& program, uint8_t volume) {
    program.machine.soundKit().setVoiceVolume(volume, volume);
}

// A pause is logged as a tone of 0 Hz.
void playSpeakerSequence(Program& program, uint8_t effect) {
    SoundKit& kit = program.machine.soundKit();
    for (const Tone& tone : speakerSequence(effect)) {
        if (tone.hz == 0) kit.speakerOff();
        else kit.speakerOn(tone.hz);
        program.observer.traceEvent("speaker " + std::to_string(tone.hz) + " " + std::to_string(tone.ms));
        program.machine.delayMilliseconds(tone.ms);
    }
    kit.speakerOff();
}

// Only a block that starts with the CTMF signature is handed to the kit; a shorter or different
// block is never started.
bool isCmfSong(std::span<const uint8_t> song) {
    constexpr std::string_view Signature = "CTMF";
    return song.size() >= Signature.size() && std::equal(Signature.begin(), Signature.end(), song.begin());
}

std::span<const uint8_t> songInMusicBuffer(const Program& program) {
    // at throws std::out_of_range when currentSong is 0 or beyond the table, before any byte is
    // taken.
    const FileBlock& entry = SongEntries.at(program.settings.currentSong - 1);
    return program.sound.musicBuffer.bytes().first(entry.size);
}

// The kit keeps recordings of these songs only.
void tellKitTheSongs(Program& program) {
    std::size_t end = 0;
    // One read covers everything from offset 0 to the furthest end of any entry, and each song is
    // then sliced out of that buffer.
    for (const FileBlock& entry : SongEntries) end = std::max<std::size_t>(end, entry.offset + entry.size);
    std::vector<uint8_t> file(end);
    readFileBlock(program, SongsFileName, 0, file);
    std::vector<std::span<const uint8_t>> songs;
    for (const FileBlock& entry : SongEntries)
        songs.push_back(std::span<const uint8_t>(file).subspan(entry.offset, entry.size));
    program.machine.soundKit().songsInUse(songs);
}

}  // namespace

void initSound(Program& program) {
    SoundKit& kit = program.machine.soundKit();
    SoundKit::Card card = kit.detect();
    // Anything the kit detects other than these two cards counts as no card.
    program.sound.soundCard = card == SoundKit::Card::SoundBlaster ? SoundCardKind::SoundBlaster
                              : card == SoundKit::Card::AdLib      ? SoundCardKind::AdLib
                                                                   : SoundCardKind::None;
    program.sound.musicBuffer = allocateOrStop(program, MusicBufferSize);
    program.sound.voiceBuffer = allocateOrStop(program, VoiceBufferSize);
    program.sound.wordClipBuffer = allocateOrStop(program, WordClipBufferSize);
    kit.setSongRepeat(true);
    tellKitTheSongs(program);
    if (hasSoundBlaster(program)) setVolumes(program, program.settings.musicVolume, program.settings.voiceVolume);
}

void shutdownSound(Program& program) {
    // Only the mixer goes silent, and Settings keeps the run's volumes. The buffers are freed in
    // the reverse of initSound's order.
    setVolumes(program, 0, 0);
    SoundKit& kit = program.machine.soundKit();
    kit.stopSong();
    program.sound.songPlaying = false;
    kit.stopClip();
    kit.shutdown();
    program.sound.wordClipBuffer.free();
    program.sound.voiceBuffer.free();
    program.sound.musicBuffer.free();
}

void setVolumes(Program& program, uint8_t music, uint8_t voice) {
    // Without a Sound Blaster nothing reaches the kit or the log, so callers can call this
    // whatever the card.
    if (!hasSoundBlaster(program)) return;
    SoundKit& kit = program.machine.soundKit();
    kit.setFmVolume(music, music);
    kit.setVoiceVolume(voice, voice);
    program.observer.traceEvent("volumes " + std::to_string(music) + " " + std::to_string(voice));
}

void stopMusic(Program& program) {
    program.sound.songPlaying = false;
    program.machine.soundKit().stopSong();
    program.machine.soundKit().stopClip();
    program.observer.traceEvent("music-stop");
}

void loadSong(Program& program, uint8_t song) {
    program.observer.traceEvent("song-load " + std::to_string(song));
    // Fading out silence would only keep the screen waiting.
    if (program.sound.songPlaying) {
        // The fade-out steps down from the music setting to 0 inclusive, 80 ms a step: from 8 that
        // is nine steps, or 720 ms.
        for (int volume = program.settings.musicVolume; volume >= 0; --volume) {
            setVolumes(program, static_cast<uint8_t>(volume), program.settings.voiceVolume);
            program.machine.delayMilliseconds(SongFadeOutStepMs);
        }
    }
    // Both song and clip stop before the new song overwrites the music buffer.
    stopMusic(program);
    const FileBlock& entry = SongEntries.at(song - 1);
    readFileBlock(program, SongsFileName, entry.offset, program.sound.musicBuffer.bytes().first(entry.size));
    program.settings.currentSong = song;
}

void startSong(Program& program) {
    const Settings& settings = program.settings;
    // Nothing starts without a card or with the music at 0, but the level setting below still
    // runs.
    if (program.sound.soundCard != SoundCardKind::None && settings.musicVolume > 0) {
        stopMusic(program);
        SoundKit& kit = program.machine.soundKit();
        // An AdLib card has no volume control: the FM plays at its own level. A Sound Blaster taken for
        // one by the command line gets its FM mixer back to full, since the song change at start-up
        // faded it to silence before the card was lowered.
        if (program.sound.soundCard == SoundCardKind::AdLib) kit.setFmVolume(LoudestVolume, LoudestVolume);
        std::span<const uint8_t> song = songInMusicBuffer(program);
        if (isCmfSong(song)) {
            kit.startSong(song);
            program.sound.songPlaying = true;
            program.observer.traceEvent("song-start");
        }
        // The menu song gets no fade-in and takes its level below. Other songs fade in from 0 in
        // 40 ms steps: a setting of 8 gives eight steps, or 320 ms.
        if (settings.currentSong != MenuSong) {
            for (uint8_t volume = 0; volume < settings.musicVolume; ++volume) {
                setVolumes(program, volume, settings.voiceVolume);
                program.machine.delayMilliseconds(SongFadeInStepMs);
            }
        }
    }
    // A setting of 8 plays this song at 5. Under QuieterSongLeastVolume no level is set here.
    if (settings.currentSong == QuieterSong) {
        if (settings.musicVolume >= QuieterSongLeastVolume)
            setVolumes(program, settings.musicVolume - QuieterSongSteps, settings.voiceVolume);
    } else {
        setVolumes(program, settings.musicVolume, settings.voiceVolume);
    }
}

void playEffect(Program& program, uint8_t effect) {
    program.observer.traceEvent("effect " + std::to_string(effect));
    uint8_t voiceVolume = program.settings.voiceVolume;
    // A voice volume of 0 silences effects on every card, the speaker included, though the effect
    // is still logged.
    if (voiceVolume == 0) return;
    // An AdLib card, or no card at all, plays the effect's speaker tune instead of a clip.
    if (!hasSoundBlaster(program)) {
        playSpeakerSequence(program, effect);
        return;
    }
    // The effects wait their turn while the help speaks to a child who cannot read: a beep over a
    // sentence would take its words away. Whatever ends the help (a click, a key) stops it first.
    if (isHelpPlaying(program)) return;
    setVoiceMixer(program, voiceVolume);
    SoundKit& kit = program.machine.soundKit();
    // Effects up to EffectClipSizes.size() play from their resident blocks. Voice-clip numbers
    // share the one voice buffer, which is reloaded only when a different clip was last loaded
    // into it.
    if (effect >= 1 && effect <= EffectClipSizes.size()) {
        kit.startClip(program.sound.effectClips[effect - 1].bytes());
        // Marking the clip as an effect keeps isWordPlaying and isHelpPlaying false while it
        // sounds.
        program.sound.lastClip = ClipKind::Effect;
    } else if (isVoiceClip(effect)) {
        if (effect != program.sound.currentVoiceClip) loadVoiceClip(program, effect);
        kit.startClip(program.sound.voiceBuffer.bytes().first(VoiceClipEntries[effect - FirstVoiceClip].size));
        program.sound.lastClip = ClipKind::Effect;
    }
}

void loadVoiceClip(Program& program, uint16_t clip) {
    if (!isVoiceClip(clip)) return;
    // currentVoiceClip is set before the read, so next time playEffect knows the buffer already
    // holds this clip.
    program.sound.currentVoiceClip = clip;
    const FileBlock& entry = VoiceClipEntries[clip - FirstVoiceClip];
    readFileBlock(program, ClipsFileName, entry.offset, program.sound.voiceBuffer.bytes().first(entry.size));
    program.observer.traceEvent("clip " + std::to_string(clip));
}

bool isVoicePlaying(Program& program) {
    return hasSoundBlaster(program) && program.machine.soundKit().isClipPlaying();
}

void stopVoice(Program& program) { program.machine.soundKit().stopClip(); }

void playWordClip(Program& program, uint8_t word, ClipKind kind) {
    // Words need a Sound Blaster, a voice volume above 0 and QIL1W.DAT; otherwise the call does
    // nothing.
    if (!hasSoundBlaster(program) || program.settings.voiceVolume == 0 || !fileExists(program, WordsFileName))
        return;
    // Words beyond the table have no clip.
    if (word < 1 || word > WordEntries.size()) return;
    const FileBlock& entry = WordEntries[word - 1];
    std::span<uint8_t> clip = program.sound.wordClipBuffer.bytes().first(entry.size);
    // Words are not cached: each call reads its block into the word buffer again.
    readFileBlock(program, WordsFileName, entry.offset, clip);
    speakClip(program, clip, kind);
    // Clips of other kinds played here are not logged.
    if (kind == ClipKind::Word) program.observer.traceEvent("word " + std::to_string(word));
}

void speakClip(Program& program, std::span<const uint8_t> voc, ClipKind kind) {
    // Speech plays WordVolumeRaise above the voice setting, capped at LoudestVolume: 8 gives 13,
    // while 12 would give 17 and is capped.
    setVoiceMixer(program, std::min<uint8_t>(program.settings.voiceVolume + WordVolumeRaise, LoudestVolume));
    // Every kind other than Word is spoken as a sentence.
    program.machine.soundKit().startSpeech(voc, kind == ClipKind::Word ? SoundKit::Speech::Word
                                                                        : SoundKit::Speech::Sentence);
    program.sound.lastClip = kind;
}

bool isWordPlaying(Program& program) { return program.sound.lastClip == ClipKind::Word && isVoicePlaying(program); }

// A player's name counts as help too, so it also holds effects back.
bool isHelpPlaying(Program& program) {
    return (program.sound.lastClip == ClipKind::Help || program.sound.lastClip == ClipKind::Name) &&
           isVoicePlaying(program);
}

void loadEffectClips(Program& program) {
    CheckedFile file = CheckedFile::openForReading(program, ClipsFileName);
    // The resident effects are read one after another from QIL1V.DAT, each into a block of its own
    // size taken from allocateOrStop.
    for (std::size_t i = 0; i < EffectClipSizes.size(); ++i) {
        program.sound.effectClips[i] = allocateOrStop(program, EffectClipSizes[i]);
        file.read(program.sound.effectClips[i].bytes());
    }
    file.close();
}

void freeEffectClips(Program& program) {
    // Freed in the reverse of their allocation order.
    for (auto clip = program.sound.effectClips.rbegin(); clip != program.sound.effectClips.rend(); ++clip)
        clip->free();
}

}  // namespace numora
