#include "input/Choosing.h"

#include <algorithm>
#include <array>
#include <string>

#include "graphics/Display.h"
#include "input/Clock.h"
#include "input/Keys.h"
#include "program/Program.h"
#include "sound/SpokenName.h"

namespace numora {

namespace {

// How long a key's press lasts, as a finger's tap would.
constexpr uint64_t PressMs = 60;
// Strokes across a picture to rub: a few pixels a step, rows far enough apart for the brush to sweep
// everything between them, at the pace of a child's hand.
constexpr int StrokeStepPixels = 6;
constexpr uint64_t StrokeStepMs = 20;
constexpr int StrokeRowSpacing = 28;
// How often a menu looks again while the highlight scans by itself.
constexpr int16_t ScanPollMs = 50;
// A switch held this long pauses the game, as Space does for everyone else.
constexpr uint64_t SwitchPauseMs = 2000;
// Enter or Space coming again within this gap is the same press, held: a held key repeats some
// thirty times a second, and no hand presses that fast (the first repeat, after half a second, counts
// as a press of its own).
constexpr uint64_t SwitchRepeatGapMs = 150;
// The time of day went back further than any gesture lasts: midnight passed.
constexpr uint64_t ClockWentBackMs = 60000;
// The frame: dark, bright, bright, dark from the outside in, seen on any background, all of it
// outside the choice so that it covers nothing of what it frames (nor a picture's sand).
constexpr int FrameThickness = 4;
constexpr int FrameOutside = 4;
constexpr int FirstBasicColour = 1, LastBasicColour = 10;

uint64_t nowMs(Program& program) { return static_cast<uint64_t>(hundredthsOfDay(program)) * 10; }

ChoiceState& state(Program& program) { return program.choices; }

const Choice* highlightedChoice(const Program& program) {
    const ChoiceState& choices = program.choices;
    if (choices.offered.empty()) return nullptr;
    return &choices.offered[static_cast<std::size_t>(choices.highlighted)];
}

// The observer hears of the highlight as the index among the answers it was told of, -1 on a tool.
void tellHighlight(Program& program) {
    const ChoiceState& choices = state(program);
    if (!choices.areAnswers || choices.offered.empty()) return;
    const auto highlighted = choices.offered.begin() + choices.highlighted;
    const long answersBefore = std::count_if(choices.offered.begin(), highlighted, [](const Choice& c) { return !c.tool; });
    program.observer.highlightMoved(highlighted->tool ? -1 : static_cast<int>(answersBefore));
}

void moveHighlight(Program& program, int by) {
    ChoiceState& choices = state(program);
    if (choices.offered.empty()) return;
    const int count = static_cast<int>(choices.offered.size());
    choices.highlighted = ((choices.highlighted + by) % count + count) % count;
    tellHighlight(program);
    sayChoiceName(program, choices.offered[static_cast<std::size_t>(choices.highlighted)].name);
}

void pressAt(Program& program, int16_t x, int16_t y) {
    const uint64_t now = nowMs(program);
    state(program).gesture = {{x, y, true, now}, {x, y, false, now + PressMs}};
}

// One row of strokes across the picture for each press, to and fro from its top row down, the rows
// taken in turn; the button stays down while the brush travels.
void strokeAcross(Program& program, const Choice& picture) {
    ChoiceState& choices = state(program);
    const int rows = std::max(1, (picture.y2 - picture.y1 + 1 + StrokeRowSpacing - 1) / StrokeRowSpacing);
    const int row = choices.strokesGiven++ % rows;
    const int16_t y = static_cast<int16_t>(std::min<int>(picture.y1 + 2 + row * StrokeRowSpacing, picture.y2));
    const bool rightward = row % 2 == 0;
    const int from = rightward ? picture.x1 + 2 : picture.x2;
    const int to = rightward ? picture.x2 : picture.x1 + 2;
    const int step = rightward ? StrokeStepPixels : -StrokeStepPixels;
    uint64_t at = std::max(nowMs(program), choices.gesture.empty() ? 0 : choices.gesture.back().at + StrokeStepMs);
    for (int x = from; rightward ? x <= to : x >= to; x += step, at += StrokeStepMs)
        choices.gesture.push_back({static_cast<int16_t>(x), y, true, at});
    choices.gesture.push_back({static_cast<int16_t>(to), y, true, at});
}

void chooseHighlighted(Program& program) {
    state(program).keysUsed = true;
    const Choice* choice = highlightedChoice(program);
    if (!choice) return;
    if (choice->rubbed) strokeAcross(program, *choice);
    else pressAt(program, choice->atX, choice->atY);
}

// The darkest and the brightest of the basic colours every palette keeps at 1..10 (navy outline,
// white, yellow, ...), which no scene recolours or cycles.
std::array<uint8_t, 2> frameColours(const Palette& palette) {
    auto brightness = [&](int i) { return 3 * palette[3 * i] + 6 * palette[3 * i + 1] + palette[3 * i + 2]; };
    int darkest = FirstBasicColour, brightest = FirstBasicColour;
    for (int i = FirstBasicColour + 1; i <= LastBasicColour; ++i) {
        if (brightness(i) < brightness(darkest)) darkest = i;
        if (brightness(i) > brightness(brightest)) brightest = i;
    }
    return {static_cast<uint8_t>(darkest), static_cast<uint8_t>(brightest)};
}

// Calls visit(at) for every pixel of the frame around the choice that falls on the screen.
template <typename Visit>
void forEachFramePixel(const Choice& choice, Visit visit) {
    for (int ring = 0; ring < FrameThickness; ++ring) {
        const int inset = ring - FrameOutside;
        const int x1 = choice.x1 + inset, x2 = choice.x2 - inset, y1 = choice.y1 + inset, y2 = choice.y2 - inset;
        if (x1 > x2 || y1 > y2) return;
        auto pixel = [&](int x, int y) {
            if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
                visit(static_cast<std::size_t>(ScreenWidth * y + x), ring);
        };
        for (int x = x1; x <= x2; ++x) pixel(x, y1), pixel(x, y2);
        for (int y = y1 + 1; y < y2; ++y) pixel(x1, y), pixel(x2, y);
    }
}

void drawFrame(const Choice& choice, Surface surface, const Palette& palette) {
    const std::array<uint8_t, 2> colours = frameColours(palette);
    forEachFramePixel(choice, [&](std::size_t at, int ring) {
        surface[at] = ring == 0 || ring == FrameThickness - 1 ? colours[0] : colours[1];
    });
}

// The switch went down. Enter and Space choose at once; the mouse's switch chooses when it is let go,
// so that holding it can pause instead. On a picture to rub, every switch starts brushing at once.
void switchPressed(Program& program, bool choosesNow) {
    ChoiceState& choices = state(program);
    choices.switchDownAt = nowMs(program);
    const Choice* choice = highlightedChoice(program);
    if (choosesNow || (choice && choice->rubbed)) chooseHighlighted(program);
}

// The switch stays down: on a picture to rub it brushes on, elsewhere while scanning it asks for
// the pause once it has been held long enough (and then chooses nothing when let go).
void switchHeld(Program& program) {
    ChoiceState& choices = state(program);
    const Choice* choice = highlightedChoice(program);
    if (choice && choice->rubbed) {
        // Held to brush, it is not held to pause: that counts from the picture's end.
        choices.switchDownAt = nowMs(program);
        if (choices.gesture.size() < 2) chooseHighlighted(program);
    } else if (scanning(program) && choices.switchDownAt != 0 && nowMs(program) >= choices.switchDownAt + SwitchPauseMs) {
        choices.pauseAsked = true;
        choices.switchDownAt = 0;
    }
}

void switchReleased(Program& program) {
    ChoiceState& choices = state(program);
    const Choice* choice = highlightedChoice(program);
    if (choices.switchDownAt != 0 && choice && !choice->rubbed) chooseHighlighted(program);
    choices.switchDownAt = 0;
}

}  // namespace

void offerChoices(Program& program, std::vector<Choice> choices) {
    ChoiceState& state = program.choices;
    state.offered = std::move(choices);
    state.areAnswers = false;
    state.strokesGiven = 0;
    if (state.highlighted >= static_cast<int>(state.offered.size())) state.highlighted = 0;
}

void offerAnswers(Program& program, std::vector<Choice> answers) {
    std::vector<AnswerTarget> targets;
    for (const Choice& answer : answers) {
        if (answer.tool) continue;
        targets.push_back(answer.rubbed ? AnswerTarget{answer.x1, answer.y1, answer.right,
                                                       static_cast<int16_t>(answer.x2 - answer.x1 + 1),
                                                       static_cast<int16_t>(answer.y2 - answer.y1 + 1)}
                                        : AnswerTarget{answer.atX, answer.atY, answer.right});
    }
    offerChoices(program, std::move(answers));
    program.choices.areAnswers = true;
    program.observer.answersOpen(targets);
    tellHighlight(program);
}

void highlightFirstChoice(Program& program) { program.choices.highlighted = 0; }

void closeChoices(Program& program) {
    ChoiceState& state = program.choices;
    if (state.areAnswers) program.observer.answersClosed();
    state.offered.clear();
    state.areAnswers = false;
}

BoxChoice::BoxChoice(Program& program, Choice box)
    : program_(program), under_(std::move(program.choices.offered)), underAreAnswers_(program.choices.areAnswers),
      underHighlighted_(program.choices.highlighted) {
    program.choices.offered = {box};
    program.choices.areAnswers = false;
    program.choices.highlighted = 0;
}

BoxChoice::~BoxChoice() {
    ChoiceState& choices = program_.choices;
    choices.offered = std::move(under_);
    choices.areAnswers = underAreAnswers_;
    choices.highlighted = underHighlighted_;
}

const Choice* choiceAt(const Program& program, int16_t x, int16_t y) {
    const std::vector<Choice>& offered = program.choices.offered;
    auto hit = std::find_if(offered.begin(), offered.end(), [&](const Choice& choice) { return choice.holds(x, y); });
    return hit == offered.end() ? nullptr : &*hit;
}

bool isHighlightKey(uint8_t key, uint8_t scanCode) {
    if (key == KeyTab || key == KeyEnter) return true;
    return key == KeyExtended && (scanCode == ScanUp || scanCode == ScanDown || scanCode == ScanLeft ||
                                  scanCode == ScanRight || scanCode == ScanShiftTab);
}

ChoiceKey takeChoiceKey(Program& program, uint8_t key, uint8_t scanCode) {
    ChoiceState& choices = state(program);
    const bool switchKey = key == KeyEnter || (scanning(program) && key == KeySpace);
    if (!switchKey && !isHighlightKey(key, scanCode)) return ChoiceKey::NotForChoosing;
    if (choices.offered.empty()) return switchKey ? ChoiceKey::NotForChoosing : ChoiceKey::Moved;
    choices.keysUsed = true;
    resetIdleTimer(program);
    if (switchKey) {
        // The keyboard repeats a key held down: Enter or Space again within the gap is the same press.
        const uint64_t now = nowMs(program);
        const bool held = choices.switchSeenAt != 0 && now < choices.switchSeenAt + SwitchRepeatGapMs;
        choices.switchSeenAt = now;
        if (held) switchHeld(program);
        else switchPressed(program, true);
        return ChoiceKey::Chose;
    }
    const bool back = key == KeyExtended && (scanCode == ScanUp || scanCode == ScanLeft || scanCode == ScanShiftTab);
    moveHighlight(program, back ? -1 : +1);
    return ChoiceKey::Moved;
}

void setScanning(Program& program, uint32_t stepMs) {
    program.choices.scanStepMs = stepMs;
    program.choices.keysUsed = program.choices.keysUsed || stepMs > 0;
}

bool scanning(const Program& program) { return program.choices.scanStepMs > 0; }

void restUntilSomethingChanges(Program& program) {
    if (scanning(program)) waitMilliseconds(program, ScanPollMs);
    else program.machine.nothingBeforeClockStep(100);
}

bool stepScanning(Program& program) {
    ChoiceState& choices = state(program);
    if (!scanning(program)) return false;
    const uint64_t now = nowMs(program);
    if (choices.mouseSwitchDown && !choices.offered.empty()) switchHeld(program);
    if (!choices.offered.empty()) {
        if (choices.nextScanAt == 0 || now + choices.scanStepMs < choices.nextScanAt)
            choices.nextScanAt = now + choices.scanStepMs;
        // The highlight stays on the choice the switch is working on.
        if (now >= choices.nextScanAt && choices.gesture.empty() && !choices.mouseSwitchDown) {
            moveHighlight(program, +1);
            choices.nextScanAt = now + choices.scanStepMs;
        }
    }
    const bool pause = choices.pauseAsked;
    choices.pauseAsked = false;
    return pause;
}

void drawHighlight(Program& program, Surface surface, const Palette& palette) {
    const Choice* choice = highlightedChoice(program);
    if (choice && program.choices.keysUsed && !choice->rubbed) drawFrame(*choice, surface, palette);
}

bool highlightDueOnDisplay(const Program& program) {
    const ChoiceState& choices = program.choices;
    const Choice* choice = highlightedChoice(program);
    if (!choice || !choices.keysUsed) return false;
    if (choice->rubbed) return choices.frameOnDisplay;
    const Choice& framed = choices.framed;
    return !choices.frameOnDisplay || framed.x1 != choice->x1 || framed.y1 != choice->y1 || framed.x2 != choice->x2 ||
           framed.y2 != choice->y2;
}

void hideHighlightOnDisplay(Program& program) {
    ChoiceState& choices = state(program);
    if (!choices.frameOnDisplay) return;
    Surface display = displaySurface(program);
    std::size_t next = 0;
    forEachFramePixel(choices.framed, [&](std::size_t at, int) { display[at] = choices.underFrame[next++]; });
    choices.frameOnDisplay = false;
}

void showHighlightOnDisplay(Program& program, const Palette& palette) {
    hideHighlightOnDisplay(program);
    ChoiceState& choices = state(program);
    const Choice* choice = highlightedChoice(program);
    if (!choice || !choices.keysUsed || choice->rubbed) return;
    Surface display = displaySurface(program);
    choices.framed = *choice;
    choices.underFrame.clear();
    forEachFramePixel(choices.framed, [&](std::size_t at, int) { choices.underFrame.push_back(display[at]); });
    drawFrame(choices.framed, display, palette);
    choices.frameOnDisplay = true;
}

bool readGesture(Program& program, int16_t& x, int16_t& y, uint16_t& buttons) {
    ChoiceState& choices = state(program);
    // While scanning, a mouse button is the switch: it chooses the highlighted choice wherever the
    // pointer is, and its own press reaches nobody.
    if (scanning(program)) {
        const bool down = buttons != 0, wasDown = choices.mouseSwitchDown;
        choices.mouseSwitchDown = down;
        if (!choices.offered.empty()) {
            if (down && !wasDown) switchPressed(program, false);
            else if (down) switchHeld(program);
            else if (wasDown) switchReleased(program);
            buttons = 0;
        }
    }
    if (choices.gesture.empty()) return false;
    // Each point is read once and no sooner than its time, so a press is never missed however slowly
    // the scene reads the mouse; between points the pointer stays where the last one put it.
    const uint64_t now = nowMs(program);
    const PointerGesture& next = choices.gesture.front();
    if (now >= next.at || now + ClockWentBackMs < next.at) {
        choices.lastGesturePoint = next;
        choices.gesture.erase(choices.gesture.begin());
    }
    const PointerGesture& point = choices.lastGesturePoint;
    x = point.x;
    y = point.y;
    buttons = point.pressed ? 1 : 0;
    // The real pointer stays where the keys took it.
    if (choices.gesture.empty()) program.machine.setMouseDriverPosition(static_cast<uint16_t>(2 * x), static_cast<uint16_t>(y));
    return true;
}

}  // namespace numora
