#include "platform/sdl/SdlMachine.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "platform/common/WallClock.h"
#include "platform/ProgramExit.h"
#include "platform/sdl/WindowIcon.h"

namespace numora {

namespace {

constexpr int PictureWidth = 320;
constexpr int AspectHeight = 240;  // the 200 rows stretched to the 4:3 shape of a VGA monitor
constexpr int TextWidth = 640, TextHeight = 400;

// Without a display SDL falls back to drivers whose window nobody sees; only a user who names the
// driver gets one.
bool videoDriverChosen() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    return chosen && *chosen;
}

bool windowUnseen(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

bool terminalAttached() { return ::isatty(STDERR_FILENO) == 1 || ::isatty(STDOUT_FILENO) == 1; }

}  // namespace

SdlMachine::SdlSubsystems::SdlSubsystems() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    if (!videoDriverChosen() && windowUnseen(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        throw std::runtime_error("cannot open a window: no display");
    }
}

SdlMachine::SdlSubsystems::~SdlSubsystems() { SDL_Quit(); }

SdlMachine::SdlMachine(std::filesystem::path directory, std::optional<std::filesystem::path> dataDirectory,
                       WindowOptions options)
    : CommonMachine(std::move(directory), std::move(dataDirectory)),
      pictureHeight_(options.squarePixels ? ScreenHeight : AspectHeight),
      audio_(options.audioBufferFrames, options.audioRestsWhenQuiet, SongStore(options.songRecordings, options.songShelf),
             options.songPlayer) {
    SDL_Rect usable{0, 0, 1280, 960};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The largest whole scale that leaves a margin on the desktop, in the desktop's own points.
    int scale = std::max(2, std::min((usable.w * 9 / 10) / PictureWidth, (usable.h * 9 / 10) / pictureHeight_));
    window_ = SDL_CreateWindow("Brinwick Numora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               PictureWidth * scale, pictureHeight_ * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    if (!options.framesShownByMachine) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    // Only now: an OpenGL renderer makes the window anew without its minimum size, SDL ignores the
    // minimum size of a fullscreen window, and some window managers read it only when the window
    // first appears.
    if (options.minimumWidth > 0)
        SDL_SetWindowMinimumSize(window_, options.minimumWidth, options.minimumWidth * pictureHeight_ / PictureWidth);
    if (options.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    setWindowIcon();
    SDL_ShowWindow(window_);
    if (renderer_) {
        graphicsTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                             ScreenWidth, ScreenHeight);
        textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, TextWidth,
                                         TextHeight);
        if (!graphicsTexture_ || !textTexture_)
            throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
        SDL_SetTextureScaleMode(graphicsTexture_, SDL_ScaleModeNearest);
        SDL_SetTextureScaleMode(textTexture_, SDL_ScaleModeNearest);
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();

    SDL_DisplayMode mode{};
    FrameRhythm::Clock::duration framePeriod = FrameRhythm::DefaultPeriod;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        framePeriod = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);

    echoToTerminal_ = ::isatty(STDOUT_FILENO) == 1;
    if (const char* frameLog = std::getenv("NUMORA_FRAME_LOG")) frameLog_.open(frameLog);
    started_ = std::chrono::steady_clock::now();
    frames_.start(started_, framePeriod);
    const WallClock wallClock = readWallClock();
    firstDay_ = wallClock.day;
    startOfDayMs_ = wallClock.millisecondsSinceMidnight;
}

void SdlMachine::setWindowIcon() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, WindowIconPng.data(), WindowIconPng.size())) return;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width),
                                                           static_cast<int>(image.height), 32,
                                                           static_cast<int>(image.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

SdlMachine::~SdlMachine() {
    if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
    if (textTexture_) SDL_DestroyTexture(textTexture_);
    if (graphicsTexture_) SDL_DestroyTexture(graphicsTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void showFatalMessage(const std::string& message, SDL_Window* window) {
    std::cerr << message << std::endl;
    if (!terminalAttached()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brinwick Numora", message.c_str(), window);
}

void SdlMachine::reportStop() { showFatalMessage(stopReport(), window_); }

uint64_t SdlMachine::clockMilliseconds() { return clockMillisecondsAt(Clock::now()); }

uint64_t SdlMachine::clockMillisecondsAt(Clock::time_point moment) const {
    return startOfDayMs_ + std::chrono::duration_cast<std::chrono::milliseconds>(moment - started_).count();
}

void SdlMachine::echoConsoleText(std::string_view utf8) {
    if (echoToTerminal_) std::cout << utf8 << std::flush;
}

void SdlMachine::toggleFullscreen() {
    bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    repaintWanted_ = true;
    followRealMouse();
}

// The picture has a new place in the window: the pointer goes where the mouse stands over it, not
// where the old place put it.
void SdlMachine::followRealMouse() {
    if (!mouseInWindow_) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // X11 tells where the pointer is on the desktop; SDL's own reading is where it last saw it move,
    // which a fullscreen switch moving the window leaves behind.
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        int windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window_, &windowX, &windowY);
        x -= windowX;
        y -= windowY;
    }
    moveMouseFromWindow(x, y);
}

void SdlMachine::outputSize(int& width, int& height) const {
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
    else SDL_GetWindowSize(window_, &width, &height);
}

SDL_Rect SdlMachine::pictureRect() const {
    int width = 0, height = 0;
    outputSize(width, height);
    SDL_Rect rect{0, 0, width, height};
    if (width * pictureHeight_ > height * PictureWidth) rect.w = height * PictureWidth / pictureHeight_;
    else rect.h = width * pictureHeight_ / PictureWidth;
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

void SdlMachine::moveMouseFromWindow(int windowX, int windowY) {
    // Window positions are in points; the renderer's output may have more pixels (high DPI).
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return;
    moveMouseFromTouch(static_cast<float>(windowX) / windowWidth, static_cast<float>(windowY) / windowHeight);
}

void SdlMachine::moveMouseFromTouch(float x, float y) {
    // x and y run 0..1 across the window; the driver counts 640 across and 200 down the picture.
    int outputWidth = 0, outputHeight = 0;
    outputSize(outputWidth, outputHeight);
    SDL_Rect picture = pictureRect();
    if (picture.w <= 0 || picture.h <= 0) return;
    double across = (x * outputWidth - picture.x) / picture.w;
    double down = (y * outputHeight - picture.y) / picture.h;
    moveMouseTo(std::clamp(static_cast<int>(across * 640), 0, 639),
                std::clamp(static_cast<int>(down * ScreenHeight), 0, ScreenHeight - 1));
}

void SdlMachine::handleFinger(const SDL_TouchFingerEvent& finger) {
    // One finger drives the pointer: it moves where the finger goes and the left button is down
    // while the finger touches, so a tap is a click where the finger is.
    if (fingerDown_ && finger.fingerId != finger_) return;
    moveMouseFromTouch(finger.x, finger.y);
    if (finger.type == SDL_FINGERMOTION) return;
    fingerDown_ = finger.type == SDL_FINGERDOWN;
    finger_ = finger.fingerId;
    buttons_ = fingerDown_ ? (buttons_ | 1) : (buttons_ & ~1);
    setMouseButtons(buttons_);
}

void SdlMachine::handleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A button held when the focus went would otherwise stay down for good.
        buttons_ = 0;
        fingerDown_ = false;
        setMouseButtons(0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED: hidden_ = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: followRealMouse(); break;
    case SDL_WINDOWEVENT_ENTER: mouseInWindow_ = true; break;
    case SDL_WINDOWEVENT_LEAVE: mouseInWindow_ = false; break;
    default: break;
    }
    repaintWanted_ = true;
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

bool SdlMachine::pumpEvents() {
    audio_.keepUp();
    lastPump_ = Clock::now();
    bool any = takeOtherInput();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
        any = true;
    }
    return any;
}

void SdlMachine::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw WindowClosed{};
    case SDL_KEYDOWN: handleKey(event.key); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        mouseInWindow_ = true;
        moveMouseFromWindow(event.motion.x, event.motion.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFinger(event.tfinger); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        uint16_t bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                       : event.button.button == SDL_BUTTON_RIGHT ? 2
                       : event.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                  : 0;
        buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
        moveMouseFromWindow(event.button.x, event.button.y);
        setMouseButtons(buttons_);
        break;
    }
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED: audio_.deviceEvent(event.adevice); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: repaintWanted_ = true; break;
    default: break;
    }
}

void SdlMachine::checkDisplay(Clock::time_point now) {
    if (!displayUnchecked_) return;
    displayUnchecked_ = false;
    frames_.looked(now);
    if (takeDisplayChanged()) repaintWanted_ = true;
}

void SdlMachine::presentIfDue(Clock::time_point now) {
    if (!frames_.due(now)) return;
    const uint64_t msSinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
    const bool cursorLit = displayMode() == DisplayMode::Text && cursorVisible() && textCursorLit(msSinceStart);
    if (cursorLit != cursorLitShown_) repaintWanted_ = true;
    checkDisplay(now);
    if (!repaintWanted_ || hidden_) return;
    repaintWanted_ = false;
    frames_.shown(now);
    cursorLitShown_ = cursorLit;
    if (displayMode() == DisplayMode::Graphics) {
        auto rgb = renderGraphicsMode(graphicsMemory(), dac());
        showFrame(rgb, ScreenWidth, ScreenHeight);
    } else {
        auto rgb = renderTextMode(textMemory());
        if (cursorLit) drawTextCursor(rgb, cursorColumn(), cursorRow());
        showFrame(rgb, TextWidth, TextHeight);
    }
    if (frameLog_.is_open()) frameLog_ << std::chrono::duration_cast<std::chrono::microseconds>(now - started_).count() << '\n';
}

void SdlMachine::showFrame(std::span<const uint8_t> rgb, int width, int height) {
    SDL_Texture* texture = width == ScreenWidth ? graphicsTexture_ : textTexture_;
    SDL_UpdateTexture(texture, nullptr, rgb.data(), width * 3);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawScaled(texture, width, height, pictureRect());
    SDL_RenderPresent(renderer_);
}

void SdlMachine::drawScaled(SDL_Texture* source, int sourceWidth, int sourceHeight, const SDL_Rect& picture) {
    // Whole-number scaling alone leaves the 200 rows of a 4:3 picture 4 and 5 pixels high in turn; the
    // whole-number upscale filtered down to the rectangle keeps the pixels sharp and every row alike.
    int factor = std::max(1, (std::max(picture.h, picture.w * sourceHeight / sourceWidth) + sourceHeight - 1) / sourceHeight);
    int width = sourceWidth * factor, height = sourceHeight * factor;
    if (!scaledTexture_ || width != scaledWidth_ || height != scaledHeight_) {
        if (scaledTexture_) SDL_DestroyTexture(scaledTexture_);
        scaledTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
        scaledWidth_ = width;
        scaledHeight_ = height;
        if (scaledTexture_) SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
    }
    if (!scaledTexture_ || SDL_SetRenderTarget(renderer_, scaledTexture_) != 0) {
        SDL_RenderCopy(renderer_, source, nullptr, &picture);  // a renderer without target textures
        return;
    }
    SDL_RenderCopy(renderer_, source, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaledTexture_, nullptr, &picture);
}

void SdlMachine::restUntil(Clock::time_point deadline) {
    for (;;) {
        auto now = Clock::now();
        if (now >= deadline) return;
        // The program is held here: what it has drawn is all there is to show until it goes on.
        checkDisplay(now);
        auto wake = deadline;
        if (repaintWanted_ && !hidden_) {
            if (frames_.due(now)) {
                presentIfDue(now);
                continue;
            }
            wake = std::min(wake, frames_.next());
        }
        if (displayMode() == DisplayMode::Text && cursorVisible()) {
            auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count();
            wake = std::min(wake, started_ + std::chrono::milliseconds((sinceStart / TextCursorBlinkMs + 1) * TextCursorBlinkMs));
        }
        auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        SDL_Event event;
        if (waitForEvent(event, std::chrono::milliseconds(std::max<long long>(timeout, 1)))) {
            handleEvent(event);
            pumpEvents();
            presentIfDue();
            return;
        }
        audio_.keepUp();
        presentIfDue();
    }
}

bool SdlMachine::waitForEvent(SDL_Event& event, std::chrono::milliseconds timeout) {
    return SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count())) == 1;
}

void SdlMachine::idlePoll() {
    // The program has run since the last poll and may have drawn; a poll that finds nothing new, one
    // after another, means it is waiting for the clock, a click or a key, and it sleeps until one comes.
    displayUnchecked_ = true;
    const auto now = Clock::now();
    if (now >= clockChanges_) {
        uint64_t changesAtMs = nextClockChange(clockMillisecondsAt(now));
        clockChanges_ = started_ + std::chrono::milliseconds(changesAtMs - startOfDayMs_);
        quietPolls_ = 0;
        restStep_ = 0;
    }
    if (now - lastPump_ >= std::chrono::milliseconds(1) && pumpEvents()) {
        quietPolls_ = 0;
        restStep_ = 0;
    }
    // A frame drawn between two looks is shown when the program rests, at once.
    if (frames_.lookDue(now)) presentIfDue(now);
    // A loop that promised nothing before the clock's next step rests at once; any other after a run
    // of quiet polls.
    if (restStep_ == 0 && ++quietPolls_ < QuietPollsBeforeRest) return;
    quietPolls_ = 0;
    if (restStep_ != 0) {
        uint64_t stepAtMs = nextStepChange(clockMillisecondsAt(now), restStep_);
        restUntil(started_ + std::chrono::milliseconds(stepAtMs - startOfDayMs_));
        restStep_ = 0;
    } else {
        restUntil(clockChanges_);
    }
}

void SdlMachine::delayMilliseconds(unsigned ms) {
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    displayUnchecked_ = true;
    pumpEvents();
    presentIfDue();
    while (Clock::now() < until) restUntil(until);
}

}  // namespace numora
