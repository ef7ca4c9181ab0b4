#pragma once
// The real machine: an SDL2 window showing the 320x200 picture with 4:3 aspect correction (text mode
// drawn with the 8x16 console font), keyboard, mouse and touch from the window, the wall clock, and
// sound through the audio device.

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "platform/common/CommonMachine.h"
#include "platform/sdl/FrameRhythm.h"
#include "platform/sdl/SdlAudio.h"

namespace numora {

// A fatal message on standard error and, when no terminal would show it, in a message box.
void showFatalMessage(const std::string& message, SDL_Window* window = nullptr);

struct WindowOptions {
    bool squarePixels = false;  // 320x200 as it is, instead of the 4:3 shape of the monitors of the time
    bool fullscreen = false;
    uint16_t audioBufferFrames = SdlAudio::BufferFrames;  // a browser mixes between its other work: it needs more
    bool audioRestsWhenQuiet = true;  // a browser's audio once closed stays silent until the next click
    // Where whole song recordings are kept between runs, so each song is synthesised once; none by default.
    std::optional<std::filesystem::path> songRecordings = std::nullopt;
    // Where the recordings are kept when that folder only holds the one read or written (a page's).
    SongShelf* songShelf = nullptr;
    // Plays a song that plays alone in place of the audio device (a page's browser), or none.
    SongPlayer* songPlayer = nullptr;
    // The narrowest the window may be made; a page's picture fits any screen, a phone's too.
    int minimumWidth = 640;
    // The machine shows each frame itself (showFrame): the window gets no renderer. A page lets the
    // browser scale a small picture instead of drawing a large one.
    bool framesShownByMachine = false;
};

class SdlMachine : public CommonMachine {
public:
    // Opens the window and, when it can, the audio device; throws std::runtime_error when there is
    // no display to open a window on. The files are those of CommonMachine.
    SdlMachine(std::filesystem::path directory, std::optional<std::filesystem::path> dataDirectory = std::nullopt,
               WindowOptions options = {});
    ~SdlMachine() override;

    void delayMilliseconds(unsigned ms) override;
    SoundKit& soundKit() override { return audio_.soundKit(); }
    void sceneEntered(std::string_view, int) override {}
    void nothingBeforeClockStep(unsigned hundredths) override { restStep_ = hundredths; }

    // The program stopped on an error: its last console line, with the folder of the file it names,
    // goes to standard error and, when no terminal is attached to show it, into a message box over
    // the window.
    void reportStop();

protected:
    uint64_t clockMilliseconds() override;
    int64_t firstDay() override { return firstDay_; }
    void idlePoll() override;
    void echoConsoleText(std::string_view utf8) override;
    // Sleeps until an event comes (true, the event taken) or the time is up; the browser's machine
    // hands the page its turn while it waits.
    virtual bool waitForEvent(SDL_Event& event, std::chrono::milliseconds timeout);
    // Takes in input that reaches the machine beside SDL's events (the page's own buttons); true when
    // there was some.
    virtual bool takeOtherInput() { return false; }
    // Shows a changed frame: width x height pixels, RGB, row by row (the 320x200 picture, or the text
    // screen at 640x400), in the picture's place in the window.
    virtual void showFrame(std::span<const uint8_t> rgb, int width, int height);

private:
    using Clock = std::chrono::steady_clock;
    // Takes in the events and other input waiting; true when there were any.
    bool pumpEvents();
    void handleEvent(const SDL_Event& event);
    // Sleeps until an event comes or the deadline passes, showing on the way the last picture the
    // program drew.
    void restUntil(Clock::time_point deadline);
    uint64_t clockMillisecondsAt(Clock::time_point moment) const;
    void handleKey(const SDL_KeyboardEvent& key);
    void handleText(const char* utf8);
    // Compares the display with the picture shown, once for each time the program has run.
    void checkDisplay(Clock::time_point now);
    // Shows a changed picture when the frame's turn has come.
    void presentIfDue(Clock::time_point now = Clock::now());
    void toggleFullscreen();
    void moveMouseFromWindow(int windowX, int windowY);
    void followRealMouse();
    void moveMouseFromTouch(float x, float y);
    void handleFinger(const SDL_TouchFingerEvent& finger);
    void handleWindowEvent(const SDL_WindowEvent& window);
    void setWindowIcon();
    // Where the picture goes in the renderer's output (the window's, without a renderer): the largest
    // rectangle of its shape.
    SDL_Rect pictureRect() const;
    void outputSize(int& width, int& height) const;
    // The picture scaled up by whole numbers, then by the graphics card to the picture's rectangle.
    void drawScaled(SDL_Texture* source, int sourceWidth, int sourceHeight, const SDL_Rect& picture);

    struct SdlSubsystems {
        SdlSubsystems();
        ~SdlSubsystems();
    } subsystems_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* graphicsTexture_ = nullptr;
    SDL_Texture* textTexture_ = nullptr;
    SDL_Texture* scaledTexture_ = nullptr;  // the whole-number upscale, filtered on its way to the window
    int scaledWidth_ = 0, scaledHeight_ = 0;
    int pictureHeight_;  // in the picture's own shape: 240 rows for 4:3, 200 for square pixels
    bool hidden_ = false;  // minimised: nothing is drawn until the window comes back
    bool mouseInWindow_ = false;  // the mouse has moved over the window and not left it since
    SdlAudio audio_;

    Clock::time_point started_;
    uint64_t startOfDayMs_ = 0;
    int64_t firstDay_ = 0;
    FrameRhythm frames_;
    bool repaintWanted_ = true;  // the window shows something other than the display
    bool cursorLitShown_ = false;
    // The program has run since the display was last compared with the picture shown.
    bool displayUnchecked_ = true;
    // Polls in a row that found nothing new: a frame at work polls the mouse a dozen or two times
    // between drawing, a loop that waits polls on and on; past this many the program is waiting, and
    // sleeps until the clock's next change (a frame that polls more is late by that tick at most).
    static constexpr int QuietPollsBeforeRest = 64;
    int quietPolls_ = 0;
    Clock::time_point clockChanges_;  // when the time of day the program reads changes next
    // The waiting program needs no tick before the clock's next step of this many hundredths
    // (nothingBeforeClockStep), 0 for none: cleared by each tick and each input, so a loop that stops
    // saying so wakes at the next tick again.
    unsigned restStep_ = 0;
    Clock::time_point lastPump_;
    bool echoToTerminal_ = false;
    // When NUMORA_FRAME_LOG names a file (for bench/cpu-share.sh): the moment each frame is shown, in
    // microseconds since the start, one a line.
    std::ofstream frameLog_;
    uint16_t buttons_ = 0;
    SDL_FingerID finger_ = 0;  // the finger that drives the pointer, while one is down
    bool fingerDown_ = false;
};

}  // namespace numora
