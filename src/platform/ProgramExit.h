#pragma once
// How a run of the program ends from deep inside it.

namespace numora {

// Thrown by every routine that ends the program; it unwinds to main, releasing everything on its way.
struct ProgramExit {
    int code;
};

// The exit code of every stop for an error (data files, no mouse, memory, input/output), so that a
// script can tell it from the orderly end's 0.
inline constexpr int ErrorExitCode = 1;
// Thrown by the machine when its window is closed: the program ends as Alt-X ends it, without the
// steps that need the window.
struct WindowClosed {};

}  // namespace numora
