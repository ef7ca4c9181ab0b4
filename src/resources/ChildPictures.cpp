/*
 * Loads the children's pictures from the program's own data file, checking each entry, and copies
 * each name and sprite into program.childPictures. An entry holds a name-length byte, a printable
 * ASCII name of that length, and a sprite of exactly ChildPictureSide by ChildPictureSide. If the
 * file cannot be read, the list stays empty and the game goes on. The accessors give empty values
 * for an index past the count.
 */
#include "resources/ChildPictures.h"

#include <algorithm>
#include <optional>

#include "program/Program.h"

namespace numora {

namespace {

constexpr uint8_t SpriteEndMark = 255;

// Layout: two bytes holding the side minus one, then runs of column, row, length and length more
// bytes. The run list must end with 255 as the very last byte, after at least one run.
bool isSpriteOfPictureSize(std::span<const uint8_t> sprite) {
    if (sprite.size() < 3 || sprite[0] + 1 != ChildPictureSide || sprite[1] + 1 != ChildPictureSide) return false;
    std::size_t at = 2;
    for (bool first = true;; first = false) {
        if (!first && at < sprite.size() && sprite[at] == SpriteEndMark) return at + 1 == sprite.size();
        if (at + 3 > sprite.size()) return false;
        const std::size_t column = sprite[at], row = sprite[at + 1], length = sprite[at + 2];
        // Each run must lie within one row of the picture and hold at least one byte.
        if (length == 0 || column + length > ChildPictureSide || row >= ChildPictureSide) return false;
        at += 3 + length;
        if (at > sprite.size()) return false;
    }
}

}  // namespace

bool isChildPictureEntry(std::span<const uint8_t> entry) {
    // The name must have between 1 and ChildPictureNameMostBytes bytes, and the entry must contain
    // all of them.
    if (entry.empty() || entry[0] == 0 || entry[0] > ChildPictureNameMostBytes || entry.size() < 1u + entry[0]) return false;
    std::span<const uint8_t> name = entry.subspan(1, entry[0]);
    if (!std::all_of(name.begin(), name.end(), [](uint8_t c) { return c >= 0x20 && c < 0x7F; })) return false;
    return isSpriteOfPictureSize(entry.subspan(1u + entry[0]));
}

void loadChildPictures(Program& program) {
    // Clearing first means a reload after a failed read leaves no old pictures.
    program.childPictures.pictures.clear();
    std::optional<OwnDataFile> file = readOwnDataFile(program, ChildPicturesLayout, isChildPictureEntry,
                                                      "the game goes on without the children's pictures");
    if (!file) return;
    for (std::size_t index = 0; index < file->entries.size(); ++index) {
        std::span<const uint8_t> entry = file->entry(index);
        // The layout was already checked by isChildPictureEntry during reading, so entry[0] and
        // the sprite offset fit.
        std::span<const uint8_t> name = entry.subspan(1, entry[0]), sprite = entry.subspan(1u + entry[0]);
        program.childPictures.pictures.push_back({std::string(name.begin(), name.end()), {sprite.begin(), sprite.end()}});
    }
}

std::size_t childPictureCount(const Program& program) { return program.childPictures.pictures.size(); }

ImageBytes childPicture(const Program& program, std::size_t index) {
    if (index >= childPictureCount(program)) return {};
    return program.childPictures.pictures[index].sprite;
}

std::string_view childPictureName(const Program& program, std::size_t index) {
    if (index >= childPictureCount(program)) return {};
    return program.childPictures.pictures[index].name;
}

}  // namespace numora
