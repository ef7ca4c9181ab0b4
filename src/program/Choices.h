#pragma once
// What the child can choose on the screen now, as the scene or the area names it: one list that the
// mouse's hit test, the keyboard's highlight, one-switch scanning, the spoken names and whoever
// watches the run (the simulator's autoplay, the page's observer) all read.

#include <cstdint>
#include <string_view>
#include <vector>

namespace numora {

// A choice's name as it can be spoken: a line of the spoken-help file by its event name ("menu 3"),
// or a number in the game's own voice.
struct SpokenName {
    std::string_view line = {};
    int number = -1;
};

struct Choice {
    // Where it stands on the screen, corners inclusive: the mouse's hit area and the highlight's frame.
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Where a press chooses it.
    int16_t atX = 0, atY = 0;
    SpokenName name = {};
    // What choosing it does in a scene's menu (its choice); an area reads the press itself.
    uint8_t choice = 0;
    // In an area: the right answer of the problem.
    bool right = false;
    // A picture to rub clean with the brush, rather than to press.
    bool rubbed = false;
    // Something the child takes up before answering (a brush), not itself an answer: the keys and the
    // switch reach it, whoever watches the run hears only of the answers.
    bool tool = false;

    bool holds(int16_t x, int16_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A key chooses by pressing where the choice stands, so every scene and area reads it as the click
// it has always read; a picture to rub gets strokes across it, one row for each press.
struct PointerGesture {
    int16_t x = 0, y = 0;
    bool pressed = false;
    uint64_t at = 0;  // the machine's milliseconds when the mouse reads so
};

struct ChoiceState {
    std::vector<Choice> offered;
    // Answers of an area's problem, which the observer hears of; a scene's choices are not answers.
    bool areAnswers = false;
    int highlighted = 0;
    // A key has moved or used the highlight in this run: from now on the highlight is drawn.
    bool keysUsed = false;
    // One-switch scanning: the highlight steps by itself every scanStepMs (0: no scanning).
    uint32_t scanStepMs = 0;
    uint64_t nextScanAt = 0;
    // The switch (a mouse button while scanning, or Enter or Space as their keys repeat) went down at
    // switchDownAt and was last seen down at switchSeenAt; held long enough it asks for the pause.
    uint64_t switchDownAt = 0;
    uint64_t switchSeenAt = 0;
    bool mouseSwitchDown = false;
    bool pauseAsked = false;
    std::vector<PointerGesture> gesture;
    PointerGesture lastGesturePoint = {};
    int strokesGiven = 0;
    // The highlight drawn straight on the display, with the display's pixels it covers.
    bool frameOnDisplay = false;
    Choice framed = {};
    std::vector<uint8_t> underFrame;
};

}  // namespace numora
