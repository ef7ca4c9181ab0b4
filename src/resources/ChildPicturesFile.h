#pragma once
// The children's pictures: the program's own data file beside the thirteen, made by the asset compiler,
// in the layout of the program's own files (resources/OwnDataFile.h) with the signature "NUMKIDS1".
// Each entry is one picture, in the order a grown-up is offered them:
//   u8       the length of its name (1 to ChildPictureNameMostBytes)
//   name     what the picture shows in everyday words ("cat", "red car"), printable ASCII
//   Sprite   ChildPictureSide pixels square, in the colours of the game palette's art range.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "resources/OwnDataFile.h"

namespace numora {

inline constexpr std::string_view ChildPicturesFileName = "NUMKIDS.DAT";
inline constexpr std::string_view ChildPicturesSignature = "NUMKIDS1";
// Four pictures side by side with room between them fill a row of the 320-pixel screen.
inline constexpr int ChildPictureSide = 56;
inline constexpr std::size_t ChildPictureNameMostBytes = 24;
inline constexpr std::size_t ChildPicturesMost = 255;

inline constexpr OwnDataLayout ChildPicturesLayout = {
    .fileName = ChildPicturesFileName,
    .signature = ChildPicturesSignature,
    .kind = "file of children's pictures",
    .entryName = "picture",
    .entryKind = "a named picture",
    .leastEntries = 1,
    .mostEntries = ChildPicturesMost,
    // Even a picture of single pixels (28 runs a row) takes under 6.5 KB: 255 of them under 2 MB.
    .mostBytes = 2 * 1024 * 1024,
};

// True when an entry is a name and a Sprite of the pictures' size whose every run lies inside the
// Sprite's box and the entry, with its end mark as the entry's last byte.
bool isChildPictureEntry(std::span<const uint8_t> entry);

}  // namespace numora
