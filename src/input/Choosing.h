#pragma once
// Choosing by keys and by one switch, beside the mouse. A scene or an area offers the list of what
// can be chosen now (program/Choices.h); arrow keys and Tab move a highlight through it and
// Enter chooses, or, with scanning on, the highlight steps by itself and one switch chooses. Choosing
// presses where the choice stands, so every scene and area reads it as the click it has always read.
// The highlight is drawn only once a key has been used: a mouse user never sees it.

#include <cstdint>
#include <optional>
#include <vector>

#include "program/Choices.h"
#include "program/ScreenState.h"

namespace numora {

struct Program;

// The choices of a scene, a menu or a page: what a press on each chooses.
void offerChoices(Program& program, std::vector<Choice> choices);
// The answers of an area's problem, which whoever watches the run hears of too.
void offerAnswers(Program& program, std::vector<Choice> answers);
// A new scene or visit: the highlight starts on its first choice. (Offered again within one, the
// choices keep the highlight where it stood.)
void highlightFirstChoice(Program& program);
// Nothing can be chosen until choices are offered again.
void closeChoices(Program& program);
// While it lives, a box standing over the scene (an instructions box, the pause box) is the one thing
// to choose: Enter or the switch presses it, as a click would. The choices under it come back after.
class BoxChoice {
public:
    BoxChoice(Program& program, Choice box);
    ~BoxChoice();
    BoxChoice(const BoxChoice&) = delete;
    BoxChoice& operator=(const BoxChoice&) = delete;

private:
    Program& program_;
    std::vector<Choice> under_;
    bool underAreAnswers_;
    int underHighlighted_;
};

// The mouse's hit test: the first choice offered that holds the point.
const Choice* choiceAt(const Program& program, int16_t x, int16_t y);

// What a key did to the choices.
enum class ChoiceKey {
    NotForChoosing,  // not a key of the highlight: the scene reads it as it always did
    Moved,           // the highlight moved (arrows, Tab)
    Chose,           // Enter, or the switch, pressed the highlighted choice
};
// Acts on key (and, for an extended key, its scan code) when it is a key of the highlight.
ChoiceKey takeChoiceKey(Program& program, uint8_t key, uint8_t scanCode = 0);
// True for the keys of the highlight: the arrows and Shift-Tab (an extended key's scan code), Tab
// and Enter. While scanning, Space is the switch as well.
bool isHighlightKey(uint8_t key, uint8_t scanCode);

// Scanning: the highlight takes its next step when its time has come, and the switch held down goes
// on working. Returns true when the switch has been held long enough to pause the game.
bool stepScanning(Program& program);
// A menu's pass that changed nothing: the machine may sleep until the clock's next second or the next
// input, or, while scanning, a short while, so that the highlight keeps its pace.
void restUntilSomethingChanges(Program& program);
// Turns scanning on with a step of stepMs, or off with 0.
void setScanning(Program& program, uint32_t stepMs);
bool scanning(const Program& program);

// A picture being rubbed has the brush to show where it is, and no frame to get in its way.
// The highlight's frame, in the darkest and brightest colours of the palette, drawn into a surface
// that is drawn afresh every frame (an area's workSurface).
void drawHighlight(Program& program, Surface surface, const Palette& palette);
// The highlight straight on the display of a scene that draws once: the old frame is taken away
// with what was under it, and the new one drawn.
void showHighlightOnDisplay(Program& program, const Palette& palette);
void hideHighlightOnDisplay(Program& program);
// The highlight on the display is missing or frames another place than the highlighted choice's.
bool highlightDueOnDisplay(const Program& program);

// Takes the driver's reading of the mouse (buttons) through the choosing: while scanning a button is
// the switch and presses nothing itself; while a key's gesture lasts the mouse reads its positions
// and presses instead of the driver's. Returns whether the gesture gave this reading.
bool readGesture(Program& program, int16_t& x, int16_t& y, uint16_t& buttons);

}  // namespace numora
