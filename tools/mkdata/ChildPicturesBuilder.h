#pragma once
// The file of children's pictures (resources/ChildPicturesFile.h): the drawings listed in
// assets/children/pictures.txt, each with its everyday name, as Sprites in the game palette.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Formats.h"
#include "Manifest.h"
#include "resources/ChildPicturesFile.h"

namespace numora::assets {

struct ChildPictureSource {
    std::filesystem::path drawing;  // relative to assets/children
    std::string name;
};

// The list in its order; every name fits the file and no name or drawing comes twice.
std::vector<ChildPictureSource> readChildPictureList(const std::filesystem::path& assetsDirectory);

// The file around its pictures: each a name and the bytes of its Sprite.
Bytes assembleChildPicturesFile(const std::vector<std::pair<std::string, Bytes>>& pictures);

// The whole file from the list and its drawings, mapped onto the manifest's default palette.
Bytes buildChildPicturesFile(const Manifest& manifest);

// The pictures of a file that the program accepts, with their names; throws AssetError with the
// program's own reason for one it refuses.
std::vector<std::pair<std::string, IndexedImage>> decodeChildPicturesFile(const Bytes& file);

}  // namespace numora::assets
