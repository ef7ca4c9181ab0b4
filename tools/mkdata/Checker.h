#pragma once
// Validates a set of data files against the manifest's layout, without the sources: sizes, Sprites
// (end mark, runs inside their block and box), Pictures, font tables, compressed screens, palettes,
// the signatures of the songs and clips, and the children's pictures when they are there (they are
// optional, as they are to the program).

#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"

namespace numora::assets {

// One line per fault, each naming the file and the block.
std::vector<std::string> checkDataFiles(const Manifest& manifest, const std::filesystem::path& directory);

}  // namespace numora::assets
