#include "scenes/SpokenMenu.h"

#include <vector>

#include "input/Choosing.h"
#include "input/Clock.h"
#include "program/Actions.h"
#include "program/Program.h"
#include "sound/Sound.h"
#include "sound/SpokenHelp.h"
#include "sound/SpokenName.h"

namespace numora {

namespace {

// How long the pointer rests on a choice before its name is said: long enough that sweeping across
// the menu says nothing, short enough that a child still looking at the picture hears it.
constexpr int32_t RestHundredths = 50;
constexpr int32_t HundredthsPerDay = 24 * 60 * 60 * 100;

}  // namespace

void SpokenMenu::greet(Program& program, HelpLine greeting) {
    std::vector<bool>& greeted = program.sound.greeted;
    auto index = static_cast<std::size_t>(greeting);
    if (greeted.size() < HelpLineCount) greeted.resize(HelpLineCount);
    if (greeted[index]) return;
    greeted[index] = true;
    sayHelp(program, greeting);
}

void SpokenMenu::step(Program& program, uint8_t choice) {
    if (choice != ChoiceNone) {
        stopHelp(program);
        return;
    }
    const std::vector<Choice>& offered = program.choices.offered;
    const Choice* pointed = choiceAt(program, program.mouse.x, program.mouse.y);
    const int under = pointed ? static_cast<int>(pointed - offered.data()) : -1;
    const int32_t now = hundredthsOfDay(program);
    if (under != resting_) {
        resting_ = under;
        restingSince_ = now;
        named_ = false;
        return;
    }
    if (!nameDue()) return;
    // The time of day starts again at midnight.
    const int32_t rested = (now - restingSince_ + HundredthsPerDay) % HundredthsPerDay;
    // The greeting is heard to its end; the name follows it.
    const bool greeting = program.sound.lastClip == ClipKind::Help && isVoicePlaying(program);
    if (rested < RestHundredths || greeting) return;
    named_ = true;
    sayChoiceName(program, offered[static_cast<std::size_t>(resting_)].name);
}

}  // namespace numora
