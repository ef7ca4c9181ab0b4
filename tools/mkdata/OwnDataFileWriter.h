#pragma once
// The layout of the program's own data files (resources/OwnDataFile.h) around their entries: the
// signature, the count, the checksum and the table, byte for byte the same on every build.

#include <string_view>
#include <vector>

#include "Formats.h"

namespace numora::assets {

Bytes assembleOwnDataFile(std::string_view signature, const std::vector<Bytes>& entries);

}  // namespace numora::assets
