#pragma once
// The previews: the series' slide show of the two other volumes, seven pages of which two are
// animated samples. Every page waits for a click, a key or 30 idle seconds (20 in the samples), so an
// unattended program moves through the show by itself; the show always runs to its end.

#include <cstdint>
#include <string_view>

namespace numora {

struct Program;

// A line of a page: drawn straight onto the display, centred on x or starting at x.
struct PageText {
    int16_t x;
    int16_t y;
    bool centred;
    std::string_view text;
};

// Runs the whole show; on return previewMode and demoMode are clear and nextAction is ChoiceSeeMeFirst.
void runPreviews(Program& program);

}  // namespace numora
