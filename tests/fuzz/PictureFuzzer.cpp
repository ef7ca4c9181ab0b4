// Pictures of any bytes, whatever their header says, put at any position.
#include "FuzzInput.h"
#include "graphics/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    numora::fuzz::FuzzInput input(data, size);
    int16_t x = input.takeInt16();
    int16_t y = input.takeInt16();
    numora::fuzz::FuzzSurface target;
    numora::putPicture(x, y, input.rest(), target.surface());
    return 0;
}
