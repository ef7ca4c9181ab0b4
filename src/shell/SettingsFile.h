#pragma once
// The settings record: sixteen bytes kept in QIL.CFG between runs, and this run's switches and levels.
// The first run asks, on the text console, about the sound lock-out and the only child's name.

#include "program/Settings.h"

namespace numora {

struct Program;

// The first-run dialogue when QIL.CFG is missing, then QIL.CFG and QIL.NAM.
void loadSettings(Program& program);
// QIL.CFG gets the lock-out and the volumes of this run.
void saveSettings(Program& program);
void runFirstRunDialogue(Program& program);

}  // namespace numora
