#pragma once
// The settings record: sixteen bytes kept in QIL.CFG between runs, and this run's switches and levels.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Platform.h"

namespace numora {

inline constexpr const char* SettingsFileName = "QIL.CFG";
inline constexpr const char* NameFileName = "QIL.NAM";
inline constexpr uint8_t FirstRunVolume = 8;
// The highest volume of the mixer, for music and voice alike.
inline constexpr uint8_t LoudestVolume = SoundKit::LoudestVolume;
inline constexpr std::size_t NameLineLimit = 64;    // characters the dialogue's line keeps
inline constexpr std::size_t PlayerNameLimit = 24;  // characters of a name

struct Settings {
    // Kept in QIL.CFG.
    uint8_t lockOutChosen = 0;
    uint8_t savedMusicVolume = 0;
    uint8_t savedVoiceVolume = 0;
    std::array<uint8_t, 13> reserved{};
    // This run only.
    uint8_t lockOut = 0;
    uint8_t memoryReport = 0;
    uint8_t screenshotEnabled = 0;
    uint8_t musicVolume = 0;
    uint8_t voiceVolume = 0;
    uint8_t currentSong = 0;
    bool loaded = false;  // QIL.CFG has been read (or written by the first-run dialogue)

    std::array<uint8_t, 16> storedBytes() const;
    void setStoredBytes(const std::array<uint8_t, 16>& bytes);
};

}  // namespace numora
