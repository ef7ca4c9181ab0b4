/*
 * Copies the title or closing text screen from QIL.DAT straight into text memory, unless a P, M or
 * X switch on the command line hides them. Also prints the M switch's memory figures at shutdown.
 */
#include "shell/TextScreens.h"

#include <algorithm>
#include <array>
#include <string>

#include "graphics/Display.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/Waits.h"
#include "resources/CheckedFile.h"
#include "program/Program.h"

namespace numora {

namespace {
constexpr uint32_t TitleTextScreenOffset = 119375;
constexpr uint32_t ClosingTextScreenOffset = 123375;

bool suppressesTextScreens(const std::optional<std::string>& parameter) {
    // Either case of P, M or X counts, and the parameter is checked again on each call.
    static constexpr std::array<std::string_view, 6> switches = {"P", "p", "M", "m", "X", "x"};
    return parameter && std::find(switches.begin(), switches.end(), *parameter) != switches.end();
}
}  // namespace

void showTextScreen(Program& program, uint8_t kind) {
    // Once cleared, showTextScreens stays false for the rest of the run.
    if (suppressesTextScreens(program.firstParameter())) program.showTextScreens = false;
    if (!program.showTextScreens) return;
    enterTextMode(program);
    // Any kind other than TitleTextScreen reads the closing screen's block.
    readFileBlock(program, "QIL.DAT", kind == TitleTextScreen ? TitleTextScreenOffset : ClosingTextScreenOffset,
                  program.machine.textMemory());
    if (kind == TitleTextScreen) {
        program.machine.sceneEntered("title-text");
        program.machine.setCursorVisible(false);
        waitForTouch(program, {});
        program.machine.clearScreen();
        // Flushing the keys and waiting for the button's release keep the touch that closed the
        // title from reaching the next screen.
        flushKeyboard(program);
        waitMouseRelease(program);
    } else {
        program.machine.sceneEntered("closing-text");
        program.machine.setCursorPosition(0, 23);
    }
}

void printMemoryReport(Program& program) {
    auto line = [&](std::string_view label, long long value) {
        program.machine.writeText(std::string(label) + std::to_string(value) + "\n", 7);
    };
    line("Memory at start: ", program.memoryAtStart);
    line("Memory at finish: ", program.memory.freeBytes());
    line("Lowest memory during execution: ", program.lowestFreeMemory);
    line("Coins Earned: ", program.progress.coinsEarnedTotal);
}

}  // namespace numora
