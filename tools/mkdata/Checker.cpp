/*
 * Checks built data files against the manifest's layout, without their sources. Each listed file
 * must open and have exactly its manifest size; a missing or wrongly sized file gets one line and
 * its blocks are skipped. Otherwise blockFault sends each entry's block to the decoder of its
 * kind, and each fault becomes a line naming the file and the entry. The children's pictures file
 * is checked only when it opens.
 */
#include "Checker.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "Formats.h"
#include "resources/ChildPicturesFile.h"
#include "Pcx.h"

namespace numora::assets {

namespace {

// What is wrong with one block, or an empty text.
std::string blockFault(const ManifestEntry& entry, const Bytes& block) {
    // Each decoder returns its fault as text, empty when the block decodes; a kind not tested here
    // returns empty.
    if (entry.kind == "sprite") return decodeSprite(block).fault;
    if (entry.kind == "picture") return decodePicture(block).fault;
    if (entry.kind == "font") return decodeFontBlock(block).fault;
    if (entry.kind == "pcx") return decodePcx(block).fault;
    if (entry.kind == "palette") {
        // A component may be 0 to 63, with three bytes to an entry, so a 64 at byte 7 is reported
        // as entry 2.
        for (std::size_t i = 0; i < block.size(); ++i)
            if (block[i] > 63) return "entry " + std::to_string(i / 3) + " has a component above 63";
    }
    return "";
}

}  // namespace

std::vector<std::string> checkDataFiles(const Manifest& manifest, const std::filesystem::path& directory) {
    std::vector<std::string> faults;
    for (const ManifestFile& file : manifest.files) {
        std::ifstream in(directory / file.name, std::ios::binary);
        if (!in) {
            faults.push_back(file.name + ": missing");
            continue;
        }
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() != file.size) {
            faults.push_back(file.name + ": " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(file.size));
            continue;
        }
        for (const ManifestEntry& entry : file.entries) {
            // The block is cut at its full budget, so a decoder also sees the zero fill that
            // compileFile leaves after a shorter block.
            Bytes block(bytes.begin() + long(entry.offset), bytes.begin() + long(entry.offset + entry.budget));
            std::string fault = blockFault(entry, block);
            if (!fault.empty()) faults.push_back(file.name + ": " + entry.describe() + ": " + fault);
        }
    }
    // The children's pictures are optional; when they are there they must be what the program accepts.
    std::ifstream children(directory / std::string(ChildPicturesFileName), std::ios::binary);
    if (children) {
        Bytes bytes((std::istreambuf_iterator<char>(children)), std::istreambuf_iterator<char>());
        std::vector<std::pair<std::size_t, std::size_t>> entries;
        std::string fault = checkOwnDataFile(bytes, ChildPicturesLayout, isChildPictureEntry, entries);
        if (!fault.empty()) faults.push_back(std::string(ChildPicturesFileName) + ": " + fault);
    }
    return faults;
}

}  // namespace numora::assets
