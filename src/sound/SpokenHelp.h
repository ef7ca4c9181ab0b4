#pragma once
// Spoken help for children who cannot read yet: the instructions boxes, the title card's start line,
// the unfinished-picture box and the pause box explained aloud in words of their own, and the main
// menu's greeting, from the optional spoken-help file.
// Without that file, or with a damaged one, the game is silent where it always was.

#include "sound/SpokenHelpFile.h"

namespace numora {

struct Program;

// Reads and checks the spoken-help file once at start-up. A missing file is the game as it always
// was; a damaged one, or anything of its name that is no regular file (a pipe, a folder, a link to a
// device), is named on standard error and left unused.
void loadSpokenHelp(Program& program);
// The help can be heard: the help file is there, a Sound Blaster plays and the voice volume is above 0.
bool helpCanSpeak(Program& program);
// Speaks a line when the help can speak, unless a spoken number of the game is playing. Logged as
// "say NAME".
void sayHelp(Program& program, HelpLine line);
// Stops the help, or a choice's name, at once (with the kit's short ramp) when it is still speaking;
// logged as "say-stop".
void stopHelp(Program& program);

}  // namespace numora
