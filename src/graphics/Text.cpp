#include "graphics/Text.h"

namespace numora {

std::string integerToText(int16_t n) { return std::to_string(n); }

}  // namespace numora
