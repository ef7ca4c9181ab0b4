#pragma once
// A PNG for review: every Sprite, Picture, glyph, screen and text screen of the data files as the
// program would show it, each labelled with its block.

#include <filesystem>
#include <map>
#include <string>

#include "Compiler.h"

namespace numora::assets {

void writeContactSheet(Compiler& compiler, const std::map<std::string, Bytes>& files, const std::filesystem::path& png);

}  // namespace numora::assets
