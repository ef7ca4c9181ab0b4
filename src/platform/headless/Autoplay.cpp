#include "platform/headless/Autoplay.h"

#include <algorithm>
#include <string>

namespace numora {

namespace {
constexpr int ScreenRight = 319, ScreenBottom = 199;
// What a child's fingers find on the keyboard; Esc among them, Alt-X and Alt-Q never.
const std::string MonkeyKeys = "abcdefghijklmnopqrstuvwxyz0123456789 +-\r\x1b";
// A rubbing hand: strokes across a box, a few pixels every few milliseconds, the rows far enough
// apart for the brush to sweep everything between them.
constexpr int StrokeStepPixels = 6;
constexpr uint64_t StrokeStepMs = 12;
constexpr int StrokeRowSpacing = 28;
constexpr int ScribbleMoves = 10;
// The keys come quicker than the mouse's actions: a child tapping Tab, or Enter held down.
constexpr uint64_t KeyStepMs = 250;
constexpr uint64_t KeyRepeatMs = 100;
// How soon the switch is pressed once the highlight reaches the right answer.
constexpr uint64_t SwitchReactionMs = 200;
constexpr uint8_t KeyTabCode = 9, KeyEnterCode = 13;
}  // namespace

std::optional<AutoplayMode> autoplayModeNamed(std::string_view name) {
    if (name == "none") return AutoplayMode::None;
    if (name == "right") return AutoplayMode::Right;
    if (name == "wrong-first") return AutoplayMode::WrongFirst;
    if (name == "monkey") return AutoplayMode::Monkey;
    if (name == "keys") return AutoplayMode::Keys;
    if (name == "switch") return AutoplayMode::Switch;
    return std::nullopt;
}

void Autoplay::answersOpen(const std::vector<AnswerTarget>& targets, uint64_t now) {
    targets_ = targets;
    open_ = !targets.empty();
    answered_ = false;
    nextActionAt_ = std::max(nextActionAt_, now + ActionMs);
}

void Autoplay::answersClosed(uint64_t now) {
    targets_.clear();
    open_ = false;
    triedWrong_.clear();
    highlighted_ = -1;
    if (switchHeld_) {
        ScriptAction release{ScriptAction::Kind::Buttons, 0, {}};
        pending_.emplace(now, release);
        switchHeld_ = false;
    }
}

void Autoplay::highlightMoved(int index, uint64_t now) {
    highlighted_ = index;
    if (mode_ == AutoplayMode::Switch && open_ && index == rightTarget())
        nextActionAt_ = std::min(nextActionAt_, now + SwitchReactionMs);
}

int Autoplay::rightTarget() const {
    auto right = std::find_if(targets_.begin(), targets_.end(), [](const AnswerTarget& target) { return target.right; });
    return right == targets_.end() ? -1 : static_cast<int>(right - targets_.begin());
}

void Autoplay::sceneEntered(std::string_view name, uint64_t now) {
    if (name != "instructions") return;
    instructionsWaiting_ = true;
    nextActionAt_ = now + ActionMs;
}

std::vector<ScriptAction> Autoplay::actionsDue(uint64_t now) {
    if (mode_ != AutoplayMode::None && now >= nextActionAt_) act(now);
    std::vector<ScriptAction> due;
    while (!pending_.empty() && pending_.begin()->first <= now) {
        due.push_back(pending_.begin()->second);
        pending_.erase(pending_.begin());
    }
    return due;
}

void Autoplay::act(uint64_t now) {
    if (instructionsWaiting_) {
        instructionsWaiting_ = false;
        if (mode_ == AutoplayMode::Keys) key(now, {KeyEnterCode});
        else click(now);
    } else if (open_ && mode_ == AutoplayMode::Keys) {
        nextActionAt_ = answerByKeys(now);
        return;
    } else if (open_ && mode_ == AutoplayMode::Switch) {
        nextActionAt_ = answerBySwitch(now);
        return;
    } else if (open_ && mode_ == AutoplayMode::Monkey) {
        fidget(now);
    } else if (open_ && !answered_) {
        nextActionAt_ = answer(now) + ActionMs;
        return;
    } else {
        return;
    }
    nextActionAt_ = now + ActionMs;
}

uint64_t Autoplay::answer(uint64_t now) {
    auto untried = [&](const AnswerTarget& target) {
        return !target.right && !triedWrong_.contains({target.x, target.y});
    };
    auto chosen = targets_.end();
    if (mode_ == AutoplayMode::WrongFirst) chosen = std::find_if(targets_.begin(), targets_.end(), untried);
    if (chosen == targets_.end())
        chosen = std::find_if(targets_.begin(), targets_.end(), [](const AnswerTarget& target) { return target.right; });
    if (chosen == targets_.end()) return now;
    // A box to rub stays open until it is clean; the strokes go on until the area says so.
    if (chosen->width > 0) return rub(now, *chosen);
    if (!chosen->right) triedWrong_.insert({chosen->x, chosen->y});
    moveTo(now, chosen->x, chosen->y);
    click(now);
    answered_ = true;
    return now;
}

// Strokes to and fro across the box, row under row from its top, with the wobble of a hand;
// returns when the last stroke ends.
uint64_t Autoplay::rub(uint64_t now, const AnswerTarget& box) {
    uint64_t at = now;
    bool rightward = true;
    for (int y = box.y + 2; y < box.y + box.height; y += StrokeRowSpacing) {
        const int from = rightward ? box.x + 2 : box.x + box.width - 1;
        const int to = rightward ? box.x + box.width - 1 : box.x + 2;
        const int step = rightward ? StrokeStepPixels : -StrokeStepPixels;
        for (int x = from; rightward ? x <= to : x >= to; x += step) {
            moveTo(at, x, y + randomBelow(3) - 1);
            at += StrokeStepMs;
        }
        moveTo(at, to, y);
        at += StrokeStepMs;
        rightward = !rightward;
    }
    return at;
}

void Autoplay::fidget(uint64_t now) {
    int choice = randomBelow(10);
    if (choice < 8) moveTo(now, randomBelow(ScreenRight + 1), randomBelow(ScreenBottom + 1));
    // Where there is something to rub, a hand that has moved scribbles about where it landed.
    const bool somethingToRub =
        std::any_of(targets_.begin(), targets_.end(), [](const AnswerTarget& target) { return target.width > 0; });
    if (somethingToRub && choice < 4) scribble(now);
    if (choice >= 4 && choice < 8) click(now);
    if (choice >= 8) {
        ScriptAction key{ScriptAction::Kind::Key, 0, {static_cast<uint8_t>(MonkeyKeys[randomBelow(static_cast<int>(MonkeyKeys.size()))])}};
        pending_.emplace(now, key);
    }
}

void Autoplay::scribble(uint64_t now) {
    const AnswerTarget& box = *std::find_if(targets_.begin(), targets_.end(),
                                            [](const AnswerTarget& target) { return target.width > 0; });
    int x = box.x + randomBelow(box.width), y = box.y + randomBelow(box.height);
    for (int move = 1; move <= ScribbleMoves; ++move) {
        x = std::clamp(x + randomBelow(2 * StrokeRowSpacing + 1) - StrokeRowSpacing, 0, ScreenRight);
        y = std::clamp(y + randomBelow(StrokeRowSpacing + 1) - StrokeRowSpacing / 2, 0, ScreenBottom);
        moveTo(now + StrokeStepMs * move, x, y);
    }
}

uint64_t Autoplay::answerByKeys(uint64_t now) {
    const int right = rightTarget();
    if (right < 0 || answered_) return now + ActionMs;
    if (highlighted_ != right) {
        key(now, {KeyTabCode});
        return now + KeyStepMs;
    }
    key(now, {KeyEnterCode});
    // Enter held down brushes a picture on, stroke by stroke, until the area says it is clean.
    if (targets_[static_cast<std::size_t>(right)].width > 0) return now + KeyRepeatMs;
    answered_ = true;
    return now + ActionMs;
}

// The switch waits for the highlight to come to the right answer; highlightMoved calls it then.
uint64_t Autoplay::answerBySwitch(uint64_t now) {
    const int right = rightTarget();
    if (right < 0 || answered_ || highlighted_ != right) return now + ActionMs;
    if (targets_[static_cast<std::size_t>(right)].width > 0) {
        ScriptAction press{ScriptAction::Kind::Buttons, 0, {}};
        press.buttons = 1;
        pending_.emplace(now, press);
        switchHeld_ = true;
    } else {
        click(now);
    }
    answered_ = true;
    return now + ActionMs;
}

void Autoplay::key(uint64_t now, std::vector<uint8_t> codes) {
    pending_.emplace(now, ScriptAction{ScriptAction::Kind::Key, 0, std::move(codes)});
}

void Autoplay::click(uint64_t now) {
    ScriptAction press{ScriptAction::Kind::Buttons, 0, {}};
    press.buttons = 1;
    ScriptAction release{ScriptAction::Kind::Buttons, 0, {}};
    pending_.emplace(now, press);
    pending_.emplace(now + ClickMs, release);
}

void Autoplay::moveTo(uint64_t now, int x, int y) {
    ScriptAction move{ScriptAction::Kind::Move, 0, {}};
    move.x = x;
    move.y = y;
    pending_.emplace(now, move);
}

}  // namespace numora
