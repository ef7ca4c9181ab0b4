/*
 * Loads one of the packed screens from its file entry in the table, reads the 768-byte palette at
 * the entry's end, and unpacks the pixels into a Picture block with a 320×200 header.
 * showFullScreen goes black first and then puts that block on the display. saveScreenshot writes
 * the display as a Picture, followed by the palette.
 */
#include "graphics/Screens.h"

#include <algorithm>
#include <stdexcept>

#include "graphics/Pictures.h"
#include "resources/CheckedFile.h"
#include "program/Program.h"

namespace numora {

void unpackScreen(std::span<const uint8_t> source, Surface pixels) {
    std::size_t i = PcxHeaderSize;
    for (int row = 0; row < ScreenHeight; ++row) {
        uint8_t* line = pixels.data() + row * ScreenWidth;
        int column = 0;
        while (column < ScreenWidth) {
            if (i >= source.size()) return;
            uint8_t b = source[i++];
            // A byte of 192 or more is a count: 197 repeats the next byte 5 times.
            if (b >= 192) {
                if (i >= source.size()) return;
                uint8_t value = source[i++];
                int count = std::min(b - 192, ScreenWidth - column);
                std::fill_n(line + column, count, value);
                // Column advances by the full count, so any part of a run past the line's end is
                // dropped rather than carried to the next line.
                column += b - 192;
            } else {
                line[column++] = b;
            }
        }
    }
}

void loadScreen(Program& program, uint8_t n, Block& picture) {
    if (picture.size() < BackgroundPictureSize) throw std::length_error("loadScreen: picture block too small");
    // n − 1 is bounds-checked: n = 0 or n > 18 throws out_of_range.
    const FileBlock& entry = ScreenEntries.at(n - 1);
    Block packed = allocateOrStop(program, entry.size);
    CheckedFile file = CheckedFile::openForReading(program, ScreensFileName);
    file.seek(entry.offset);
    file.read(packed.bytes());
    file.close();
    // The palette is the entry's last 768 bytes, with 8-bit components.
    if (entry.size >= program.screenPalette.size())
        std::copy_n(packed.data() + entry.size - program.screenPalette.size(), program.screenPalette.size(),
                    program.screenPalette.begin());
    uint8_t* header = picture.data();
    // These bytes say width − 1 = 319 and rows − 1 = 199, as putPicture reads them.
    header[0] = 319 & 0xFF;
    header[1] = 319 >> 8;
    header[2] = 199;
    header[3] = 0;
    unpackScreen(packed.bytes(), Surface(picture.bytes().subspan<4, ScreenBytes>()));
    packed.free();
    // The shift comes after the raw palette copy. It turns 255 into 63.
    for (uint8_t& component : program.screenPalette) component >>= 2;  // to the DAC's 6 bits
}

void showFullScreen(Program& program, uint8_t n) {
    // Blacking the palette first keeps the new pixels hidden under the old colours.
    blackPalette(program);
    Block picture = allocateOrStop(program, BackgroundPictureSize);
    loadScreen(program, n, picture);
    putPicture(0, 0, picture.bytes(), displaySurface(program));
}

void saveScreenshot(Program& program) {
    Block shot = grabPicture(program, 0, 0, 319, 199);
    CheckedFile file = CheckedFile::create(program, "SCREEN.VGA");
    file.write(shot.bytes());
    file.write(program.screenPalette);
    shot.free();
    file.close();
}

}  // namespace numora
