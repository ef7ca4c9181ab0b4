// numora in a web page: the page has mounted the browser's storage at SaveFolder and loaded it, and
// the data files are packed at DataFolder. How the program ends is told to the page, which shows a
// closing line (and the message of an error) with a button to play again.
#include <emscripten.h>

#include <new>
#include <stdexcept>
#include <string>

#include "app/RunOn.h"
#include "platform/web/WebMachine.h"

namespace {

constexpr const char* SaveFolder = "/save";
constexpr const char* DataFolder = "/data";

void tellPage(int status, const std::string& message) {
    EM_ASM({ Module.numoraEnded($0, UTF8ToString($1)); }, status, message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace numora;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        WebMachine machine(SaveFolder, DataFolder);
        int status = runOn(machine, arguments);
        tellPage(status, status == 0 ? std::string() : machine.stopReport());
        return status;
    } catch (const std::bad_alloc&) {
        tellPage(1, "numora: out of memory");
    } catch (const std::exception& error) {
        tellPage(1, std::string("numora: ") + error.what());
    }
    return 1;
}
