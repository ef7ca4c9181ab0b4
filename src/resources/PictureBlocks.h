#pragma once
// The picture blocks fetched one at a time through index tables: the 60 object Sprites of QIL1P.DAT
// and the two feature Sprites at the end of QIL1P1.DAT, with their half and quarter size Pictures.

#include <array>
#include <cstdint>
#include <string_view>

#include "resources/CheckedFile.h"
#include "resources/Memory.h"

namespace numora {

struct Program;

inline constexpr const char* PictureBlocksFileName = "QIL1P.DAT";
inline constexpr std::array<FileBlock, 60> PictureBlockEntries = {{
    {0, 596}, {596, 1643}, {2239, 817}, {3056, 1086}, {4142, 1311}, {5453, 1171},
    {6624, 863}, {7487, 1367}, {8854, 913}, {9767, 746}, {10513, 1054}, {11567, 1124},
    {12691, 890}, {13581, 890}, {14471, 912}, {15383, 746}, {16129, 746}, {16875, 1010},
    {17885, 1010}, {18895, 1184}, {20079, 1469}, {21548, 1469}, {23017, 913}, {23930, 1034},
    {24964, 539}, {25503, 843}, {26346, 997}, {27343, 751}, {28094, 1089}, {29183, 604},
    {29787, 1605}, {31392, 1079}, {32471, 1578}, {34049, 1162}, {35211, 1217}, {36428, 1379},
    {37807, 918}, {38725, 1128}, {39853, 1348}, {41201, 888}, {42089, 1089}, {43178, 1151},
    {44329, 1140}, {45469, 1306}, {46775, 843}, {47618, 1617}, {49235, 1044}, {50279, 860},
    {51139, 723}, {51862, 1040}, {52902, 704}, {53606, 704}, {54310, 1388}, {55698, 1388},
    {57086, 1046}, {58132, 1046}, {59178, 985}, {60163, 1222}, {61385, 1171}, {62556, 829},
}};

struct PreviewPictureEntry {
    std::string_view name;
    uint32_t offset;
    uint16_t size;
    uint8_t byte1;  // handed to the caller as it is; the previews use the two bytes as a position
    uint8_t byte2;
};

inline constexpr const char* PreviewPicturesFileName = "QIL1P1.DAT";
inline constexpr std::array<PreviewPictureEntry, 2> PreviewPictureEntries = {{
    {"Butterfly", 10821, 2642, 77, 104},
    {"Crab", 13463, 1705, 70, 114},
}};
// Feature pictures are at most 96x96 pixels; they are laid out on a canvas of that size to be scaled.
inline constexpr int PreviewCanvasSide = 96;

// Reads QIL1P.DAT block n (1..60) into block (callers allocate 2,048 bytes or more); a block smaller
// than the entry receives only its first bytes.
void loadPictureBlock(Program& program, uint8_t n, Block& block);

struct PreviewPictureRow {
    std::string_view name;
    uint8_t byte1;
    uint8_t byte2;
};
// Reads feature picture n (1 or 2) of QIL1P1.DAT into sprite, fills half and quarter with Pictures at
// half and quarter size (the top-left pixel of each 2x2 or 4x4 cell, odd remainders dropped), and
// returns the row's name and its two bytes. Nothing is written past the end of any of the blocks.
PreviewPictureRow loadPreviewPicture(Program& program, uint8_t n, Block& sprite, Block& half, Block& quarter);

}  // namespace numora
