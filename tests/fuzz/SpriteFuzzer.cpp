// Sprites of any bytes drawn plain, mirrored and clipped at any position.
#include "FuzzInput.h"
#include "graphics/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The front of the input gives x, y and the mode byte; whatever is left, even nothing, is the
    // sprite's bytes, at any length.
    numora::fuzz::FuzzInput input(data, size);
    int16_t x = input.takeInt16();
    int16_t y = input.takeInt16();
    uint8_t variant = input.takeByte();
    numora::fuzz::FuzzSurface target;
    numora::ImageBytes sprite = input.rest();
    // Of the 256 mode byte values, 86 pick the plain draw and 85 each pick the mirrored and the
    // clipped one.
    switch (variant % 3) {
    case 0: numora::drawSprite(x, y, sprite, target.surface(), false); break;
    case 1: numora::drawSprite(x, y, sprite, target.surface(), true); break;
    default: numora::drawSpriteClipped(x, y, sprite, target.surface()); break;
    }
    return 0;
}
