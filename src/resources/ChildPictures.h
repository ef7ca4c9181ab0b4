#pragma once
// Stand-in until the children's pictures file lands: no pictures.
#include <cstddef>
#include <string_view>
#include "graphics/Pictures.h"
namespace numora {
struct Program;
inline std::size_t childPictureCount(const Program&) { return 0; }
inline ImageBytes childPicture(const Program&, std::size_t) { return {}; }
inline std::string_view childPictureName(const Program&, std::size_t) { return {}; }
}  // namespace numora
