/*
 * Writes and reads full 320x200 screens as PCX entries of a fixed byte size. encodePcxLines
 * run-length codes the rows. encodePcx checks them against the budget and wraps them in a header,
 * zero padding, the marker byte and the palette shifted up to 8 bits. decodePcx reverses this,
 * reporting problems in a fault string rather than throwing.
 */
#include "Pcx.h"

#include "AssetError.h"

namespace numora::assets {

namespace {

// A run's length sits in the six bits below the two flag bits, so 63 is the longest run one byte
// can state.
constexpr int MaxRun = 63;
// Any byte at or above this value is read as a run prefix.
constexpr uint8_t RunFlag = 192;
constexpr uint8_t PaletteMarker = 12;

void putWord(Bytes& out, std::size_t at, int value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t(value >> 8);
}

Bytes pcxHeader() {
    Bytes header(PcxHeaderBytes, 0);
    header[0] = 10;  // manufacturer
    header[1] = 5;   // version with a 256-colour palette
    header[2] = 1;   // run-length coding
    header[3] = 8;   // bits per pixel
    putWord(header, 8, ScreenWidth - 1);
    putWord(header, 10, ScreenHeight - 1);
    putWord(header, 12, 320);
    putWord(header, 14, 200);
    header[65] = 1;  // planes
    putWord(header, 66, ScreenWidth);
    putWord(header, 68, 1);  // colour palette
    return header;
}

}  // namespace

Bytes encodePcxLines(const IndexedImage& screen) {
    Bytes out;
    for (int y = 0; y < ScreenHeight; ++y) {
        int x = 0;
        while (x < ScreenWidth) {
            // Transparent (negative) pixels are written as index 0. The run comparison below
            // clamps them the same way, so they join runs of 0.
            uint8_t value = uint8_t(screen.at(x, y) < 0 ? 0 : screen.at(x, y));
            int count = 1;
            while (x + count < ScreenWidth && count < MaxRun && uint8_t(std::max<int16_t>(0, screen.at(x + count, y))) == value)
                ++count;
            // A run prefix is needed for any repeat, and also for a single pixel whose value could
            // be mistaken for a prefix. Five pixels of 7 give 197 then 7; one pixel of 200 gives
            // 193 then 200; one pixel of 7 is just 7.
            if (count > 1 || value >= RunFlag) out.push_back(uint8_t(RunFlag + count));
            out.push_back(value);
            x += count;
        }
    }
    return out;
}

Bytes encodePcx(const IndexedImage& screen, const Palette6& palette, std::size_t entrySize, const std::string& asset) {
    if (screen.width != ScreenWidth || screen.height != ScreenHeight)
        throw AssetError(asset + ": a compressed screen is 320x200 pixels, this one is " + std::to_string(screen.width) +
                         "x" + std::to_string(screen.height));
    Bytes lines = encodePcxLines(screen);
    // Space left for the coded lines once the header, marker and palette are counted. For a
    // 4000-byte budget that is 4000 - 128 - 1 - 768 = 3103 bytes; a budget below 897 leaves none.
    std::size_t room = entrySize < PcxHeaderBytes + 1 + PcxPaletteBytes ? 0 : entrySize - PcxHeaderBytes - 1 - PcxPaletteBytes;
    if (lines.size() > room)
        throw AssetError(asset + ": the coded screen takes " + std::to_string(lines.size() + PcxHeaderBytes + 1 + PcxPaletteBytes) +
                         " bytes, its budget is " + std::to_string(entrySize) +
                         " (fewer colour changes along the rows make it smaller)");
    Bytes out = pcxHeader();
    out.reserve(entrySize);
    out.insert(out.end(), lines.begin(), lines.end());
    // Zero padding fills the gap, so the marker always sits exactly 769 bytes from the end and the
    // entry is exactly entrySize bytes long.
    out.resize(entrySize - PcxPaletteBytes - 1, 0);
    out.push_back(PaletteMarker);
    // Each 6-bit component is stored shifted left by two. decodePcx shifts right by two, so values
    // 0..63 survive the round trip unchanged.
    for (uint8_t component : palette) out.push_back(uint8_t(component << 2));
    return out;
}

DecodedScreen decodePcx(const Bytes& entry) {
    DecodedScreen result;
    result.image = IndexedImage(ScreenWidth, ScreenHeight, 0);
    // The palette is taken from the last 768 bytes without looking at the marker byte. Coded lines
    // may use anything before that point.
    if (entry.size() < PcxHeaderBytes + PcxPaletteBytes) {
        result.fault = "an entry of " + std::to_string(entry.size()) + " bytes cannot hold a header and a palette";
        return result;
    }
    std::size_t end = entry.size() - PcxPaletteBytes;
    for (std::size_t k = 0; k < PcxPaletteBytes; ++k) result.palette[k] = entry[end + k] >> 2;
    std::size_t i = PcxHeaderBytes;
    for (int y = 0; y < ScreenHeight; ++y) {
        int x = 0;
        while (x < ScreenWidth) {
            if (i >= end) {
                result.fault = "line " + std::to_string(y) + " runs into the palette";
                return result;
            }
            uint8_t b = entry[i++];
            int count = 1;
            uint8_t value = b;
            if (b >= RunFlag) {
                if (i >= end) {
                    result.fault = "line " + std::to_string(y) + " runs into the palette";
                    return result;
                }
                // A prefix of exactly 192 gives a count of 0. It consumes its value byte but sets
                // no pixels.
                count = b - RunFlag;
                value = entry[i++];
            }
            // Runs are not allowed to wrap into the next row; each row must end exactly at pixel
            // 320.
            if (x + count > ScreenWidth) {
                result.fault = "a run crosses the end of line " + std::to_string(y);
                return result;
            }
            for (int k = 0; k < count; ++k) result.image.at(x + k, y) = value;
            x += count;
        }
    }
    return result;
}

}  // namespace numora::assets
