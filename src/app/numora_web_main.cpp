// numora in a web page: the page has mounted the browser's storage at SaveFolder and loaded it, and
// the data files are packed at DataFolder. How the program ends is told to the page, which shows a
// closing line (and the message of an error) with a button to play again. A page that sets
// Module.numoraObserver before the program starts is told what the simulator's log shows (the answers
// open to the child and the events), so a test in a browser can play the areas as autoplay does.
#include <emscripten.h>

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/RunOn.h"
#include "platform/web/WebMachine.h"

namespace {

constexpr const char* SaveFolder = "/save";
constexpr const char* DataFolder = "/data";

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
