#pragma once
// Who plays this run. Where a grown-up has set the children up, "Who is playing?" shows their
// pictures to tap, and one more for someone else, who is asked the name as everyone is where nobody
// is set up.

namespace numora {

struct Program;

// True when the children page has children for the question.
bool childrenSetUp(const Program& program);
// Asks who plays and makes that the player's name; Esc or Return keeps the name there was. The
// caller has the display free (no scene of its own on it).
void choosePlayer(Program& program);

}  // namespace numora
