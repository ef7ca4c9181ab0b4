// The name question: a one-line box across the middle of the display that takes letters and the
// hyphen, shapes the capitals itself, and keeps the old name when the child gives up.
#include "rewards/NameEntry.h"

#include <cctype>
#include <string>

#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/Text.h"
#include "input/Clock.h"
#include "input/Keyboard.h"
#include "input/Keys.h"
#include "program/Program.h"

namespace numora {

namespace {

constexpr std::size_t NameEntryLimit = 14;
constexpr uint8_t BorderColour = 78;
constexpr uint8_t InsideColour = 74;
constexpr uint8_t CursorColour = 254;
constexpr int16_t FieldX = 190;
constexpr int16_t TextY = 83;
constexpr int16_t CursorY = 90;
constexpr int16_t BlinkMs = 100;

bool isLetter(uint8_t key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

// The first letter of a name is a capital, the others small; the hyphen stays as typed.
char shaped(uint8_t key, bool first) {
    if (!isLetter(key)) return static_cast<char>(key);
    return static_cast<char>(first ? std::toupper(key) : std::tolower(key));
}

void waitUnlessKey(Program& program) {
    if (!keyWaiting(program)) waitMilliseconds(program, BlinkMs);
}

}  // namespace

void askPlayerName(Program& program, std::string& name) {
    const std::string previous = name;
    name.clear();
    Surface display = displaySurface(program);
    drawBox(program, 10, 80, 312, 95, BorderColour, true);
    drawBox(program, 11, 81, 311, 94, InsideColour, true);
    drawSmallText(program, 19, TextY, "What is your first name? ", display, false);
    program.machine.sceneEntered("name");
    AwaitedAnswer asking(program, TypedQuestion::Line, NameEntryLimit);

    uint8_t key = 0;
    do {
        drawBox(program, FieldX, 81, 311, 94, InsideColour, true);
        drawSmallText(program, FieldX, TextY, name, display, false);
        int16_t cursorX = static_cast<int16_t>(smallTextWidth(program, name) + FieldX + 1);
        do {
            drawLine(program, cursorX, CursorY, cursorX + 3, CursorY, CursorColour);
            waitUnlessKey(program);
            drawLine(program, cursorX, CursorY, cursorX + 4, CursorY, InsideColour);
            waitUnlessKey(program);
        } while (!keyWaiting(program));
        key = readKey(program);
        if (key == KeyExtended) {
            readKey(program);  // an extended key, read whole and ignored
        } else if ((isLetter(key) || key == '-') && name.size() < NameEntryLimit) {
            name.push_back(shaped(key, name.empty()));
        } else if (key == KeyBackspace && !name.empty()) {
            name.pop_back();
        }
    } while (key != KeyEnter && key != KeyEsc);

    if (key == KeyEsc || name.empty()) name = previous;
}

void askNameOnClearScreen(Program& program, std::string& name) {
    drawBox(program, 0, 0, 319, 199, 0, true);
    setPalette(program, program.resident.gamePalette);
    askPlayerName(program, name);
}

}  // namespace numora
