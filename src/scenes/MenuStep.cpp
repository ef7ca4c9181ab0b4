#include "scenes/MenuStep.h"

#include <algorithm>

#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/Pointer.h"

namespace numora {

void menuStep(Program& program, std::span<const HitArea> areas, uint8_t escapeChoice, uint8_t& choice) {
    readMouseState(program);
    const MouseState& mouse = program.mouse;
    if (keyWaiting(program)) {
        if (readKey(program) == KeyEsc) choice = escapeChoice;
    } else if (mouse.buttons != 0) {
        auto hit = std::find_if(areas.begin(), areas.end(), [&](const HitArea& area) {
            return mouse.x >= area.x1 && mouse.x <= area.x2 && mouse.y >= area.y1 && mouse.y <= area.y2;
        });
        if (hit != areas.end()) choice = hit->choice;
    }
    movePointerIfMoved(program);
}

}  // namespace numora
