#pragma once
// Compiles the manifest's sources into the thirteen data files, each exactly its size with every
// block at its offset and within its budget.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Formats.h"
#include "Manifest.h"
#include "Sources.h"

namespace numora::assets {

struct CompiledFonts {
    Glyphs large;
    Glyphs small;
};

class Compiler {
public:
    explicit Compiler(const std::filesystem::path& assetsDirectory);

    const Manifest& manifest() const { return manifest_; }
    // The bytes of one entry, at most its budget (audio entries: the whole sound file).
    Bytes compileEntry(const ManifestEntry& entry);
    // One data file at exactly its size.
    Bytes compileFile(const ManifestFile& file);
    std::map<std::string, Bytes> compileAll();
    // The image a non-audio entry is drawn from, as the sheet shows it before encoding.
    IndexedImage sourceImage(const ManifestEntry& entry);

private:
    const PaletteSource& palette(const std::filesystem::path& source);
    SourceContext contextFor(const ManifestEntry& entry);
    const CompiledFonts& fonts();

    Manifest manifest_;
    std::map<std::filesystem::path, PaletteSource> palettes_;
    Glyphs labelFont_;
    std::optional<CompiledFonts> fonts_;
};

// Every entry whose source is a placeholder, with what its real art is to show.
std::vector<std::pair<ManifestEntry, std::string>> listPlaceholders(const Manifest& manifest);

}  // namespace numora::assets
