/*
 * Draws every image block of the compiled data files onto one PNG, grouped into a titled section
 * per data file, for visual review. Each block is decoded back from the compiled bytes, not from
 * its source, so the sheet shows what was actually written. Decoded images become Tiles of 32-bit
 * colour with a scale factor and a label. A flow layout then gives each Tile a position and fixes
 * the sheet height. Only then is the cairo surface created, the pixels are copied into it
 * directly, and labels and section titles are drawn over them.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>

#include "AssetError.h"
#include "ChildPicturesBuilder.h"
#include "Pcx.h"
#include "platform/common/CommonMachine.h"

namespace numora::assets {

namespace {

// SheetWidth bounds each row of tiles together with a Margin on both sides. LabelHeight is the
// strip above every picture that holds its label.
constexpr int SheetWidth = 1320;
constexpr int Margin = 8;
constexpr int LabelHeight = 14;

// One picture to place: 24-bit pixels (with a flag for transparency) and its label.
struct Tile {
    int width = 0;
    int height = 0;
    int scale = 1;
    std::vector<uint32_t> argb;
    std::string label;
};

// Turns palette indices into opaque 0xFFRRGGBB values. The scale gives small images a larger
// on-screen size.
Tile tileFromImage(const IndexedImage& image, const Palette6& palette, const std::string& label) {
    Tile tile;
    tile.width = image.width;
    tile.height = image.height;
    // The scale is 96 divided by the longer side, clamped to 1..4. A 20x10 image gets 4, a
    // 40-pixel one gets 2, and anything over 96 pixels gets 1.
    tile.scale = std::max(1, std::min(4, 96 / std::max({image.width, image.height, 1})));
    tile.label = label;
    tile.argb.resize(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        int16_t p = image.pixels[i];
        if (p == IndexedImage::Transparent) {
            // Transparent pixels become a grey checkerboard of 4x4-pixel squares, so holes stay
            // visible against the background.
            bool light = ((i % std::size_t(image.width)) / 4 + (i / std::size_t(image.width)) / 4) % 2;
            tile.argb[i] = light ? 0xFF9A9A9A : 0xFF808080;
            continue;
        }
        // Widens a 6-bit palette component to 8 bits by repeating its top bits. For example, 63
        // becomes 252|3 = 255 and 32 becomes 128|2 = 130.
        auto eight = [&](int k) { uint32_t v = palette[3 * p + k]; return (v << 2) | (v >> 4); };
        tile.argb[i] = 0xFF000000 | eight(0) << 16 | eight(1) << 8 | eight(2);
    }
    return tile;
}

Tile tileFromTextScreen(const Bytes& cells, const std::string& label) {
    std::array<uint8_t, 4000> text{};
    // A short block is zero-padded to 4000 bytes and a longer one is cut, because renderTextMode
    // takes exactly that many. Its result is read as 640x400 RGB triples.
    std::copy_n(cells.begin(), std::min<std::size_t>(4000, cells.size()), text.begin());
    auto rgb = numora::renderTextMode(std::span<const uint8_t, 4000>(text));
    Tile tile;
    tile.width = 640;
    tile.height = 400;
    tile.label = label;
    tile.argb.resize(640 * 400);
    for (std::size_t i = 0; i < tile.argb.size(); ++i)
        tile.argb[i] = 0xFF000000 | uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return tile;
}

}  // namespace

void writeContactSheet(Compiler& compiler, const std::map<std::string, Bytes>& files, const std::filesystem::path& png) {
    const Manifest& manifest = compiler.manifest();
    Palette6 gamePalette = readPaletteSource(manifest.assetsDirectory / manifest.defaultPalette).colours;
    std::vector<std::pair<std::string, std::vector<Tile>>> sections;
    for (const ManifestFile& file : manifest.files) {
        std::vector<Tile> tiles;
        const Bytes& bytes = files.at(file.name);
        for (const ManifestEntry& entry : file.entries) {
            // Each entry sees exactly its budget of bytes from its offset. Decoders stop at their
            // own end, so trailing padding is ignored.
            Bytes block(bytes.begin() + long(entry.offset), bytes.begin() + long(entry.offset + entry.budget));
            std::string label = (entry.name.empty() ? entry.source.stem().string() : entry.name) + " @" + std::to_string(entry.offset);
            if (!entry.source.empty() && isPlaceholderSource(entry.source)) label += " [placeholder]";
            // The game palette is used when the entry names none. PCX blocks carry their own
            // palette instead.
            Palette6 palette = entry.palette.empty() ? gamePalette
                                                     : readPaletteSource(manifest.assetsDirectory / entry.palette).colours;
            if (entry.kind == "sprite") {
                tiles.push_back(tileFromImage(decodeSprite(block).image, palette, label));
            } else if (entry.kind == "picture") {
                tiles.push_back(tileFromImage(decodePicture(block).image, palette, label));
            } else if (entry.kind == "font") {
                // All glyphs in one strip, in code order, one pixel apart.
                DecodedFont font = decodeFontBlock(block);
                int width = 0, height = 0;
                for (const auto& [code, glyph] : font.glyphs) {
                    width += glyph.width + 1;
                    height = std::max(height, glyph.height);
                }
                // Glyphs are wrapped into 300-pixel rows, and each row is the tallest glyph plus 2
                // pixels high. A strip 650 pixels long gives ceil(650/300)+1 = 4 rows.
                int rowWidth = 300, rows = std::max(1, (width + rowWidth - 1) / rowWidth + 1);
                IndexedImage strip(rowWidth, rows * (height + 2));
                int x = 0, y = 0;
                for (const auto& [code, glyph] : font.glyphs) {
                    if (x + glyph.width > rowWidth) {
                        x = 0;
                        y += height + 2;
                    }
                    strip.draw(glyph, x, y);
                    x += glyph.width + 1;
                }
                Tile tile = tileFromImage(strip, palette, label);
                tile.scale = 2;
                tiles.push_back(tile);
            } else if (entry.kind == "pcx") {
                DecodedScreen screen = decodePcx(block);
                tiles.push_back(tileFromImage(screen.image, screen.palette, label));
            } else if (entry.kind == "text") {
                tiles.push_back(tileFromTextScreen(block, label));
            }
        }
        // Files with no drawable entries, such as those holding only audio, palette or unused
        // blocks, get no section.
        if (!tiles.empty()) sections.emplace_back(file.name, std::move(tiles));
    }
    // The children's pictures at twice their size, each under its name.
    if (auto children = files.find(std::string(ChildPicturesFileName)); children != files.end()) {
        std::vector<Tile> tiles;
        // The children's pictures file is decoded as a whole rather than by manifest entry, and
        // all of it uses the game palette.
        for (const auto& [name, image] : decodeChildPicturesFile(children->second)) {
            tiles.push_back(tileFromImage(image, gamePalette, name));
            tiles.back().scale = 2;
        }
        sections.emplace_back(children->first, std::move(tiles));
    }

    // Flow layout: tiles left to right, a new row when the next one does not fit.
    struct Placed { const Tile* tile; int x, y; };
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, int>> titles;
    int y = Margin;
    for (const auto& [title, tiles] : sections) {
        titles.emplace_back(title, y);
        y += 20;
        int x = Margin, rowHeight = 0;
        for (const Tile& tile : tiles) {
            int w = tile.width * tile.scale, h = tile.height * tile.scale + LabelHeight;
            // The x > Margin test puts a tile wider than the sheet alone on its own row, instead
            // of wrapping again before it.
            if (x + w > SheetWidth - Margin && x > Margin) {
                x = Margin;
                y += rowHeight + Margin;
                rowHeight = 0;
            }
            placed.push_back({&tile, x, y});
            // Tiles narrower than 90 pixels still take 90, so that their labels do not overlap.
            x += std::max(w, 90) + Margin;
            rowHeight = std::max(rowHeight, h);
        }
        y += rowHeight + 2 * Margin;
    }

    // The surface height is the y the layout ended at. Positions are final before any drawing
    // happens.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SheetWidth, y);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.18);
    cairo_paint(cr);
    // Pixels are written straight into the surface memory. Flushing first and marking the surface
    // dirty afterwards keeps cairo's view of that memory in step. In RGB24, each pixel is one
    // 32-bit word whose top byte is ignored.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (const Placed& p : placed) {
        const Tile& t = *p.tile;
        for (int j = 0; j < t.height * t.scale; ++j)
            for (int i = 0; i < t.width * t.scale; ++i)
                reinterpret_cast<uint32_t*>(data + (p.y + LabelHeight + j) * stride)[p.x + i] =
                    t.argb[std::size_t(j / t.scale) * t.width + i / t.scale];
    }
    cairo_surface_mark_dirty(surface);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_set_font_size(cr, 10);
    for (const Placed& p : placed) {
        cairo_move_to(cr, p.x, p.y + 10);
        cairo_show_text(cr, p.tile->label.c_str());
    }
    cairo_set_font_size(cr, 16);
    cairo_set_source_rgb(cr, 1, 0.85, 0.3);
    for (const auto& [title, ty] : titles) {
        cairo_move_to(cr, Margin, ty + 15);
        cairo_show_text(cr, title.c_str());
    }
    cairo_destroy(cr);
    // The surface is destroyed before the status is checked, so a failed write does not leak it.
    cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw AssetError(png.string() + ": cannot be written");
}

}  // namespace numora::assets
