#pragma once
// The browser's machine: the window's machine on SDL's web backend. Its waits hand the page its turn
// (Asyncify unwinds the program's blocking loops and resumes them), its audio buffer is long enough
// for a page that mixes between its other work, and each file it writes is copied into the browser's
// storage at once. The page's own buttons type keys: the answers to the questions and the game's keys
// for a touch screen. When another tab of the page takes the game, the program ends as it ends when
// its window is closed.

#include <functional>
#include <vector>

#include "platform/sdl/SdlMachine.h"

namespace numora {

class WebMachine : public SdlMachine {
public:
    // directory is kept in the browser's storage (mounted and loaded by the page before the program
    // starts); the data files are read from dataDirectory.
    WebMachine(std::filesystem::path directory, std::filesystem::path dataDirectory);
    // A grown-up finds the files under the site's data in the browser, not in a folder.
    std::string writtenFilesFolder() const override { return "this browser's storage for this page"; }
    // The page shows its own buttons for the answer (Yes and No, or a text field with OK and Skip),
    // so that a tablet's keyboard opens; a tap on the picture answers nothing.
    void questionAsked(TypedQuestion question, std::size_t longestLine) override;
    // The page offers the controls the scene takes (Menu, Pause and the volume in an area).
    void sceneEntered(std::string_view name, int number) override;
    // Without them the page leaves out its - and + buttons.
    void volumeKeysOffered(bool offered) override;
    // The page is hidden (another tab in front, the browser minimised).
    bool playerAway() override;
    // In the browser's storage, which the page asks the browser to keep at the first save.
    FilesKept filesKept() override;
    ~WebMachine() override;
    // Called when the page is hidden or goes (keepNow): a hidden page may be closed unseen.
    void keepOnLeaving(std::function<void()> keep) override { keep_ = std::move(keep); }
    // Keeps what keepOnLeaving was given to keep. The page calls it from its event handlers, between
    // two turns of the program.
    void keepNow();

protected:
    bool waitForEvent(SDL_Event& event, std::chrono::milliseconds timeout) override;
    // The keys the page's buttons and its answer field typed (Module.numoraKeys).
    bool takeOtherInput() override;
    void fileWritten(std::string_view name) override;
    // What changed of the frame goes to the page at the picture's own size; the page scales it up (see
    // showFrame in index.html), which costs a browser far less than drawing the page's whole canvas.
    void showFrame(std::span<const uint8_t> rgb, int width, int height) override;

private:
    std::function<void()> keep_;
    std::vector<uint8_t> shown_;  // the frame the page shows, as its canvas takes it
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    std::vector<uint8_t> part_;  // the part of the frame that changed
};

}  // namespace numora
