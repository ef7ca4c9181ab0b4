#pragma once
// The simulator's autoplay: it plays the areas as a child would, one action about every 700 ms.
// The areas say when the child may choose and where the choices are (answersOpen, answersClosed);
// autoplay clicks the right one at once, or every wrong one first, or moves, clicks and types at
// random; a box to rub it rubs with strokes until the area closes it (the monkey scribbles on it).
// It also dismisses an instructions box with a click, and leaves everything else (menus, name entry,
// pages) to the script. The keys mode answers right with the keys alone (Tab to the right answer,
// Enter, Enter again and again to brush a picture); the switch mode with one switch, a mouse button,
// pressed when the scanning highlight reaches the right answer (held down to brush a picture).

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Observer.h"
#include "platform/headless/Script.h"

namespace numora {

enum class AutoplayMode { None, Right, WrongFirst, Monkey, Keys, Switch };

// The mode of a --autoplay value: none, right, wrong-first, monkey, keys or switch.
std::optional<AutoplayMode> autoplayModeNamed(std::string_view name);

class Autoplay {
public:
    static constexpr uint64_t ActionMs = 700;
    static constexpr uint64_t ClickMs = 60;  // from press to release

    Autoplay(AutoplayMode mode, uint32_t seed) : mode_(mode), random_(seed) {}

    void answersOpen(const std::vector<AnswerTarget>& targets, uint64_t now);
    void answersClosed(uint64_t now);
    void highlightMoved(int index, uint64_t now);
    void sceneEntered(std::string_view name, uint64_t now);
    // The input autoplay gives by the virtual time now, in the order it is to be applied.
    std::vector<ScriptAction> actionsDue(uint64_t now);

private:
    void act(uint64_t now);
    // Clicks the chosen target, or rubs it when it is a box; returns when its gestures end.
    uint64_t answer(uint64_t now);
    uint64_t rub(uint64_t now, const AnswerTarget& box);
    void fidget(uint64_t now);
    void scribble(uint64_t now);
    void click(uint64_t now);
    void key(uint64_t now, std::vector<uint8_t> codes);
    // The keys' and the switch's way to the right answer; returns when the next action is due.
    uint64_t answerByKeys(uint64_t now);
    uint64_t answerBySwitch(uint64_t now);
    int rightTarget() const;
    void moveTo(uint64_t now, int x, int y);
    int randomBelow(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    AutoplayMode mode_;
    std::mt19937 random_;
    std::vector<AnswerTarget> targets_;
    bool open_ = false;
    bool answered_ = false;  // the open targets have had their click
    bool instructionsWaiting_ = false;
    int highlighted_ = -1;       // the open target the program's highlight stands on, -1 none
    bool switchHeld_ = false;    // the switch is held down to brush
    uint64_t nextActionAt_ = 0;
    std::set<std::pair<int, int>> triedWrong_;  // wrong targets clicked in this problem
    std::multimap<uint64_t, ScriptAction> pending_;
};

}  // namespace numora
