#include "platform/web/WebMachine.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/ProgramExit.h"
#include "platform/common/ReplacedFiles.h"

namespace numora {

namespace {

// About 43 ms at 48 kHz: the page mixes on its main thread, between frames and the program's work.
constexpr uint16_t PageAudioBufferFrames = 2048;
// In the page's memory: a song's recording is there only while it is read or written.
constexpr const char* SongFolder = "/songs";

// The program waits while the recording comes out of the browser's storage (a few tens of
// milliseconds for a song of a minute), as the window waits for its disk.
EM_ASYNC_JS(void, fetchSongRecording, (const char* path), {
    const file = UTF8ToString(path);
    const bytes = await Module.numoraSongShelf.get(file.split('/').pop());
    if (!bytes) return;
    try {
        FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
        FS.writeFile(file, bytes);
    } catch (error) {
        console.warn('numora: a song recording could not be put in memory', error);
    }
});

EM_JS(void, shelveSongRecording, (const char* path, int written), {
    const file = UTF8ToString(path);
    try {
        if (written) Module.numoraSongShelf.put(file.split('/').pop(), FS.readFile(file));
        FS.unlink(file);
    } catch (error) {
        // Nothing of that name was fetched.
    }
});

EM_JS(void, keepOnlySongRecordings, (const char* names), {
    Module.numoraSongShelf.keepOnly(JSON.parse(UTF8ToString(names)));
});

// The song recordings in the browser's storage (storage.js), beside the child's folder and apart from
// it: they are made again when lost, and the child's files carried to another device leave them out.
class PageSongShelf : public SongShelf {
public:
    void fetch(const std::filesystem::path& path) override { fetchSongRecording(path.c_str()); }
    void done(const std::filesystem::path& path, bool written) override {
        shelveSongRecording(path.c_str(), written ? 1 : 0);
    }
    void keepOnly(const std::vector<std::string>& names) override {
        std::string list = "[";
        for (const std::string& name : names) list += (list.size() > 1 ? ",\"" : "\"") + name + '"';
        keepOnlySongRecordings((list + ']').c_str());
    }
};

// The browser plays a song that plays alone (song-player.js).
class PageSongPlayer : public SongPlayer {
public:
    void deviceOpened() override { EM_ASM({ Module.numoraSongPlayer.watch(); }); }
    bool play(const MixingSoundKit::SongAlone& song) override {
        // The browser's copy is made once for each recording.
        if (copied_.lock() != song.recording) {
            const SongRecording& recording = *song.recording;
            EM_ASM({ Module.numoraSongPlayer.prepare($0, $1); }, static_cast<int>(recording.frames()),
                   static_cast<int>(song.sampleRate));
            std::size_t at = 0;
            for (std::span<const int16_t> piece : recording.pieces()) {
                EM_ASM({ Module.numoraSongPlayer.fill($0, $1, $2); }, piece.data(), static_cast<int>(at),
                       static_cast<int>(piece.size() / 2));
                at += piece.size() / 2;
            }
            copied_ = song.recording;
        }
        return EM_ASM_INT({ return Module.numoraSongPlayer.play($0, $1 !== 0, $2, $3) ? 1 : 0; },
                          static_cast<int>(song.position), song.repeat ? 1 : 0, song.left, song.right) != 0;
    }
    void giveBack() override { EM_ASM({ Module.numoraSongPlayer.giveBack(); }); }
    std::size_t framesPlayed() override {
        return static_cast<std::size_t>(EM_ASM_INT({ return Module.numoraSongPlayer.takePlayed(); }));
    }

private:
    std::weak_ptr<SongRecording> copied_;  // the recording the browser's copy was made from
};

WindowOptions pageWindow() {
    static PageSongShelf songShelf;
    static PageSongPlayer songPlayer;
    WindowOptions options;
    options.songPlayer = &songPlayer;
    options.songRecordings = SongFolder;
    options.songShelf = &songShelf;
    options.minimumWidth = 0;
    options.audioBufferFrames = PageAudioBufferFrames;
    options.audioRestsWhenQuiet = false;
    options.framesShownByMachine = true;
    return options;
}

// Every page event SDL turns into an event for the program wakes a rest. Each listener runs before
// the event is passed on, so the rest goes on only after a zero timeout: by then SDL's own handlers
// have queued it.
EM_JS(void, wakeRestsOnPageEvents, (), {
    const wake = function() { if (Module.numoraWakeRest) Module.numoraWakeRest(); };
    ['keydown', 'keyup', 'keypress', 'mousedown', 'mouseup', 'mousemove', 'wheel', 'touchstart',
     'touchmove', 'touchend', 'touchcancel', 'focus', 'blur', 'resize', 'fullscreenchange',
     'visibilitychange', 'pagehide', 'pointerlockchange', 'beforeunload'].forEach(function(name) {
        window.addEventListener(name, wake, true);
        document.addEventListener(name, wake, true);
    });
});

// The page has its turn for the whole rest; the program goes on when its time is up or when an
// event for it has come.
EM_ASYNC_JS(void, restOnPage, (int milliseconds), {
    await new Promise(function(resolve) {
        const goOn = function() { Module.numoraWakeRest = null; resolve(); };
        const timer = setTimeout(goOn, milliseconds);
        Module.numoraWakeRest = function() {
            clearTimeout(timer);
            Module.numoraWakeRest = null;
            setTimeout(goOn, 0);
        };
    });
});

// Whether the page asked the program to end (another tab plays now).
EM_JS(int, pageLeaving, (), { return Module.numoraLeaving ? 1 : 0; });

// The machine the program runs on, for the page's calls while the program waits.
WebMachine* runningMachine = nullptr;

// The next key code a page's button typed, or -1.
EM_JS(int, takePageKey, (), {
    const keys = Module.numoraKeys;
    return keys && keys.length ? keys.shift() : -1;
});

const char* questionName(TypedQuestion question) {
    switch (question) {
    case TypedQuestion::YesOrNo: return "yes-or-no";
    case TypedQuestion::Line: return "line";
    case TypedQuestion::None: break;
    }
    return "none";
}

}  // namespace

WebMachine::WebMachine(std::filesystem::path directory, std::filesystem::path dataDirectory)
    : SdlMachine(std::move(directory), std::move(dataDirectory), pageWindow()) {
    wakeRestsOnPageEvents();
    runningMachine = this;
}

WebMachine::~WebMachine() { runningMachine = nullptr; }

void WebMachine::keepNow() {
    if (!keep_) return;
    // Called between two turns of the program, which must not wait here: the files are put in place
    // unsynced, and the page saves the folder to IndexedDB after each one (fileWritten).
    UnsyncedFileCalls unsynced;
    useFileCalls(unsynced);
    keep_();
    useFileCalls(systemFileCalls());
}

bool WebMachine::waitForEvent(SDL_Event& event, std::chrono::milliseconds timeout) {
    // A page event of a kind the listeners miss is still taken in within this time.
    constexpr std::chrono::milliseconds LongestRest{1000};
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (takeOtherInput()) {
            event = SDL_Event{};
            event.type = SDL_USEREVENT;  // nothing more to take in: it only ends the wait
            return true;
        }
        if (SDL_PollEvent(&event)) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) return false;
        restOnPage(static_cast<int>(std::min(left, LongestRest).count()));
    }
}

bool WebMachine::takeOtherInput() {
    // The other tab reads the folder once this one has saved: the program ends as at a closed window.
    if (pageLeaving()) throw WindowClosed{};
    bool any = false;
    for (int key = takePageKey(); key >= 0; key = takePageKey()) {
        pushKey(static_cast<uint8_t>(key));
        any = true;
    }
    return any;
}

void WebMachine::questionAsked(TypedQuestion question, std::size_t longestLine) {
    EM_ASM({ if (Module.numoraAsk) Module.numoraAsk(UTF8ToString($0), $1); }, questionName(question),
           static_cast<int>(longestLine));
}

bool WebMachine::playerAway() { return EM_ASM_INT({ return document.hidden ? 1 : 0; }) != 0; }

FilesKept WebMachine::filesKept() {
    return EM_ASM_INT({ return Module.numoraStorage.persisted ? 1 : 0; }) != 0 ? FilesKept::InPageStorageForGood
                                                                             : FilesKept::InPageStorage;
}

void WebMachine::sceneEntered(std::string_view name, int) {
    const std::string scene(name);
    EM_ASM({ if (Module.numoraSceneEntered) Module.numoraSceneEntered(UTF8ToString($0)); }, scene.c_str());
}

void WebMachine::volumeKeysOffered(bool offered) {
    EM_ASM({ Module.numoraVolumeKeys = $0 !== 0; }, offered ? 1 : 0);
}

void WebMachine::showFrame(std::span<const uint8_t> rgb, int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (rgb.size() < pixels * 3) return;
    const bool sameSize = width == shownWidth_ && height == shownHeight_;
    shownWidth_ = width;
    shownHeight_ = height;
    shown_.resize(pixels * 4);
    // Only the rectangle round what changed goes to the page: a browser that draws on the CPU spends
    // its time on the pixels it is given to scale, and most frames change a few small figures.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            uint8_t* pixel = &shown_[i * 4];
            const uint8_t* colour = &rgb[i * 3];
            if (sameSize && pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2]) continue;
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = 255;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (bottom < 0) return;
    const int partWidth = right - left + 1, partHeight = bottom - top + 1;
    part_.resize(static_cast<std::size_t>(partWidth) * partHeight * 4);
    for (int y = 0; y < partHeight; ++y)
        std::copy_n(&shown_[(static_cast<std::size_t>(top + y) * width + left) * 4], partWidth * 4,
                    &part_[static_cast<std::size_t>(y) * partWidth * 4]);
    EM_ASM({ Module.numoraShowFrame(new ImageData(new Uint8ClampedArray(HEAPU8.subarray($0, $0 + $1 * $2 * 4)), $1, $2), $3, $4, $5, $6); },
           part_.data(), partWidth, partHeight, left, top, width, height);
}

void WebMachine::fileWritten(std::string_view) {
    // The page's storage module copies the folder into IndexedDB in the background.
    EM_ASM({ Module.numoraStorage.save(); });
}

}  // namespace numora

// The page is hidden or goes (storage.js): the settings are kept at once, from the event's own
// handler, while the program waits. A tab closed in front gives the program no later turn.
extern "C" EMSCRIPTEN_KEEPALIVE void numoraKeepSettings() {
    if (!numora::runningMachine) return;
    try {
        numora::runningMachine->keepNow();
    } catch (...) {
        // The program meets the same trouble at its own next save, and says it there.
        EM_ASM({ console.warn('numora: the settings could not be kept as the page was hidden'); });
    }
}
