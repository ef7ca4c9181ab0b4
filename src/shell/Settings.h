#pragma once
// The settings record: sixteen bytes kept in QIL.CFG between runs, and this run's switches and levels.
// The first run asks, on the text console, about the sound lock-out and the only child's name.

#include <array>
#include <cstdint>

namespace numora {

struct Program;

inline constexpr const char* SettingsFileName = "QIL.CFG";
inline constexpr const char* NameFileName = "QIL.NAM";
inline constexpr uint8_t FirstRunVolume = 8;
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

    std::array<uint8_t, 16> storedBytes() const;
    void setStoredBytes(const std::array<uint8_t, 16>& bytes);
};

// The first-run dialogue when QIL.CFG is missing, then QIL.CFG and QIL.NAM.
void loadSettings(Program& program);
// QIL.CFG gets the lock-out and the volumes of this run.
void saveSettings(Program& program);
void runFirstRunDialogue(Program& program);

}  // namespace numora
