#pragma once
// The previews: the series' slide show of the two other volumes, seven pages of which two are
// animated samples. Every page waits for a click, a key or 30 idle seconds (20 in the samples), so an
// unattended program moves through the show by itself; the show always runs to its end.

namespace numora {

struct Program;

// Runs the whole show; on return previewMode and demoMode are clear and nextAction is ChoiceSeeMeFirst.
void runPreviews(Program& program);

}  // namespace numora
