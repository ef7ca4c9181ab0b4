/*
 * Reads a palette source into 6-bit colours, an art flag and a name for each of the 256 indices,
 * and maps 8-bit colours onto it. readPaletteSource insists that every index appears exactly once.
 * nearestIndex then searches only art entries inside a range, comparing in 8-bit space.
 */
#include "PaletteSource.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "AssetError.h"

namespace numora::assets {

PaletteSource readPaletteSource(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    PaletteSource palette;
    std::array<bool, 256> seen{};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Lines that start with '#' or are empty are skipped. A line holding only spaces, tabs or
        // a carriage return is skipped later, once parsing it has failed.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int index, red, green, blue;
        std::string role, name;
        if (!(fields >> index >> red >> green >> blue >> role)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            throw AssetError(file.string() + " line " + std::to_string(lineNumber) + ": expected index red green blue role name");
        }
        // The name is the rest of the line after the role, with leading whitespace removed, so it
        // may contain spaces.
        std::getline(fields >> std::ws, name);
        if (index < 0 || index > 255 || red < 0 || red > 63 || green < 0 || green > 63 || blue < 0 || blue > 63)
            throw AssetError(file.string() + " line " + std::to_string(lineNumber) +
                             ": index 0..255 and 6-bit components 0..63 expected");
        if (seen[index]) throw AssetError(file.string() + " line " + std::to_string(lineNumber) + ": index " +
                                          std::to_string(index) + " given twice");
        seen[index] = true;
        palette.colours[3 * index] = uint8_t(red);
        palette.colours[3 * index + 1] = uint8_t(green);
        palette.colours[3 * index + 2] = uint8_t(blue);
        // Only the exact role "art" marks an entry as a target for nearestIndex.
        palette.art[index] = role == "art";
        palette.names[index] = name;
    }
    // A file that parses but leaves any index out is rejected, so the palette never carries a
    // default colour.
    for (int index = 0; index < 256; ++index)
        if (!seen[index]) throw AssetError(file.string() + ": index " + std::to_string(index) + " is missing");
    return palette;
}

uint8_t nearestIndex(const PaletteSource& palette, ColourRange range, uint8_t red, uint8_t green, uint8_t blue,
                     const std::string& asset) {
    // Widens a 6-bit component to 8 bits by repeating its top two bits at the bottom, so 0 maps to
    // 0, 32 to 130 and 63 to 255.
    auto eight = [&](int index, int component) {
        int v = palette.colours[3 * index + component];
        return (v << 2) | (v >> 4);
    };
    long best = std::numeric_limits<long>::max();
    int bestIndex = -1;
    for (int index = range.first; index <= range.last; ++index) {
        long dr = eight(index, 0) - red, dg = eight(index, 1) - green, db = eight(index, 2) - blue;
        // A weighted squared distance with green counted most and blue least. Because the
        // comparison is strict, a tie keeps the lower index.
        long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (palette.art[index] && distance < best) {
            best = distance;
            bestIndex = index;
        }
    }
    // bestIndex stays -1 when no index in the range is marked art.
    if (bestIndex < 0) throw AssetError(asset + ": the colour range " + range.text() + " holds no art colour");
    return uint8_t(bestIndex);
}

}  // namespace numora::assets
