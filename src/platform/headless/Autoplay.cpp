#include "platform/headless/Autoplay.h"

#include <algorithm>
#include <string>

namespace numora {

namespace {
constexpr int ScreenRight = 319, ScreenBottom = 199;
// What a child's fingers find on the keyboard; Esc among them, Alt-X and Alt-Q never.
const std::string MonkeyKeys = "abcdefghijklmnopqrstuvwxyz0123456789 +-\r\x1b";
}  // namespace

std::optional<AutoplayMode> autoplayModeNamed(std::string_view name) {
    if (name == "none") return AutoplayMode::None;
    if (name == "right") return AutoplayMode::Right;
    if (name == "wrong-first") return AutoplayMode::WrongFirst;
    if (name == "monkey") return AutoplayMode::Monkey;
    return std::nullopt;
}

void Autoplay::answersOpen(const std::vector<AnswerTarget>& targets, uint64_t now) {
    targets_ = targets;
    open_ = !targets.empty();
    answered_ = false;
    nextActionAt_ = std::max(nextActionAt_, now + ActionMs);
}

void Autoplay::answersClosed() {
    targets_.clear();
    open_ = false;
    triedWrong_.clear();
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
        click(now);
    } else if (open_ && mode_ == AutoplayMode::Monkey) {
        fidget(now);
    } else if (open_ && !answered_) {
        answer(now);
    } else {
        return;
    }
    nextActionAt_ = now + ActionMs;
}

void Autoplay::answer(uint64_t now) {
    auto untried = [&](const AnswerTarget& target) {
        return !target.right && !triedWrong_.contains({target.x, target.y});
    };
    auto chosen = targets_.end();
    if (mode_ == AutoplayMode::WrongFirst) chosen = std::find_if(targets_.begin(), targets_.end(), untried);
    if (chosen == targets_.end())
        chosen = std::find_if(targets_.begin(), targets_.end(), [](const AnswerTarget& target) { return target.right; });
    if (chosen == targets_.end()) return;
    if (!chosen->right) triedWrong_.insert({chosen->x, chosen->y});
    moveTo(now, chosen->x, chosen->y);
    click(now);
    answered_ = true;
}

void Autoplay::fidget(uint64_t now) {
    int choice = randomBelow(10);
    if (choice < 8) moveTo(now, randomBelow(ScreenRight + 1), randomBelow(ScreenBottom + 1));
    if (choice >= 4 && choice < 8) click(now);
    if (choice >= 8) {
        ScriptAction key{ScriptAction::Kind::Key, 0, {static_cast<uint8_t>(MonkeyKeys[randomBelow(static_cast<int>(MonkeyKeys.size()))])}};
        pending_.emplace(now, key);
    }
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
