#include "platform/web/WebMachine.h"

#include <emscripten.h>

namespace numora {

namespace {

// About 43 ms at 48 kHz: the page mixes on its main thread, between frames and the program's work.
constexpr uint16_t PageAudioBufferFrames = 2048;

WindowOptions pageWindow() {
    WindowOptions options;
    options.audioBufferFrames = PageAudioBufferFrames;
    return options;
}

}  // namespace

WebMachine::WebMachine(std::filesystem::path directory, std::filesystem::path dataDirectory)
    : SdlMachine(std::move(directory), std::move(dataDirectory), pageWindow()) {}

void WebMachine::rest(std::chrono::nanoseconds time) {
    // The browser's timers count whole milliseconds; a shorter rest still gives the page its turn.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(time).count();
    emscripten_sleep(static_cast<unsigned>(ms));
}

void WebMachine::fileWritten(std::string_view) {
    // The page's storage module copies the folder into IndexedDB in the background.
    EM_ASM({ Module.numoraStorage.save(); });
}

}  // namespace numora
