#pragma once
// The simulator's input script: one event per line, at a virtual time or after the program enters a
// scene. A line's time is milliseconds since the start, or +N after the end of the previous line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

struct ScriptAction {
    enum class Kind { Key, Move, Buttons, CloseWindow };
    Kind kind;
    uint32_t delay;            // after the line's own time
    std::vector<uint8_t> key;  // Key: the DOS key codes (0 and a scan code for an extended key)
    int x = 0, y = 0;          // Move: program coordinates
    uint16_t buttons = 0;      // Buttons: the mask now held down
};

struct ScriptLine {
    int lineNumber = 0;
    // A wait: the scene's name and, when given, its number.
    std::optional<std::string> waitScene;
    std::optional<int> waitNumber;
    // An event: its time and whether that counts from the previous line.
    uint64_t time = 0;
    bool relative = false;
    std::vector<ScriptAction> actions;
};

struct ScriptError {
    int lineNumber;
    std::string message;
};

// Parses a whole script; throws ScriptError naming the line of the first fault.
std::vector<ScriptLine> parseScript(std::string_view text);
// The DOS key codes of a key name of the script (a character, esc, enter, f1, alt-X ...).
std::optional<std::vector<uint8_t>> keyCodesForName(std::string_view name);

}  // namespace numora
