#pragma once
// A menu that speaks to a child who cannot read: a greeting the first time it appears in a run, and
// the name of the choice the pointer rests on. A click still chooses at once; a finger on a touch
// screen never rests, so there the choice's own help says its name first.

#include <cstdint>

#include "sound/SpokenHelpFile.h"

namespace numora {

struct Program;

class SpokenMenu {
public:
    // Once the menu is on the screen: its greeting, when the help has not said it yet in this run.
    void greet(Program& program, HelpLine greeting);
    // One pass of the menu's poll, after its step has read the mouse: once the pointer has rested on
    // one of the offered choices for half a second, and no help line is speaking, that choice's name;
    // when a choice is made, the help stops so that the click is heard and the choice follows at once.
    void step(Program& program, uint8_t choice);
    // A name is still to come: the menu must keep polling instead of sleeping to the clock's next second.
    bool nameDue() const { return resting_ >= 0 && !named_; }

private:
    int resting_ = -1;          // the offered choice under the pointer, -1 for none
    int32_t restingSince_ = 0;  // since when, in hundredths of the day
    bool named_ = false;
};

}  // namespace numora
