// How soon the program shows something: the time from start to the window's appearance and to the
// first picture in it (the first moment the display holds anything but black), on the real machine.
//   startup-bench DATA_DIR [PROGRAM ARGUMENT]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunOn.h"
#include "platform/ProgramExit.h"
#include "platform/sdl/SdlMachine.h"

using namespace numora;
using Clock = std::chrono::steady_clock;

namespace {

const Clock::time_point started = Clock::now();

double msSinceStart() { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); }

// The real machine, stopping the program at the first poll or wait that finds a picture on display.
class FirstPictureMachine : public SdlMachine {
public:
    using SdlMachine::SdlMachine;
    double firstPictureMs = -1;

    void delayMilliseconds(unsigned ms) override {
        stopAtAPicture();
        SdlMachine::delayMilliseconds(ms);
    }

protected:
    void idlePoll() override {
        SdlMachine::idlePoll();
        stopAtAPicture();
    }

private:
    void stopAtAPicture() {
        bool shown = false;
        if (displayMode() == DisplayMode::Graphics) {
            for (uint8_t pixel : graphicsMemory())
                if (dac()[pixel * 3] | dac()[pixel * 3 + 1] | dac()[pixel * 3 + 2]) {
                    shown = true;
                    break;
                }
        } else {
            std::span<uint8_t, TextBytes> cells = textMemory();
            for (std::size_t i = 0; i < cells.size(); i += 2)
                if (cells[i] != ' ' && cells[i] != 0 && (cells[i + 1] & 15) != (cells[i + 1] >> 4 & 7)) {
                    shown = true;
                    break;
                }
        }
        if (!shown) return;
        firstPictureMs = msSinceStart();
        throw ProgramExit{0};
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup-bench DATA_DIR [PROGRAM ARGUMENT]\n");
        return 2;
    }
    std::vector<std::string> arguments;
    if (argc > 2) arguments.emplace_back(argv[2]);
    std::filesystem::current_path(argv[1]);
    FirstPictureMachine machine(std::filesystem::current_path());
    const double windowMs = msSinceStart();
    try {
        runOn(machine, arguments);
    } catch (const ProgramExit&) {
    }
    std::printf("%.0f %.0f\n", windowMs, machine.firstPictureMs);
}
