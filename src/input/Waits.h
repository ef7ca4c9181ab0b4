#pragma once
// The one wait for the child: until a mouse button or a key, or until the idle time-out. The waits of
// the program differ only in how they begin and end, which the options say.

#include <cstdint>
#include <functional>
#include <optional>

namespace numora {

struct Program;

struct TouchWait {
    // Seconds of idleness after which the wait ends; none: idleness is not watched at all.
    std::optional<uint8_t> idleLimit;
    // False: idleness is counted (the caller may read idleExpired) but never ends the wait.
    bool endsWhenIdle = true;
    // The readings go into mouseX, mouseY and mouseButtons; otherwise they are only looked at.
    bool keepsMouse = true;
    enum class Start { AsItIs, DropKeys, ReleaseThenDropKeys };
    enum class End { AsItIs, DropKeysThenRelease, ReleaseThenDropKeys };
    Start start = Start::AsItIs;  // so that a key typed or a button held before does not end it
    End end = End::AsItIs;        // so that the touch that ended it does nothing more
    // Something the scene does on every pass, such as cycling colours.
    std::function<void()> eachPass = {};
};

// Returns true when the wait ended by the idle time-out.
bool waitForTouch(Program& program, const TouchWait& wait);

// A key, a button, or (limit ≠ 0) idleness; the key and the button are used up.
void waitForClickOrKey(Program& program, uint8_t limit);
// The same with the time-out always armed, after a held button or a typed key is let go.
void waitForInputOrTimeout(Program& program, uint8_t limit);

}  // namespace numora
