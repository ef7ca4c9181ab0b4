#include "scenes/MenuStep.h"

#include <algorithm>

#include "input/Keyboard.h"
#include "input/Keys.h"
#include "input/Mouse.h"
#include "program/Program.h"
#include "scenes/Pointer.h"

namespace numora {

const HitArea* areaAt(std::span<const HitArea> areas, int x, int y) {
    auto hit = std::find_if(areas.begin(), areas.end(), [&](const HitArea& area) {
        return x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2;
    });
    return hit == areas.end() ? nullptr : &*hit;
}

void menuStep(Program& program, std::span<const HitArea> areas, uint8_t escapeChoice, uint8_t& choice) {
    readMouseState(program);
    const MouseState& mouse = program.mouse;
    if (keyWaiting(program)) {
        if (readKey(program) == KeyEsc) choice = escapeChoice;
    } else if (mouse.buttons != 0) {
        if (const HitArea* hit = areaAt(areas, mouse.x, mouse.y)) choice = hit->choice;
    }
    movePointerIfMoved(program);
}

}  // namespace numora
