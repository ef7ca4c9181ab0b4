#include "scenes/Pointer.h"

#include <algorithm>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "program/Program.h"

namespace numora {

namespace {
constexpr int16_t PointerWidth = 20;
constexpr int16_t PointerHeight = 19;
}  // namespace

// By screen offsets, as the pointer is drawn: a pointer that runs past column 319 goes on at the
// start of the next row, and that is put back too.
void restoreUnderPointer(Program& program) {
    Surface work = workSurface(program), display = displaySurface(program);
    for (int row = 0; row < PointerHeight; ++row) {
        long start = static_cast<long>(ScreenWidth) * (program.drawnPointerY + row) + program.drawnPointerX;
        for (long at = std::max(start, 0L); at < std::min(start + PointerWidth, static_cast<long>(ScreenBytes)); ++at)
            display[at] = work[at];
    }
}

void drawPointerAtMouse(Program& program) {
    program.drawnPointerX = program.mouse.x;
    program.drawnPointerY = program.mouse.y;
    drawSprite(program.mouse.x, program.mouse.y, program.resident.menuPointerSprite.bytes(), displaySurface(program),
               false);
}

void movePointerToMouse(Program& program) {
    restoreUnderPointer(program);
    drawPointerAtMouse(program);
}

void movePointerIfMoved(Program& program) {
    if (program.mouse.x == program.drawnPointerX && program.mouse.y == program.drawnPointerY) return;
    movePointerToMouse(program);
}

}  // namespace numora
