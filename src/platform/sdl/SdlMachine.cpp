#include "platform/sdl/SdlMachine.h"

#include <unistd.h>

#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "platform/ProgramExit.h"

namespace numora {

namespace {

constexpr int LogicalWidth = 320;
constexpr int LogicalHeight = 240;  // the 200 rows stretched to the 4:3 shape of a VGA monitor

uint64_t wallClockMillisecondsSinceMidnight() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceEpoch = now.time_since_epoch();
    uint64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    return ((local.tm_hour * 60ull + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
}

}  // namespace

SdlMachine::SdlSubsystems::SdlSubsystems() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
}

SdlMachine::SdlSubsystems::~SdlSubsystems() { SDL_Quit(); }

SdlMachine::SdlMachine(std::filesystem::path directory) : CommonMachine(std::move(directory)) {
    SDL_Rect usable{0, 0, 1280, 960};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The largest whole scale that leaves a margin on the desktop.
    int scale = std::max(1, std::min((usable.w * 9 / 10) / LogicalWidth, (usable.h * 9 / 10) / LogicalHeight));
    window_ = SDL_CreateWindow("Brinwick Numora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               LogicalWidth * scale, LogicalHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(renderer_, LogicalWidth, LogicalHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    graphicsTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                         ScreenWidth, ScreenHeight);
    textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, 640, 400);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();

    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        framePeriod_ = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);

    echoToTerminal_ = ::isatty(STDOUT_FILENO) == 1;
    started_ = std::chrono::steady_clock::now();
    nextFrame_ = started_;
    startOfDayMs_ = wallClockMillisecondsSinceMidnight();
}

SdlMachine::~SdlMachine() {
    if (textTexture_) SDL_DestroyTexture(textTexture_);
    if (graphicsTexture_) SDL_DestroyTexture(graphicsTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

uint64_t SdlMachine::clockMilliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - started_;
    return startOfDayMs_ + std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void SdlMachine::echoConsoleText(std::string_view utf8) {
    if (echoToTerminal_) std::cout << utf8 << std::flush;
}

void SdlMachine::toggleFullscreen() {
    bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    repaintWanted_ = true;
}

void SdlMachine::moveMouseFromWindow(int logicalX, int logicalY) {
    // Positions arrive in the 320x240 logical picture; the driver counts 640 across and 200 down.
    moveMouseTo(logicalX * 2, logicalY * ScreenHeight / LogicalHeight);
}

void SdlMachine::handleKey(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    bool alt = key.keysym.mod & KMOD_ALT;
    if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
        toggleFullscreen();
        return;
    }
    if (alt && code >= SDLK_a && code <= SDLK_z) {
        pushExtendedKey(LetterScanCodes[code - SDLK_a]);
        return;
    }
    switch (code) {
    case SDLK_ESCAPE: pushKey(27); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: pushKey(13); return;
    case SDLK_BACKSPACE: pushKey(8); return;
    case SDLK_TAB: pushKey(9); return;
    case SDLK_UP: pushExtendedKey(72); return;
    case SDLK_DOWN: pushExtendedKey(80); return;
    case SDLK_LEFT: pushExtendedKey(75); return;
    case SDLK_RIGHT: pushExtendedKey(77); return;
    case SDLK_HOME: pushExtendedKey(71); return;
    case SDLK_END: pushExtendedKey(79); return;
    case SDLK_PAGEUP: pushExtendedKey(73); return;
    case SDLK_PAGEDOWN: pushExtendedKey(81); return;
    case SDLK_INSERT: pushExtendedKey(82); return;
    case SDLK_DELETE: pushExtendedKey(83); return;
    default: break;
    }
    if (code >= SDLK_F1 && code <= SDLK_F10) pushExtendedKey(static_cast<uint8_t>(59 + (code - SDLK_F1)));
}

void SdlMachine::handleText(const char* utf8) {
    if (SDL_GetModState() & KMOD_ALT) return;  // Alt combinations arrive as key presses
    for (const char* c = utf8; *c; ++c) {
        auto byte = static_cast<uint8_t>(*c);
        if (byte >= 32 && byte < 127) pushKey(byte);
    }
}

void SdlMachine::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: throw ProgramExit{0};
        case SDL_KEYDOWN: handleKey(event.key); break;
        case SDL_TEXTINPUT: handleText(event.text.text); break;
        case SDL_MOUSEMOTION: moveMouseFromWindow(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                           : event.button.button == SDL_BUTTON_RIGHT ? 2
                           : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                      : 0;
            buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
            moveMouseFromWindow(event.button.x, event.button.y);
            setMouseButtons(buttons_);
            break;
        }
        case SDL_WINDOWEVENT: repaintWanted_ = true; break;
        default: break;
        }
    }
}

void SdlMachine::presentIfDue() {
    auto now = std::chrono::steady_clock::now();
    if (now < nextFrame_) return;
    // Frames keep a fixed rhythm; after a long pause the rhythm starts again from now.
    nextFrame_ += framePeriod_;
    if (nextFrame_ < now) nextFrame_ = now + framePeriod_;
    const uint64_t msSinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
    const bool cursorLit = displayMode() == DisplayMode::Text && cursorVisible() && textCursorLit(msSinceStart);
    if (cursorLit != cursorLitShown_) repaintWanted_ = true;
    if (!takeDisplayChanged() && !repaintWanted_) return;
    repaintWanted_ = false;
    cursorLitShown_ = cursorLit;
    SDL_Texture* texture = graphicsTexture_;
    if (displayMode() == DisplayMode::Graphics) {
        auto rgb = renderGraphicsMode(graphicsMemory(), dac());
        SDL_UpdateTexture(graphicsTexture_, nullptr, rgb.data(), ScreenWidth * 3);
    } else {
        auto rgb = renderTextMode(textMemory());
        if (cursorLit) drawTextCursor(rgb, cursorColumn(), cursorRow());
        SDL_UpdateTexture(textTexture_, nullptr, rgb.data(), 640 * 3);
        texture = textTexture_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect picture{0, 0, LogicalWidth, LogicalHeight};
    SDL_RenderCopy(renderer_, texture, nullptr, &picture);
    SDL_RenderPresent(renderer_);
}

void SdlMachine::idlePoll() {
    // A poll costs about a millisecond, but waking up for every single one would cost more CPU than
    // the program's whole work: the polls are paid for together, a few milliseconds at a time.
    if (++pollsSinceRest_ < PollsPerRest) return;
    pollsSinceRest_ = 0;
    pumpEvents();
    presentIfDue();
#ifndef NUMORA_BUSY_POLL
    std::this_thread::sleep_for(std::chrono::milliseconds(PollsPerRest));
#endif
}

void SdlMachine::delayMilliseconds(unsigned ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pumpEvents();
        presentIfDue();
        auto now = std::chrono::steady_clock::now();
        if (now >= until) return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(2)));
    }
}

}  // namespace numora
