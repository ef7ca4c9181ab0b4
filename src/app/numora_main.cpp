// numora: Brinwick Numora in a window.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>

#include "app/Folders.h"
#include "app/Installation.h"
#include "app/ReportCommand.h"
#include "app/RunOn.h"
#include "platform/common/DiskFolder.h"
#include "platform/common/WallClock.h"
#include "platform/sdl/SdlMachine.h"

namespace {

// Printed unchanged for --help or -h, after which main returns 0.
constexpr const char* Help =
    "Brinwick Numora: an arithmetic game for children aged 4 to 7.\n"
    "\n"
    "usage: numora [--aspect square] [--fullscreen] [--scan SECONDS] [SWITCH]\n"
    "       numora --report [--csv] [HISTORY...]\n"
    "  Run in a folder that holds the thirteen data files (QIL*.DAT), it keeps its settings there in\n"
    "  QIL.CFG and the name of a single child in QIL.NAM. Run anywhere else, it reads the installed\n"
    "  data files (share/games/numora under the installation prefix) and keeps QIL.CFG, QIL.NAM and\n"
    "  SCREEN.VGA in ~/.local/share/Brinwick/Numora; when that folder cannot\n"
    "  be made, in the folder it was started from, and says so on standard error. Each song, once\n"
    "  played through, is kept in ~/.cache/Brinwick/Numora/songs and played from there later.\n"
    "\n"
    "Window options (before the switch):\n"
    "  --aspect square   square pixels (320x200) instead of the 4:3 shape of a monitor of the time\n"
    "  --fullscreen      start in fullscreen\n"
    "\n"
    "Playing with one switch:\n"
    "  --scan SECONDS    the highlight moves by itself from choice to choice every 1, 1.5, 2 or 3\n"
    "                    seconds; Enter, Space or any mouse button chooses; the switch held down for\n"
    "                    two seconds pauses (the arrow keys, Tab and Enter work without it too)\n"
    "\n"
    "The progress report (instead of the game):\n"
    "  --report          write progress-report.html from the visit history (history.tsv, beside\n"
    "                    QIL.CFG) and open it in the browser; no game is started\n"
    "  --report HISTORY...  the same from the histories of other computers, together: each a\n"
    "                    history file or a folder holding history.tsv (the children side by side)\n"
    "  --csv             with --report: write every visit to progress-report.csv for a spreadsheet\n"
    "\n"
    "Switches (only the first one counts):\n"
    "  P      the previews of the other two volumes, then exit\n"
    "  M      no text screens; print a memory report at exit\n"
    "  X      no text screens\n"
    "  0      no sound card: PC-speaker effects only\n"
    "  1      treat the sound card as AdLib-compatible: music, no digitised sound\n"
    "  --help    this text\n"
    "  --version the version of the program\n"
    "\n"
    "Window keys:\n"
    "  Alt+Enter or F11   fullscreen on and off\n"
    "During play: Esc back to the menu, Space pause, + and - volume, Alt-X or Alt-Q quit.\n"
    "Arrow keys or Tab move a highlight through the choices on the screen, Enter chooses.\n"
    "On a touch screen a tap is a click where the finger is, and a drag moves the pointer.\n";

// The data files of an installed copy, found from where the program itself is.
std::filesystem::path installedDataFolder() {
    // SDL_GetBasePath returns the running program's directory, or null when it cannot tell; in
    // that case an empty path is passed on.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder = std::filesystem::path(base) / numora::InstalledDataFromProgram;
    // The string belongs to SDL and must be released with SDL_free once it has been copied into
    // the path.
    SDL_free(base);
    // lexically_normal folds any . and .. parts of the joined path without looking at the disk.
    return folder.lexically_normal();
}

// SDL_GetPrefPath also creates the folder; when that fails it returns null, and SDL_GetError holds
// the reason that main prints beside the fallback notice.
std::optional<std::filesystem::path> userDataFolder() {
    char* pref = SDL_GetPrefPath("Brinwick", "Numora");
    if (!pref) return std::nullopt;
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

// Song recordings can be made again whenever they are lost, so they go where the system keeps caches.
std::optional<std::filesystem::path> songRecordingsFolder() {
    std::filesystem::path cache;
    // XDG_CACHE_HOME is used only when it is absolute, as the XDG base directory rules ask;
    // otherwise HOME/.cache is used, and with neither absolute the songs get no folder.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && std::filesystem::path(home).is_absolute())
        cache = std::filesystem::path(home) / ".cache";
    else
        return std::nullopt;
    return cache / "Brinwick" / "Numora" / "songs";
}

// The page is opened in the browser; without one, its path is printed, as the CSV's always is.
int writeAndOpenReport(const numora::Folders& folders, const std::vector<std::filesystem::path>& histories,
                       numora::ReportKind kind) {
    numora::DiskFolder folder(folders.program, folders.installedData);
    // Notes go to standard error, so standard output carries only the report's path.
    int status = numora::writeProgressReport(folder, histories, kind, numora::readWallClock().day, std::cerr);
    if (status != 0) return status;
    std::filesystem::path file = folders.program / numora::reportFileName(kind);
    // The CSV's path is always printed, but a page's path only when xdg-open failed; StillOpening
    // counts as success, so nothing is printed while a browser may still be starting.
    if (kind == numora::ReportKind::Csv || numora::openInBrowser(file, std::cerr) == numora::BrowserOpening::Failed)
        std::cout << file.string() << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace numora;
    // argv[0], the program's own name, is left out.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    WindowOptions window;
    window.songRecordings = songRecordingsFolder();
    bool report = false;
    ReportKind reportKind = ReportKind::Page;
    AccessOptions access;
    // Options are taken from the front until the first argument not starting with --; that
    // argument, a switch or with --report a history, stays in arguments for what follows.
    while (!arguments.empty()) {
        if (arguments[0] == "--help" || arguments[0] == "-h") {
            std::cout << Help;
            return 0;
        }
        if (arguments[0] == "--version") {
            std::cout << "Brinwick Numora " << NumoraVersion << "\n";
            return 0;
        }
        if (arguments[0] == "--report") {
            report = true;
        } else if (arguments[0] == "--csv") {
            reportKind = ReportKind::Csv;
        } else if (arguments[0] == "--fullscreen") {
            window.fullscreen = true;
        } else if (arguments[0] == "--aspect" && arguments.size() > 1 &&
                   (arguments[1] == "square" || arguments[1] == "4:3")) {
            // Only square or 4:3 is taken as a value; any other value, or none, sends --aspect to
            // the unknown-option branch and status 2. This erase removes the option itself, and
            // the one at the loop's end removes the value.
            window.squarePixels = arguments[1] == "square";
            arguments.erase(arguments.begin());
        } else if (arguments[0] == "--scan") {
            // A missing or unknown step gives status 2, like every command-line error in this
            // loop.
            std::optional<uint32_t> step = arguments.size() > 1 ? scanStepNamed(arguments[1]) : std::nullopt;
            if (!step) {
                std::cerr << "numora: --scan takes 1, 1.5, 2 or 3 (seconds a step)\n";
                return 2;
            }
            access.scanStepMs = *step;
            arguments.erase(arguments.begin());
        } else if (arguments[0].starts_with("--")) {
            std::cerr << "numora: unknown option " << arguments[0] << " (see numora --help)\n";
            return 2;
        } else {
            break;
        }
        // Each option handled above is removed here, so arguments[0] is always the next one to
        // read.
        arguments.erase(arguments.begin());
    }
    try {
        Folders folders = chooseFolders(std::filesystem::current_path(), installedDataFolder(), userDataFolder);
        // SDL's message names the folder it tried to make and why it could not.
        if (folders.fallbackNotice) std::cerr << "numora: " << SDL_GetError() << "; " << *folders.fallbackNotice << "\n";
        // --csv without --report is refused only after the loop, so --csv may come before or after
        // --report.
        if (reportKind == ReportKind::Csv && !report) {
            std::cerr << "numora: --csv goes with --report (see numora --help)\n";
            return 2;
        }
        // With --report the remaining arguments are history paths rather than a switch, and no
        // window is made.
        if (report) return writeAndOpenReport(folders, {arguments.begin(), arguments.end()}, reportKind);
        SdlMachine machine(folders.program, folders.installedData, window);
        // The first of the remaining arguments, if any, is the switch that runOn reads.
        int status = runOn(machine, arguments, unobserved(), access);
        if (status != 0) machine.reportStop();
        return status;
    } catch (const std::bad_alloc&) {
        showFatalMessage("numora: out of memory");
        return 1;
    } catch (const std::exception& error) {
        showFatalMessage(std::string("numora: ") + error.what());
        return 1;
    }
}
