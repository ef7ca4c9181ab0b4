#include "platform/web/WebMachine.h"

#include <emscripten.h>

#include <algorithm>

namespace numora {

namespace {

// About 43 ms at 48 kHz: the page mixes on its main thread, between frames and the program's work.
constexpr uint16_t PageAudioBufferFrames = 2048;

WindowOptions pageWindow() {
    WindowOptions options;
    options.audioBufferFrames = PageAudioBufferFrames;
    options.audioRestsWhenQuiet = false;
    return options;
}

}  // namespace

WebMachine::WebMachine(std::filesystem::path directory, std::filesystem::path dataDirectory)
    : SdlMachine(std::move(directory), std::move(dataDirectory), pageWindow()) {}

bool WebMachine::waitForEvent(SDL_Event& event, std::chrono::milliseconds timeout) {
    // The page's events arrive only while it has its turn: it gets one every few milliseconds, so a
    // click is taken in at once and not at the end of the whole wait.
    constexpr std::chrono::milliseconds Turn{4};
    for (auto left = timeout;; left -= Turn) {
        if (SDL_PollEvent(&event)) return true;
        if (left <= std::chrono::milliseconds::zero()) return false;
        emscripten_sleep(static_cast<unsigned>(std::min(left, Turn).count()));
    }
}

void WebMachine::fileWritten(std::string_view) {
    // The page's storage module copies the folder into IndexedDB in the background.
    EM_ASM({ Module.numoraStorage.save(); });
}

}  // namespace numora
