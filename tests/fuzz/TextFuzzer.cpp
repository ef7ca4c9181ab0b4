// Text of any characters in a font block of any bytes, measured and drawn, centred or not, in
// either font's advance rule, at any position.
#include "FuzzInput.h"
#include "graphics/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    numora::fuzz::FuzzInput input(data, size);
    int16_t x = input.takeInt16();
    int16_t y = input.takeInt16();
    uint8_t flags = input.takeByte();
    std::span<const uint8_t> characters = input.take(input.takeByte());
    std::string_view text(reinterpret_cast<const char*>(characters.data()), characters.size());
    numora::ImageBytes font = input.rest();
    numora::FontAdvance advance = flags & 1 ? numora::SmallFontAdvance : numora::LargeFontAdvance;
    numora::fuzz::FuzzSurface target;
    numora::fontTextWidth(font, advance, text);
    numora::drawFontText(font, advance, x, y, text, target.surface(), flags & 2);
    return 0;
}
