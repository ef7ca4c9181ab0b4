#pragma once
// The pictures a child is known by when several children share this copy: read once at start-up from
// the optional file of children's pictures. Without that file there are none; a damaged one, or
// anything of its name that is no regular file, is named on standard error and left unused.

#include <cstddef>
#include <string_view>

#include "graphics/Pictures.h"
#include "resources/ChildPicturesFile.h"

namespace numora {

struct Program;

void loadChildPictures(Program& program);
std::size_t childPictureCount(const Program& program);
// The Sprite of picture index (ChildPictureSide pixels square), as drawSprite takes it; nothing for an
// index past the last.
ImageBytes childPicture(const Program& program, std::size_t index);
// What picture index shows, in everyday words ("cat"); empty for an index past the last.
std::string_view childPictureName(const Program& program, std::size_t index);

}  // namespace numora
