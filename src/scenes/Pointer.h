#pragma once
// The pointer the menus and pages draw themselves, straight onto the display: drawn again only when
// the mouse has moved, with what was under it put back from the workSurface.

namespace numora {

struct Program;

// Puts back the 20 x 19 pixels under the pointer, from the workSurface to the display.
void restoreUnderPointer(Program& program);
// Draws the pointer at the mouse and remembers where, whether the mouse moved or not, on a display
// that shows no pointer.
void drawPointerAtMouse(Program& program);
// Takes the pointer from where it was drawn to the mouse, however far it jumped (a tap on a touch
// screen jumps and presses in one step).
void movePointerToMouse(Program& program);
// Redraws the pointer at the mouse when the mouse has moved since it was drawn.
void movePointerIfMoved(Program& program);

}  // namespace numora
