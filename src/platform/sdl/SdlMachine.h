#pragma once
// The real machine: an SDL2 window showing the 320x200 picture with 4:3 aspect correction and
// integer scaling (text mode drawn with the 8x16 console font), keyboard and mouse from the window,
// the wall clock, and sound through the audio device.

#include <SDL.h>

#include <chrono>
#include <memory>

#include "platform/common/CommonMachine.h"
#include "platform/sdl/SdlAudio.h"

namespace numora {

class SdlMachine : public CommonMachine {
public:
    // Opens the window and, when it can, the audio device; throws std::runtime_error when there is
    // no display to open a window on.
    explicit SdlMachine(std::filesystem::path directory);
    ~SdlMachine() override;

    void delayMilliseconds(unsigned ms) override;
    SoundKit& soundKit() override { return audio_.soundKit(); }
    void sceneEntered(std::string_view, int) override {}

protected:
    uint64_t clockMilliseconds() override;
    void idlePoll() override;
    void echoConsoleText(std::string_view utf8) override;

private:
    void pumpEvents();
    void handleKey(const SDL_KeyboardEvent& key);
    void handleText(const char* utf8);
    void presentIfDue();
    void toggleFullscreen();
    void moveMouseFromWindow(int windowX, int windowY);

    struct SdlSubsystems {
        SdlSubsystems();
        ~SdlSubsystems();
    } subsystems_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* graphicsTexture_ = nullptr;
    SDL_Texture* textTexture_ = nullptr;
    SdlAudio audio_;

    std::chrono::steady_clock::time_point started_;
    uint64_t startOfDayMs_ = 0;
    std::chrono::steady_clock::time_point nextFrame_;
    std::chrono::nanoseconds framePeriod_{16'666'667};
    bool repaintWanted_ = true;
    bool cursorLitShown_ = false;
    static constexpr int PollsPerRest = 4;
    int pollsSinceRest_ = 0;
    bool echoToTerminal_ = false;
    uint16_t buttons_ = 0;
};

}  // namespace numora
