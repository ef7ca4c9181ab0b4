/*
 * Turns the text-based asset sources into palette-indexed images, fonts and text-mode screens.
 * Pixel-art files and font files share one format: a legend of characters ending at a "----" line,
 * read by readLegend, then character grids read by readGrid. Placeholder .box files are key-value
 * descriptions drawn as framed rectangles, with labels set in the label font through wrapLabel and
 * drawGlyphText. SVG drawings are rendered with librsvg and cairo and matched to palette indices.
 * Text screens compile to 80x25 character and attribute cells.
 */
#include "Sources.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "AssetError.h"

namespace numora::assets {

namespace {

std::vector<std::string> readLines(const std::filesystem::path& file, const std::string& asset) {
    // The file is read in binary, and a trailing carriage return is removed below, so CRLF files
    // and LF files give the same lines.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(asset + ": cannot read " + file.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Messages use one-based line numbers while lineIndex counts from zero.
std::string where(const std::filesystem::path& file, std::size_t lineIndex) {
    return file.string() + " line " + std::to_string(lineIndex + 1);
}

// The header of a pixel-art or font file, up to the "----" line: "c = index" or "c = transparent".
struct Legend {
    // Maps each legend character to a palette index or to IndexedImage::Transparent.
    std::map<char, int16_t> colours;
    // The index of the first line after "----".
    std::size_t bodyStart = 0;
};

Legend readLegend(const std::vector<std::string>& lines, const std::filesystem::path& file) {
    Legend legend;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        if (line == "----") {
            legend.bodyStart = i + 1;
            return legend;
        }
        std::size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? "" : trim(line.substr(0, equals));
        // The key check runs before the comment check. A line such as "# = 3" therefore defines
        // '#' as a colour rather than being skipped.
        if (key.size() != 1) {
            if (line.empty() || line[0] == '#') continue;
            throw AssetError(where(file, i) + ": expected \"c = index\" or \"c = transparent\"");
        }
        std::string value = trim(line.substr(equals + 1));
        if (value == "transparent") {
            legend.colours[key[0]] = IndexedImage::Transparent;
        } else {
            int index = -1;
            try {
                // When the value is not a number, index stays -1 and the range check below reports
                // it. A repeated key replaces the earlier entry.
                index = std::stoi(value);
            } catch (const std::exception&) {
            }
            if (index < 0 || index > 255) throw AssetError(where(file, i) + ": palette index 0..255 expected");
            legend.colours[key[0]] = int16_t(index);
        }
    }
    // Only reached when no "----" line exists. Returning from inside the loop is the only way out
    // without an error.
    throw AssetError(file.string() + ": no \"----\" line ends the legend");
}

IndexedImage readGrid(const std::vector<std::string>& lines, std::size_t first, std::size_t last, const Legend& legend,
                      const std::filesystem::path& file, const SourceContext& context, const std::string& asset) {
    std::vector<std::size_t> rows;
    for (std::size_t i = first; i < last; ++i)
        if (!trim(lines[i]).empty()) rows.push_back(i);
    // Blank lines are dropped wherever they are. Rows are trimmed, so a space can be a legend
    // character only inside a row, not at its ends.
    if (rows.empty()) throw AssetError(asset + ": " + file.string() + " has no pixel rows");
    // The first non-blank row sets the width, and every later row must match it exactly.
    int width = int(trim(lines[rows[0]]).size());
    IndexedImage image(width, int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string row = trim(lines[rows[r]]);
        if (int(row.size()) != width)
            throw AssetError(where(file, rows[r]) + ": row is " + std::to_string(row.size()) + " pixels wide, the first is " +
                             std::to_string(width));
        for (int x = 0; x < width; ++x) {
            auto colour = legend.colours.find(row[x]);
            if (colour == legend.colours.end())
                throw AssetError(where(file, rows[r]) + ": character '" + std::string(1, row[x]) + "' is not in the legend");
            // Transparent pixels skip the range check; every other index must lie inside the
            // asset's palette range.
            if (colour->second != IndexedImage::Transparent && !context.range.contains(colour->second))
                throw AssetError(asset + ": " + where(file, rows[r]) + " uses index " + std::to_string(colour->second) +
                                 " outside its palette range " + context.range.text());
            image.at(x, int(r)) = colour->second;
        }
    }
    return image;
}

IndexedImage loadPixelArt(const std::filesystem::path& file, const SourceContext& context, const std::string& asset) {
    std::vector<std::string> lines = readLines(file, asset);
    Legend legend = readLegend(lines, file);
    return readGrid(lines, legend.bodyStart, lines.size(), legend, file, context, asset);
}

std::map<std::string, std::string> readKeyValues(const std::filesystem::path& file, const std::string& asset) {
    std::map<std::string, std::string> values;
    for (const std::string& raw : readLines(file, asset)) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) throw AssetError(asset + ": " + file.string() + ": expected \"key: value\" lines");
        // The line is split at its first colon, so values may contain colons. A later line with
        // the same key replaces the earlier one.
        values[trim(line.substr(0, colon))] = trim(line.substr(colon + 1));
    }
    return values;
}

int16_t boxColour(const std::map<std::string, std::string>& values, const std::string& key, int fallback,
                  const SourceContext& context, const std::string& asset) {
    auto found = values.find(key);
    // Missing keys take the fallback. In loadBox, fill and edge fall back to the first index of
    // the range and ink to the last.
    int index = found == values.end() ? fallback : std::stoi(found->second);
    if (!context.range.contains(index))
        throw AssetError(asset + ": placeholder " + key + " colour " + std::to_string(index) + " lies outside its palette range " +
                         context.range.text());
    return int16_t(index);
}

// Splits text into lines that fit width pixels of the label font.
std::vector<std::string> wrapLabel(const std::string& text, const Glyphs& font, int width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // Measured with the same advances that loadBox passes to drawGlyphText, so each finished
        // line fits the width. A word that is wider on its own still gets a line to itself,
        // because it is only moved down when the line is not empty.
        if (!line.empty() && glyphTextWidth(font, candidate, -1, 5) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

IndexedImage loadBox(const std::filesystem::path& file, const SourceContext& context, const std::string& asset) {
    auto values = readKeyValues(file, asset);
    int width = 0, height = 0;
    // operator[] yields an empty string when "size" is absent, so sscanf fails and the same error
    // is raised.
    if (std::sscanf(values["size"].c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1)
        throw AssetError(asset + ": " + file.string() + " needs \"size: WxH\"");
    int16_t fill = boxColour(values, "fill", context.range.first, context, asset);
    int16_t edge = boxColour(values, "edge", context.range.first, context, asset);
    int16_t ink = boxColour(values, "ink", context.range.last, context, asset);
    // Outline boxes keep a transparent interior and are never labelled.
    bool outline = values["style"] == "outline";
    IndexedImage box(width, height, outline ? IndexedImage::Transparent : fill);
    for (int x = 0; x < width; ++x) box.at(x, 0) = box.at(x, height - 1) = edge;
    for (int y = 0; y < height; ++y) box.at(0, y) = box.at(width - 1, y) = edge;
    // The label text defaults to the placeholder description.
    std::string label = values.count("label") ? values["label"] : values["placeholder"];
    if (context.labelFont && width > 6 && height > 10 && !outline) {
        int y = 3;
        for (const std::string& line : wrapLabel(label, *context.labelFont, width - 6)) {
            // Each text row is 9 pixels high, starting 3 pixels down, and the next row is drawn
            // only if it ends by height - 2. At height 20 the first row (y = 3, end 11) fits and
            // the second (y = 12, end 20) does not, so one line is shown.
            if (y + 8 > height - 2) break;
            IndexedImage row(width - 4, 9);
            // The row image sits at x = 2 and the text starts at x = 1 inside it, so the text
            // begins 3 pixels from the box's left edge.
            drawGlyphText(row, *context.labelFont, 1, 0, line, -1, 5, ink);
            box.draw(row, 2, y);
            y += 9;
        }
    }
    return box;
}

IndexedImage loadSvg(const std::filesystem::path& file, const SourceContext& context, const std::string& asset) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw AssetError(asset + ": " + file.string() + " cannot be read as SVG: " + message);
    }
    // Hard pixel edges: every shape and text is drawn without anti-aliasing.
    const char* crisp = "* { shape-rendering: crispEdges; text-rendering: optimizeSpeed; }";
    rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(crisp), strlen(crisp), nullptr);
    double width = 0, height = 0;
    // A drawing with no pixel size, or a size under one pixel, cannot be rendered to a fixed grid.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1) {
        g_object_unref(handle);
        throw AssetError(asset + ": " + file.string() + " needs width and height attributes in pixels");
    }
    // The intrinsic size is rounded to the nearest whole pixel.
    int w = int(width + 0.5), h = int(height + 0.5);
    // New cairo image surfaces start fully transparent, so areas the drawing does not cover keep
    // alpha 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    bool rendered = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!rendered) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        throw AssetError(asset + ": " + file.string() + " cannot be rendered: " + message);
    }
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    IndexedImage image(w, h);
    std::map<uint32_t, uint8_t> mapped;
    for (int y = 0; y < h; ++y) {
        // Cairo stores ARGB32 as native-endian 32-bit words, so reading whole words puts alpha in
        // the top byte on any machine.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t argb = row[x];
            uint32_t alpha = argb >> 24;
            // Pixels less than half covered are not written.
            if (alpha < 128) continue;
            // Cairo colours are premultiplied by alpha, so each component is divided back out. At
            // alpha 200 a stored red of 100 becomes 100 * 255 / 200 = 127. The min guards against
            // results above 255.
            auto unmultiply = [&](int shift) { return uint8_t(std::min<uint32_t>(255, ((argb >> shift) & 0xFF) * 255 / alpha)); };
            uint32_t rgb = uint32_t(unmultiply(16)) << 16 | uint32_t(unmultiply(8)) << 8 | unmultiply(0);
            // The explicit colour map is tried first, on the un-premultiplied colour. It can
            // therefore reach any index, including entries that are not art.
            auto explicitIndex = context.colourMap.find(rgb);
            if (explicitIndex != context.colourMap.end()) {
                image.at(x, y) = explicitIndex->second;
                continue;
            }
            // Caches the nearest-index result for each distinct colour, so each colour is searched
            // only once per drawing.
            auto known = mapped.find(rgb);
            if (known == mapped.end())
                known = mapped.emplace(rgb, nearestIndex(*context.palette, context.range, uint8_t(rgb >> 16),
                                                         uint8_t(rgb >> 8), uint8_t(rgb), asset)).first;
            image.at(x, y) = known->second;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

// The characters of code page 437 above 127 that text screens are likely to use.
const std::map<char32_t, uint8_t>& codePage437() {
    static const std::map<char32_t, uint8_t> table = {
        {U'░', 176}, {U'▒', 177}, {U'▓', 178}, {U'│', 179}, {U'┤', 180}, {U'╣', 185}, {U'║', 186}, {U'╗', 187},
        {U'╝', 188}, {U'┐', 191}, {U'└', 192}, {U'┴', 193}, {U'┬', 194}, {U'├', 195}, {U'─', 196}, {U'┼', 197},
        {U'╚', 200}, {U'╔', 201}, {U'╩', 202}, {U'╦', 203}, {U'╠', 204}, {U'═', 205}, {U'╬', 206}, {U'┘', 217},
        {U'┌', 218}, {U'█', 219}, {U'▄', 220}, {U'▌', 221}, {U'▐', 222}, {U'▀', 223}, {U'·', 250}, {U'•', 7},
        {U'☺', 1},   {U'☻', 2},   {U'♥', 3},   {U'♦', 4},   {U'♣', 5},   {U'♠', 6},   {U'♪', 13},  {U'♫', 14},
        {U'☼', 15},  {U'►', 16},  {U'◄', 17},  {U'▲', 30},  {U'▼', 31},  {U'≈', 247}, {U'°', 248}, {U'■', 254},
    };
    return table;
}

// Decodes one UTF-8 character from text at i and advances i.
char32_t nextCharacter(const std::string& text, std::size_t& i) {
    unsigned char lead = text[i++];
    if (lead < 0x80) return lead;
    // The lead byte gives the count of continuation bytes, and the mask keeps only its payload
    // bits. For '░' (E2 96 91) the lead gives extra 2 and value 2, then (2 << 6 | 0x16) << 6 |
    // 0x11 = 0x2591.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t value = lead & (0x3F >> extra);
    // Decoding stops at the end of the text if a sequence is cut short.
    for (int k = 0; k < extra && i < text.size(); ++k) value = value << 6 | (text[i++] & 0x3F);
    return value;
}

}  // namespace

bool isPlaceholderSource(const std::filesystem::path& file) { return file.extension() == ".box"; }

std::string placeholderDescription(const std::filesystem::path& file) {
    // The path doubles as the asset name in messages. The result is empty when there is no
    // "placeholder" key.
    auto values = readKeyValues(file, file.string());
    return values["placeholder"];
}

IndexedImage loadImageSource(const std::filesystem::path& file, const SourceContext& context, const std::string& asset) {
    std::string extension = file.extension().string();
    // The source kind is chosen by extension alone, and the comparison is case-sensitive.
    if (extension == ".txt") return loadPixelArt(file, context, asset);
    if (extension == ".box") return loadBox(file, context, asset);
    if (extension == ".svg") {
        // Only drawings need the palette, because their colours are matched by nearestIndex. The
        // other kinds give indices directly.
        if (!context.palette) throw AssetError(asset + ": a drawing needs a palette to be mapped onto");
        return loadSvg(file, context, asset);
    }
    throw AssetError(asset + ": " + file.string() + " is not an image source (.txt, .svg or .box)");
}

Glyphs loadFontSource(const std::filesystem::path& file, const SourceContext& context, const std::string& asset) {
    std::vector<std::string> lines = readLines(file, asset);
    Legend legend = readLegend(lines, file);
    Glyphs glyphs;
    std::size_t i = legend.bodyStart;
    auto glyphHeader = [](const std::string& line) { return line.rfind("char ", 0) == 0 || line.rfind("code ", 0) == 0; };
    while (i < lines.size()) {
        std::string header = trim(lines[i]);
        if (header.empty() || header[0] == '#') {
            ++i;
            continue;
        }
        if (!glyphHeader(header)) throw AssetError(where(file, i) + ": expected \"char X\" or \"code N\"");
        // "char X" takes the byte right after "char ", and "code N" parses N as a decimal number.
        // "char A" and "code 65" both give glyph 65.
        int code = header[0] == 'c' && header[1] == 'h' ? (unsigned char)(header.size() > 5 ? header[5] : ' ')
                                                        : std::stoi(header.substr(5));
        if (code < 0 || code > 255) throw AssetError(where(file, i) + ": character code 0..255 expected");
        std::size_t end = i + 1;
        while (end < lines.size() && !glyphHeader(trim(lines[end]))) ++end;
        // A code given twice keeps the later glyph.
        glyphs[uint8_t(code)] = readGrid(lines, i + 1, end, legend, file, context, asset);
        i = end;
    }
    return glyphs;
}

Bytes compileTextScreen(const std::filesystem::path& file, const std::string& asset) {
    std::vector<std::string> lines = readLines(file, asset);
    // Screens without an "attribute:" line use 0x07. The value is read as hexadecimal, and header
    // lines of any other kind are ignored.
    uint8_t attribute = 0x07;
    std::size_t body = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        if (line == "----") {
            body = i + 1;
            break;
        }
        if (line.rfind("attribute:", 0) == 0) attribute = uint8_t(std::stoi(trim(line.substr(10)), nullptr, 16));
    }
    // body still equal to the line count means either that no "----" was found, or that it is the
    // last line and the screen has no rows. Only the first case is an error.
    if (body == lines.size() && (lines.empty() || trim(lines.back()) != "----"))
        throw AssetError(asset + ": " + file.string() + " has no \"----\" line before its rows");
    if (lines.size() - body > 25)
        throw AssetError(asset + ": " + file.string() + " has " + std::to_string(lines.size() - body) + " rows, a text screen 25");
    // 80 columns by 25 rows, two bytes per cell: the character code, then its attribute. Rows not
    // given stay as spaces in the starting attribute.
    Bytes cells(4000);
    for (std::size_t cell = 0; cell < 2000; ++cell) {
        cells[2 * cell] = ' ';
        cells[2 * cell + 1] = attribute;
    }
    uint8_t current = attribute;
    for (std::size_t row = 0; row + body < lines.size(); ++row) {
        const std::string& text = lines[body + row];
        std::size_t i = 0;
        int column = 0;
        while (i < text.size()) {
            // "{HH}" changes the attribute for the characters after it. current is not reset
            // between rows, so a colour carries on into the next row.
            if (text[i] == '{' && i + 3 < text.size() && text[i + 3] == '}' && std::isxdigit((unsigned char)text[i + 1]) &&
                std::isxdigit((unsigned char)text[i + 2])) {
                current = uint8_t(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 4;
                continue;
            }
            char32_t character = nextCharacter(text, i);
            uint8_t code;
            if (character < 128) {
                code = uint8_t(character);
            } else {
                auto found = codePage437().find(character);
                if (found == codePage437().end())
                    throw AssetError(where(file, body + row) + ": character U+" + std::to_string(uint32_t(character)) +
                                     " has no place in the text-mode character set");
                code = found->second;
            }
            // The check follows decoding, so a multi-byte character counts as one column.
            if (column >= 80) throw AssetError(where(file, body + row) + ": more than 80 characters");
            // Cell (row, column) starts at byte 2 * (row * 80 + column); row 2, column 5 is byte
            // 330.
            cells[2 * (row * 80 + column)] = code;
            cells[2 * (row * 80 + column) + 1] = current;
            ++column;
        }
        // The rest of the row keeps the colour the row ended with, so coloured bands reach the edge.
        for (; column < 80; ++column) cells[2 * (row * 80 + column) + 1] = current;
    }
    return cells;
}

int glyphTextWidth(const Glyphs& font, const std::string& text, int extraAdvance, int missingAdvance) {
    int width = 0;
    for (unsigned char c : text) {
        auto glyph = font.find(c);
        // Text is measured byte by byte. A glyph advances by its width plus extraAdvance; a
        // missing character advances by missingAdvance. With extraAdvance -1, two glyphs of width
        // 6 measure 10.
        width += glyph == font.end() ? missingAdvance : glyph->second.width + extraAdvance;
    }
    return width;
}

int drawGlyphText(IndexedImage& target, const Glyphs& font, int x, int y, const std::string& text, int extraAdvance,
                  int missingAdvance, int16_t recolour) {
    int start = x;
    for (unsigned char c : text) {
        auto glyph = font.find(c);
        if (glyph == font.end()) {
            x += missingAdvance;
            continue;
        }
        for (int j = 0; j < glyph->second.height; ++j)
            for (int i = 0; i < glyph->second.width; ++i)
                if (int16_t p = glyph->second.at(i, j); p != IndexedImage::Transparent)
                    target.set(x + i, y + j, recolour == IndexedImage::Transparent ? p : recolour);
        x += glyph->second.width + extraAdvance;
    }
    // The advance uses the same sums as glyphTextWidth, so with the same arguments the two return
    // the same width.
    return x - start;
}

}  // namespace numora::assets
