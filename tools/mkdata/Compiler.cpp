/*
 * Compiles the manifest's data files from their sources. compileAll calls compileFile for each
 * file. compileFile checks that each entry lies inside its file and overlaps no other, writes each
 * compiled entry into a zero-filled buffer, and then requires every byte to belong to some entry.
 * compileEntry picks an encoder by the entry's kind, and image kinds pass through sourceImage,
 * which loads the source, enforces its size limit and draws its captions. Palettes and caption
 * fonts are loaded once and cached, and the contexts built by contextFor point into them.
 */
#include "Compiler.h"

#include "AssetError.h"
#include "audio/AudioAssets.h"

namespace numora::assets {

namespace {

// Searches every file's entries and returns the first with this name, or null when there is none.
const ManifestEntry* findNamed(const Manifest& manifest, const std::string& name) {
    for (const ManifestFile& file : manifest.files)
        for (const ManifestEntry& entry : file.entries)
            if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

Compiler::Compiler(const std::filesystem::path& assetsDirectory) : manifest_(readManifest(assetsDirectory)) {
    // The label font is loaded only when the manifest names one; otherwise contextFor passes a
    // null label font.
    if (!manifest_.labelFont.empty()) {
        SourceContext context;
        labelFont_ = loadFontSource(manifest_.assetsDirectory / manifest_.labelFont, context, "label font");
    }
}

const PaletteSource& Compiler::palette(const std::filesystem::path& source) {
    // Each palette source is read once and kept, so every entry sharing it gets a pointer to the
    // same cached palette.
    auto found = palettes_.find(source);
    if (found == palettes_.end())
        found = palettes_.emplace(source, readPaletteSource(manifest_.assetsDirectory / source)).first;
    return found->second;
}

SourceContext Compiler::contextFor(const ManifestEntry& entry) {
    SourceContext context;
    if (!entry.palette.empty()) context.palette = &palette(entry.palette);
    context.range = entry.range;
    context.colourMap = entry.colourMap;
    context.labelFont = labelFont_.empty() ? nullptr : &labelFont_;
    return context;
}

const CompiledFonts& Compiler::fonts() {
    // Both fonts are loaded on the first caption drawn, and both must exist even if only one is
    // used.
    if (!fonts_) {
        CompiledFonts loaded;
        for (auto [name, target] : {std::pair{"largeFont", &loaded.large}, std::pair{"smallFont", &loaded.small}}) {
            const ManifestEntry* entry = findNamed(manifest_, name);
            if (!entry) throw AssetError(std::string("captions need a font entry named ") + name);
            *target = loadFontSource(manifest_.assetsDirectory / entry->source, contextFor(*entry), entry->describe());
        }
        // fonts_ is set only after both loads succeed, so a throw leaves it empty and a later call
        // tries again.
        fonts_ = loaded;
    }
    return *fonts_;
}

IndexedImage Compiler::sourceImage(const ManifestEntry& entry) {
    IndexedImage image = loadImageSource(manifest_.assetsDirectory / entry.source, contextFor(entry), entry.describe());
    // A limit of 0 leaves that side unchecked, so an entry with maxWidth 0 and maxHeight 40 limits
    // only the height.
    if ((entry.maxWidth && image.width > entry.maxWidth) || (entry.maxHeight && image.height > entry.maxHeight))
        throw AssetError(entry.describe() + ": is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                         " pixels, where it is drawn it may be at most " + std::to_string(entry.maxWidth) + "x" +
                         std::to_string(entry.maxHeight));
    for (const Caption& caption : entry.captions) {
        const Glyphs& font = caption.large ? fonts().large : fonts().small;
        // The large and small fonts are drawn with different extra and missing arguments, and the
        // width is measured with the same ones.
        int extra = caption.large ? 0 : -1, missing = caption.large ? 8 : 5;
        int x = caption.x;
        // For a centred caption, x is its middle: text 40 pixels wide at x 100 starts at 80.
        if (caption.centred) x -= glyphTextWidth(font, caption.text, extra, missing) / 2;
        drawGlyphText(image, font, x, caption.y, caption.text, extra, missing);
    }
    return image;
}

Bytes Compiler::compileEntry(const ManifestEntry& entry) {
    Bytes bytes;
    if (entry.kind == "sprite") {
        bytes = encodeSprite(sourceImage(entry), entry.describe());
    } else if (entry.kind == "picture") {
        bytes = encodePicture(sourceImage(entry), entry.describe());
    } else if (entry.kind == "font") {
        bytes = encodeFontBlock(loadFontSource(manifest_.assetsDirectory / entry.source, contextFor(entry), entry.describe()),
                                entry.describe());
    } else if (entry.kind == "pcx") {
        // The compressed screen gets the entry's budget as well as its palette's colours.
        bytes = encodePcx(sourceImage(entry), palette(entry.palette).colours, entry.budget, entry.describe());
    } else if (entry.kind == "text") {
        bytes = compileTextScreen(manifest_.assetsDirectory / entry.source, entry.describe());
    } else if (entry.kind == "palette") {
        const Palette6& colours = palette(entry.source).colours;
        bytes.assign(colours.begin(), colours.end());
    } else if (entry.kind == "unused") {
        // An unused entry is its budget of zero bytes.
        bytes.assign(entry.budget, 0);
    } else if (entry.kind == "audio") {
        const std::filesystem::path& audio = manifest_.assetsDirectory;
        // The audio builders read from the assets directory itself. Their output must match the
        // budget exactly, where other kinds may come out shorter.
        if (entry.audio == "songs") bytes = buildSongsFile(audio);
        else if (entry.audio == "clips") bytes = buildClipsFile(audio);
        else if (entry.audio == "words") bytes = buildWordsFile(audio);
        else throw AssetError(entry.describe() + ": audio entries are songs, clips or words");
        if (bytes.size() != entry.budget)
            throw AssetError(entry.describe() + ": the sound file has " + std::to_string(bytes.size()) + " bytes, expected " +
                             std::to_string(entry.budget));
    }
    // A kind not named above yields no bytes, so its block stays zero fill.
    if (bytes.size() > entry.budget)
        throw AssetError(entry.describe() + ": takes " + std::to_string(bytes.size()) + " bytes, its budget is " +
                         std::to_string(entry.budget));
    return bytes;
}

Bytes Compiler::compileFile(const ManifestFile& file) {
    Bytes out(file.size, 0);
    // owner records which entry claimed each byte, which is how both overlaps and uncovered bytes
    // are found.
    std::vector<const ManifestEntry*> owner(file.size, nullptr);
    for (const ManifestEntry& entry : file.entries) {
        // The bound is checked first, so the owner loop below stays inside the file.
        if (entry.offset + entry.budget > file.size)
            throw AssetError(entry.describe() + ": ends beyond the file's " + std::to_string(file.size) + " bytes");
        for (std::size_t i = entry.offset; i < entry.offset + entry.budget; ++i) {
            // With one entry at offset 0 budget 10 and the next at offset 8, the second is refused
            // as overlapping at offset 8.
            if (owner[i])
                throw AssetError(entry.describe() + ": overlaps " + owner[i]->describe() + " at offset " + std::to_string(i));
            owner[i] = &entry;
        }
        Bytes bytes = compileEntry(entry);
        std::copy(bytes.begin(), bytes.end(), out.begin() + long(entry.offset));
    }
    // Any byte left unclaimed after all entries are placed stops the whole file.
    for (std::size_t i = 0; i < file.size; ++i)
        if (!owner[i]) throw AssetError(file.name + ": no manifest entry covers offset " + std::to_string(i));
    return out;
}

std::map<std::string, Bytes> Compiler::compileAll() {
    std::map<std::string, Bytes> files;
    for (const ManifestFile& file : manifest_.files) files[file.name] = compileFile(file);
    return files;
}

std::vector<std::pair<ManifestEntry, std::string>> listPlaceholders(const Manifest& manifest) {
    std::vector<std::pair<ManifestEntry, std::string>> placeholders;
    // Only entries with a source are considered, and each one isPlaceholderSource accepts is
    // paired with the description of its source.
    for (const ManifestFile& file : manifest.files)
        for (const ManifestEntry& entry : file.entries)
            if (!entry.source.empty() && isPlaceholderSource(entry.source))
                placeholders.emplace_back(entry, placeholderDescription(manifest.assetsDirectory / entry.source));
    return placeholders;
}

}  // namespace numora::assets
