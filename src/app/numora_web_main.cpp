// numora in a web page: the page has mounted the browser's storage at SaveFolder and loaded it, and
// the data files are packed at DataFolder. How the program ends is told to the page, which shows a
// closing line (and the message of an error) with a button to play again. A page that sets
// Module.numoraObserver before the program starts is told what the simulator's log shows (the answers
// open to the child and the events), so a test in a browser can play the areas as autoplay does.
#include <emscripten.h>

#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunOn.h"
#include "platform/common/DiskFolder.h"
#include "platform/common/ReplacedFiles.h"
#include "platform/common/WallClock.h"
#include "platform/web/WebMachine.h"
#include "report/ReportFigures.h"
#include "report/ReportHistories.h"
#include "report/ReportHtml.h"
#include "rewards/VisitHistory.h"

namespace {

constexpr const char* SaveFolder = "/save";
constexpr const char* DataFolder = "/data";
// Where the page puts a history to load (progress.js), for numoraLoadHistory to read.
constexpr const char* BroughtFolder = "/tmp";
constexpr const char* BroughtName = "brought-history.tsv";
// The page's call returns at once: waiting here would hold the browser, and the page can ask again.
constexpr std::chrono::milliseconds NoWait{0};

// Hands the program's answer targets and events to the page's Module.numoraObserver.
class PageObserver : public numora::ProgramObserver {
public:
    void answersOpen(const std::vector<numora::AnswerTarget>& targets) override {
        std::string list = "[";
        for (const numora::AnswerTarget& target : targets) {
            if (list.size() > 1) list += ',';
            list += "{\"x\":" + std::to_string(target.x) + ",\"y\":" + std::to_string(target.y) +
                    ",\"right\":" + (target.right ? "true" : "false") + ",\"width\":" +
                    std::to_string(target.width) + ",\"height\":" + std::to_string(target.height) + '}';
        }
        list += ']';
        EM_ASM({ Module.numoraObserver.answersOpen(JSON.parse(UTF8ToString($0))); }, list.c_str());
    }
    void answersClosed() override { EM_ASM({ Module.numoraObserver.answersClosed(); }); }
    void traceEvent(std::string_view event) override {
        std::string text(event);
        EM_ASM({ Module.numoraObserver.traceEvent(UTF8ToString($0)); }, text.c_str());
    }
};

bool pageObserves() {
    return EM_ASM_INT({ return Module.numoraObserver ? 1 : 0; }) != 0;
}

void tellPage(int status, const std::string& message) {
    EM_ASM({ Module.numoraEnded($0, UTF8ToString($1)); }, status, message.c_str());
}

}  // namespace

// The page's Progress control: the report of the history in the browser's storage, made as numora
// --report makes it, handed to Module.numoraReportMade(page), or its trouble to Module.numoraReportFailed.
extern "C" EMSCRIPTEN_KEEPALIVE void numoraMakeReport() {
    using namespace numora;
    DiskFolder folder(SaveFolder);
    std::optional<std::string> text = readHistoryText(folder);
    if (!text) {
        EM_ASM({ Module.numoraReportFailed('The history in this browser cannot be read.'); });
        return;
    }
    std::ostringstream notes;
    const ReportHistories histories = readHistories({{"this browser's history", std::move(*text)}}, notes);
    const int64_t today = readWallClock().day;
    const std::string page = progressReportHtml(histories, childFigures(histories.visits, today), today);
    EM_ASM({ Module.numoraReportMade(UTF8ToString($0)); }, page.c_str());
}

// A history brought from another computer, put by the page at BroughtName: the visits this browser's
// history lacks are added to it under the folder's lock, as a visit is, and the page told how many
// (Module.numoraHistoryLoaded(added, linesLeftOut, trouble)).
extern "C" EMSCRIPTEN_KEEPALIVE void numoraLoadHistory() {
    using namespace numora;
    DiskFolder broughtFolder(BroughtFolder);
    std::optional<std::string> brought = readHistoryText(broughtFolder, BroughtName);
    DiskFolder folder(SaveFolder, std::nullopt, [](std::string_view) { EM_ASM({ Module.numoraStorage.save(); }); });
    // The page's own calls cannot wait: the history is put in place unsynced, and the page saves the
    // whole folder to IndexedDB right after (Module.numoraStorage.save).
    UnsyncedFileCalls unsynced;
    folder.useFileCalls(unsynced);
    std::optional<std::string> ours = readHistoryText(folder);
    std::size_t leftOut = 0;
    std::vector<std::string> lines = ours && brought ? visitLinesToAdd(*ours, *brought, leftOut) : std::vector<std::string>();
    HistorySave saved = !ours || !brought ? HistorySave::Unreadable
                        : lines.empty()   ? HistorySave::Saved
                                          : addToHistory(folder, lines, NoWait);
    const char* trouble = saved == HistorySave::Saved        ? ""
                          : saved == HistorySave::Unwritable ? "The history in this browser cannot be written."
                          : saved == HistorySave::Held       ? "The game is saving its history; try again in a moment."
                          : !brought                         ? "The file brought cannot be read."
                                                             : "The history in this browser cannot be read.";
    EM_ASM({ Module.numoraHistoryLoaded($0, $1, UTF8ToString($2)); }, saved == HistorySave::Saved ? lines.size() : 0,
           leftOut, trouble);
}

int main(int argc, char** argv) {
    using namespace numora;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        WebMachine machine(SaveFolder, DataFolder);
        PageObserver pageObserver;
        int status = runOn(machine, arguments, pageObserves() ? pageObserver : unobserved());
        tellPage(status, status == 0 ? std::string() : machine.stopReport());
        return status;
    } catch (const std::bad_alloc&) {
        tellPage(1, "numora: out of memory");
    } catch (const std::exception& error) {
        tellPage(1, std::string("numora: ") + error.what());
    }
    return 1;
}
