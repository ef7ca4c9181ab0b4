#pragma once
// Area 5, Sand Brushing: number words. Five pictures lie buried in the sand with a number word on
// each; the child takes the brush with the matching number and brushes the picture free.

namespace numora {

struct Program;

// One visit of Sand Brushing, on the visit runner: five tides of five pictures.
void playSandBrushing(Program& program);

}  // namespace numora
