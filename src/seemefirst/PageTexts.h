#pragma once
// The texts of the fifteen information pages for grown-ups: a title and lines, each line at its own
// height, centred on the page or left-aligned at its x.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace numora {

inline constexpr uint8_t informationPageCount = 15;
inline constexpr int16_t PageCentreX = 160;
inline constexpr int16_t PageTitleY = 24;
// The x of a line drawn centred on PageCentreX.
inline constexpr int16_t CentredLine = -1;

enum class LineShows : uint8_t {
    Always,
    FollowedByVolumeNumber,  // the text, this volume's number and "!"
    OnOtherVolumesPages,     // left out on the page of this very volume
    // Where the files are kept: a folder of the computer, or a browser's storage for the page (which
    // the browser has agreed to keep, or may clear when short of room).
    FilesInAFolder,
    FilesInAPage,
    FilesInAPageForGood,
    FilesInAPageMayGo,
};

struct PageLine {
    int16_t y;
    int16_t x;
    std::string_view text;
    LineShows shows = LineShows::Always;
};

struct InformationPage {
    std::string_view title;
    std::span<const PageLine> lines;
    uint8_t describesVolume = 0;  // the volume of the series the page is about, 0 for none
};

// A line as it is drawn on a volume's copy of the program.
struct DrawnLine {
    int16_t y;
    int16_t x;
    std::string text;
    bool centred() const { return x == CentredLine; }
};

// Page 1..informationPageCount.
const InformationPage& informationPage(uint8_t page);
std::vector<DrawnLine> drawnLines(uint8_t page, uint8_t volumeNumber, FilesKept filesKept = FilesKept::InAFolder);

}  // namespace numora
