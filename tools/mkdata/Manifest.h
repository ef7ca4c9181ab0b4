#pragma once
// The manifest (assets/manifest.txt) places every block of the thirteen data files: which source
// becomes it, in which format, at which offset, within which budget and palette range.
//
//   file NAME SIZE                      a data file and its exact size
//   block OFFSET SIZE NAME              a group: the indented entries under it count their offsets
//                                       from its start
//   KIND OFFSET BUDGET SOURCE [options] one entry: sprite, picture, font, pcx, text, palette, audio
//   unused OFFSET SIZE [WHY]            bytes the program does not read (written as zeros)
// Options: colours=FIRST-LAST, map=RRGGBB:INDEX, name="...", palette=PATH, maxsize=WxH,
//          caption="large|small X Y left|centre TEXT" (screens only; drawn with the compiled fonts).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PaletteSource.h"

namespace numora::assets {

struct Caption {
    bool large = true;
    int x = 0;
    int y = 0;
    bool centred = false;
    std::string text;
};

struct ManifestEntry {
    std::string kind;
    std::string file;
    std::size_t offset = 0;  // from the start of the file
    std::size_t budget = 0;
    std::filesystem::path source;  // relative to the assets directory; empty for unused and audio
    std::string audio;             // songs, clips or words
    std::string name;
    ColourRange range;
    std::map<uint32_t, uint8_t> colourMap;
    std::filesystem::path palette;  // for drawings and the palette a screen carries
    std::vector<Caption> captions;
    int maxWidth = 0;
    int maxHeight = 0;
    int line = 0;

    // How messages name the entry: its name, file, offset and source.
    std::string describe() const;
};

struct ManifestFile {
    std::string name;
    std::size_t size = 0;
    std::vector<ManifestEntry> entries;
};

struct Manifest {
    std::filesystem::path assetsDirectory;
    std::filesystem::path labelFont;  // the font placeholders write their labels with
    std::filesystem::path defaultPalette;
    std::vector<ManifestFile> files;

    const ManifestFile& file(const std::string& name) const;
};

Manifest readManifest(const std::filesystem::path& assetsDirectory);

}  // namespace numora::assets
