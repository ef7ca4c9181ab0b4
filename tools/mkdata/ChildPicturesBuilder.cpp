/*
 * Builds the children's pictures file from a list of drawings, and reads such a file back.
 * readChildPictureList gives drawing and name pairs in list order. buildChildPicturesFile loads
 * each drawing, requires it to be ChildPictureSide square, and encodes it as a Sprite.
 * assembleChildPicturesFile then puts a length byte and the name before each Sprite and passes the
 * entries to assembleOwnDataFile. decodeChildPicturesFile first runs the same checkOwnDataFile
 * test the checker uses, then splits each entry at its length byte.
 */
#include "ChildPicturesBuilder.h"

#include <fstream>
#include <set>
#include <sstream>

#include "AssetError.h"
#include "OwnDataFileWriter.h"
#include "Sources.h"

namespace numora::assets {

namespace {

constexpr const char* ListFile = "children/pictures.txt";

}  // namespace

std::vector<ChildPictureSource> readChildPictureList(const std::filesystem::path& assetsDirectory) {
    const std::filesystem::path path = assetsDirectory / ListFile;
    std::ifstream in(path);
    if (!in) throw AssetError(path.string() + ": cannot be read");
    std::vector<ChildPictureSource> list;
    std::set<std::string> names, drawings;
    std::string line;
    // number counts every line read, including blank and comment lines, so each message points at
    // the line as it stands in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Drops a trailing carriage return, so a list saved with CRLF line ends parses the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string drawing, word, name;
        // The first whitespace-separated field is the drawing; a line with no field, or whose
        // first field starts with '#', is skipped.
        if (!(fields >> drawing) || drawing[0] == '#') continue;
        while (fields >> word) name += (name.empty() ? "" : " ") + word;
        const std::string where = path.string() + " line " + std::to_string(number);
        if (name.empty()) throw AssetError(where + ": the picture " + drawing + " has no name");
        // The name is rejoined with single spaces before it is measured, so "red    ball" counts
        // as the 8 bytes of "red ball".
        if (name.size() > ChildPictureNameMostBytes)
            throw AssetError(where + ": the name \"" + name + "\" is longer than " +
                             std::to_string(ChildPictureNameMostBytes) + " characters");
        // Each byte must lie from 0x20 to 0x7E; reading it as unsigned char keeps high bytes from
        // turning negative.
        for (unsigned char c : name)
            if (c < 0x20 || c >= 0x7F) throw AssetError(where + ": the name \"" + name + "\" is not plain ASCII");
        // The name is checked before the drawing, so a line that repeats both reports the name.
        if (!names.insert(name).second) throw AssetError(where + ": the name \"" + name + "\" is given twice");
        if (!drawings.insert(drawing).second) throw AssetError(where + ": " + drawing + " is listed twice");
        list.push_back({drawing, name});
    }
    // The count is checked only after the whole list is read, so an empty list is refused as well.
    if (list.empty() || list.size() > ChildPicturesMost)
        throw AssetError(path.string() + ": lists " + std::to_string(list.size()) + " pictures, 1 to " +
                         std::to_string(ChildPicturesMost) + " fit");
    return list;
}

Bytes assembleChildPicturesFile(const std::vector<std::pair<std::string, Bytes>>& pictures) {
    std::vector<Bytes> entries;
    for (const auto& [name, sprite] : pictures) {
        // For the name "cat" and a 40-byte Sprite, the entry is the byte 3, then 'c', 'a', 't',
        // then the 40 bytes: 44 bytes in all.
        Bytes entry{static_cast<uint8_t>(name.size())};
        entry.insert(entry.end(), name.begin(), name.end());
        entry.insert(entry.end(), sprite.begin(), sprite.end());
        entries.push_back(std::move(entry));
    }
    return assembleOwnDataFile(ChildPicturesSignature, entries);
}

Bytes buildChildPicturesFile(const Manifest& manifest) {
    const PaletteSource palette = readPaletteSource(manifest.assetsDirectory / manifest.defaultPalette);
    SourceContext context;
    context.palette = &palette;
    context.range = {1, 223};
    std::vector<std::pair<std::string, Bytes>> pictures;
    for (const ChildPictureSource& source : readChildPictureList(manifest.assetsDirectory)) {
        // Every error from loading or encoding this drawing names the file and the picture through
        // this text.
        const std::string asset = std::string(ChildPicturesFileName) + " picture \"" + source.name + "\"";
        const std::filesystem::path drawing = manifest.assetsDirectory / "children" / source.drawing;
        IndexedImage image = loadImageSource(drawing, context, asset);
        if (image.width != ChildPictureSide || image.height != ChildPictureSide)
            throw AssetError(asset + ": " + drawing.string() + " is " + std::to_string(image.width) + "x" +
                             std::to_string(image.height) + " pixels, the children's pictures are " +
                             std::to_string(ChildPictureSide) + "x" + std::to_string(ChildPictureSide));
        pictures.emplace_back(source.name, encodeSprite(image, asset));
    }
    return assembleChildPicturesFile(pictures);
}

std::vector<std::pair<std::string, IndexedImage>> decodeChildPicturesFile(const Bytes& file) {
    std::vector<std::pair<std::size_t, std::size_t>> entries;
    const std::string fault = checkOwnDataFile(file, ChildPicturesLayout, isChildPictureEntry, entries);
    if (!fault.empty()) throw AssetError(std::string(ChildPicturesFileName) + " " + fault);
    std::vector<std::pair<std::string, IndexedImage>> pictures;
    for (const auto& [offset, size] : entries) {
        // The entry's first byte is the name's length, and the Sprite runs from after the name to
        // the entry's end; entries are cut only after checkOwnDataFile reports no fault.
        const std::size_t nameSize = file[offset];
        std::string name(file.begin() + long(offset + 1), file.begin() + long(offset + 1 + nameSize));
        Bytes sprite(file.begin() + long(offset + 1 + nameSize), file.begin() + long(offset + size));
        pictures.emplace_back(std::move(name), decodeSprite(sprite).image);
    }
    return pictures;
}

}  // namespace numora::assets
