#pragma once
// The still pages of the previews, each a scene that waits for a click, a key or 30 idle seconds:
// the series page, the pages of volumes 2 and 3, the closing page and the order page. Every text is
// drawn straight onto the display under the black palette before the page fades in.

#include <cstdint>

namespace numora {

struct Program;

// Pages by their place in the show; 3 and 5 are the two samples.
enum class PreviewPageId : uint8_t { Series = 1, Volume2 = 2, Volume3 = 4, Closing = 6, Order = 7 };

// Shows the page until the child or the idle time-out ends it; a page of a compressed screen leaves
// the display filled with its clearing colour under a black palette.
void showPreviewPage(Program& program, PreviewPageId page);

}  // namespace numora
