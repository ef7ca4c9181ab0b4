#pragma once
// A choice's name spoken: what a child who cannot read hears for the picture or number the pointer
// rests on or the keys have picked out (a Choice's name). Every scene that names its choices speaks
// them here.

#include "program/Choices.h"

namespace numora {

struct Program;

// Speaks the name now, stopping an earlier name or help line still speaking, when the help can speak
// (the spoken-help file is there, a Sound Blaster plays, the voice volume is above 0, no demonstration
// runs). A number or sum of the game being spoken is never cut: the name is then left unsaid. Logged
// as "say LINE" or "say number N"; a name that is neither a line of the file nor a number from 0 to 10
// says nothing.
void sayChoiceName(Program& program, const SpokenName& name);

}  // namespace numora
