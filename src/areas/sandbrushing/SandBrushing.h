#pragma once
// Area 5, Sand Brushing: number words. Five pictures lie buried in the sand with a number word on
// each; the child takes the brush with the matching number and brushes the picture free.

#include <array>
#include <string_view>

namespace numora {

struct Program;

// The two lines of the box shown when a new brush is asked for while a picture is half done.
inline constexpr std::array<std::string_view, 2> UnfinishedPictureLines = {"You didn't finish brushing",
                                                                           "off this picture!"};

// One visit of Sand Brushing, on the visit runner: five tides of five pictures.
void playSandBrushing(Program& program);

}  // namespace numora
