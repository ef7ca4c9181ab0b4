/*
 * Turns the simulator's script text into ScriptLines, one line of text at a time, and maps key
 * names to DOS key codes. A line that is not blank or a comment is either a wait for a scene or a
 * time followed by a verb and its arguments. Each verb becomes timed ScriptActions whose delays
 * count from the line's time: a text line types its characters 30 ms apart, and a click moves,
 * presses and releases 60 ms later. The first bad line throws a ScriptError carrying its 1-based
 * number.
 */
#include "platform/headless/Script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/common/CommonMachine.h"

namespace numora {

namespace {

// The spacing between keystrokes of a text line: for "abc" the delays are 0, 30 and 60.
constexpr uint32_t TypingIntervalMs = 30;
constexpr uint32_t ClickHoldMs = 60;
// Button masks: a Buttons action holds this mask, and 0 releases everything.
constexpr uint8_t LeftButton = 1;
constexpr uint8_t RightButton = 2;

std::string lower(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool parseNumber(std::string_view text, long& value) {
    // The whole text must be the number. An empty string, a leading '+' or trailing characters
    // fail, while a leading '-' parses and is left to the callers to reject.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> words(std::string_view line) {
    std::istringstream stream{std::string(line)};
    std::vector<std::string> result;
    for (std::string word; stream >> word;) result.push_back(word);
    return result;
}

}  // namespace

std::optional<std::vector<uint8_t>> keyCodesForName(std::string_view name) {
    // Any single character is its own code, and it is checked before the names, so "f" is the
    // letter and not a key name.
    if (name.size() == 1) return std::vector<uint8_t>{static_cast<uint8_t>(name[0])};
    std::string key = lower(name);
    if (key == "esc") return std::vector<uint8_t>{27};
    if (key == "enter") return std::vector<uint8_t>{13};
    if (key == "space") return std::vector<uint8_t>{32};
    if (key == "backspace") return std::vector<uint8_t>{8};
    if (key == "tab") return std::vector<uint8_t>{9};
    // Extended keys are a 0 followed by the scan code.
    if (key == "up") return std::vector<uint8_t>{0, 72};
    if (key == "down") return std::vector<uint8_t>{0, 80};
    if (key == "left") return std::vector<uint8_t>{0, 75};
    if (key == "right") return std::vector<uint8_t>{0, 77};
    long number = 0;
    // f1 to f10 map to scan codes 59 to 68; f1 gives {0, 59}. The names are matched after
    // lowering, so F1 works too.
    if (key.size() >= 2 && key[0] == 'f' && parseNumber(std::string_view(key).substr(1), number) && number >= 1 &&
        number <= 10)
        return std::vector<uint8_t>{0, static_cast<uint8_t>(58 + number)};
    // The name must be exactly five characters, so alt- and one letter, in either case.
    if (key.size() == 5 && key.starts_with("alt-") && key[4] >= 'a' && key[4] <= 'z')
        return std::vector<uint8_t>{0, LetterScanCodes[key[4] - 'a']};
    return std::nullopt;
}

std::vector<ScriptLine> parseScript(std::string_view text) {
    std::vector<ScriptLine> lines;
    std::istringstream stream{std::string(text)};
    int lineNumber = 0;
    for (std::string raw; std::getline(stream, raw);) {
        ++lineNumber;
        // A '#' starts a comment, except in the characters a text line types and the key a key line
        // presses.
        std::vector<std::string> parts = words(raw);
        // A line whose first word starts with '#' is skipped whole, text lines included.
        if (parts.empty() || parts[0].starts_with('#')) continue;
        bool verbatim = parts.size() >= 2 && (parts[1] == "text" || parts[1] == "key");
        // Other lines are cut at the first '#' and split again. On a key line a fourth word
        // starting with '#' is dropped, so "100 key #" presses '#'.
        if (!verbatim) parts = words(std::string_view(raw).substr(0, raw.find('#')));
        else if (parts[1] == "key" && parts.size() > 3 && parts[3].starts_with('#')) parts.resize(3);
        auto fail = [&](const std::string& message) -> ScriptError { return ScriptError{lineNumber, message}; };

        ScriptLine line;
        line.lineNumber = lineNumber;
        if (parts[0] == "wait") {
            // A wait takes a scene name and at most one number, which is parsed as long and stored
            // as int.
            if (parts.size() < 2 || parts.size() > 3) throw fail("wait needs a scene name and at most a number");
            line.waitScene = parts[1];
            long number = 0;
            if (parts.size() == 3) {
                if (!parseNumber(parts[2], number)) throw fail("the scene number is not a number: " + parts[2]);
                line.waitNumber = static_cast<int>(number);
            }
            lines.push_back(std::move(line));
            continue;
        }

        std::string_view time = parts[0];
        line.relative = time.starts_with('+');
        long value = 0;
        // A negative or signed absolute time such as "-5" fails here, and so does a "+" with no
        // digits.
        if (!parseNumber(line.relative ? time.substr(1) : time, value) || value < 0)
            throw fail("a line starts with a time in milliseconds, or +N, or wait: " + parts[0]);
        line.time = static_cast<uint64_t>(value);
        if (parts.size() < 2) throw fail("an event is missing after the time");
        const std::string& verb = parts[1];

        // Rejects a missing word, a non-number or a value outside 0..max; the message names both
        // ranges whichever one failed.
        auto coordinate = [&](std::size_t index, long max) {
            long v = 0;
            if (index >= parts.size() || !parseNumber(parts[index], v) || v < 0 || v > max)
                throw fail(verb + " needs X 0..319 and Y 0..199");
            return static_cast<int>(v);
        };

        if (verb == "key") {
            if (parts.size() != 3) throw fail("key needs one key");
            auto codes = keyCodesForName(parts[2]);
            if (!codes) throw fail("unknown key: " + parts[2]);
            line.actions.push_back({ScriptAction::Kind::Key, 0, *codes});
        } else if (verb == "text") {
            // Everything after "text" and one separator is typed verbatim, '#' and any extra
            // spaces included. "500 text" with nothing after it yields a line with no actions.
            std::size_t start = raw.find("text") + 4;
            std::string typed = start < raw.size() ? raw.substr(start + 1) : std::string();
            for (std::size_t i = 0; i < typed.size(); ++i)
                line.actions.push_back({ScriptAction::Kind::Key, static_cast<uint32_t>(i * TypingIntervalMs),
                                        {static_cast<uint8_t>(typed[i])}});
        } else if (verb == "move" || verb == "click") {
            // Both move and click take X 0..319 and Y 0..199, and click may add "right".
            if (parts.size() < 4) throw fail(verb + " needs X and Y");
            ScriptAction move{ScriptAction::Kind::Move, 0, {}};
            move.x = coordinate(2, 319);
            move.y = coordinate(3, 199);
            line.actions.push_back(move);
            if (verb == "click") {
                uint16_t button = LeftButton;
                if (parts.size() == 5 && parts[4] == "right") button = RightButton;
                else if (parts.size() != 4) throw fail("click takes X Y and, for the right button, right");
                ScriptAction press{ScriptAction::Kind::Buttons, 0, {}};
                press.buttons = button;
                // The release at 60 ms sets the mask to 0.
                ScriptAction release{ScriptAction::Kind::Buttons, ClickHoldMs, {}};
                line.actions.push_back(press);
                line.actions.push_back(release);
            } else if (parts.size() != 4) {
                throw fail("move takes X and Y");
            }
        } else if (verb == "press") {
            // The button stays held until a later release line.
            ScriptAction press{ScriptAction::Kind::Buttons, 0, {}};
            press.buttons = LeftButton;
            if (parts.size() == 3 && parts[2] == "right") press.buttons = RightButton;
            else if (parts.size() != 2) throw fail("press takes nothing, or right");
            line.actions.push_back(press);
        } else if (verb == "release") {
            if (parts.size() != 2) throw fail("release takes nothing");
            line.actions.push_back({ScriptAction::Kind::Buttons, 0, {}});
        } else if (verb == "close") {
            if (parts.size() != 2) throw fail("close takes nothing");
            line.actions.push_back({ScriptAction::Kind::CloseWindow, 0, {}});
        } else {
            throw fail("unknown event: " + verb);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace numora
