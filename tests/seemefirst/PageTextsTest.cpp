// The information pages' texts as each volume's copy draws them.
#include <gtest/gtest.h>

#include <algorithm>

#include "seemefirst/PageTexts.h"

namespace numora::testing {
namespace {

// True when any line that drawnLines returns for the page and volume matches text exactly.
bool hasLine(uint8_t page, uint8_t volume, std::string_view text) {
    std::vector<DrawnLine> lines = drawnLines(page, volume);
    return std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& line) { return line.text == text; });
}

TEST(PageTexts, PageTwoEndsWithTheVolumeLine) {
    // Page 2's last line must name the volume being drawn, at y 152 and centred.
    for (uint8_t volume : {1, 2, 3}) {
        std::vector<DrawnLine> lines = drawnLines(2, volume);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, "This is Volume " + std::to_string(volume) + "!");
        EXPECT_EQ(lines.back().y, 152);
        EXPECT_TRUE(lines.back().centred());
    }
}

TEST(PageTexts, ThePreviewsHintStandsOnlyOnTheOtherVolumesPages) {
    const std::string_view hint = "See Previews for a demonstration!";
    for (uint8_t volume : {1, 2, 3})
        for (uint8_t page : {4, 5, 6})
            EXPECT_EQ(hasLine(page, volume, hint), page - 3 != volume) << "page " << int(page) << ", volume " << int(volume);
}

TEST(PageTexts, EveryPageHasATitleAndLinesFromTopToBottom) {
    // Pages are numbered from 1 to informationPageCount inclusive.
    for (uint8_t page = 1; page <= informationPageCount; ++page) {
        EXPECT_FALSE(informationPage(page).title.empty()) << int(page);
        std::vector<DrawnLine> lines = drawnLines(page, 1);
        ASSERT_FALSE(lines.empty()) << int(page);
        EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(),
                                   [](const DrawnLine& a, const DrawnLine& b) { return a.y < b.y; }))
            << int(page);
        // Every page's lines must lie between y 45 and y 156.
        EXPECT_GE(lines.front().y, 45) << int(page);
        EXPECT_LE(lines.back().y, 156) << int(page) << ": the last line stays above the buttons";
    }
}

// The pages speak of where the files are: a folder on the computer, or a browser's storage, which
// the browser has agreed to keep or may clear.
TEST(PageTexts, SayWhereTheFilesAreKept) {
    // For each place, joins every page's text into one string, then checks which phrases appear:
    // folder phrases only for a folder, storage phrases only for browser storage.
    const FilesKept places[] = {FilesKept::InAFolder, FilesKept::InPageStorage, FilesKept::InPageStorageForGood};
    for (FilesKept place : places) {
        std::string all;
        for (uint8_t page = 1; page <= informationPageCount; ++page) {
            std::vector<DrawnLine> lines = drawnLines(page, 1, place);
            EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(),
                                       [](const DrawnLine& a, const DrawnLine& b) { return a.y < b.y; }))
                << int(page);
            for (const DrawnLine& line : lines) {
                all += line.text + '\n';
                EXPECT_LE(line.y, 156) << line.text;
                // 39 characters is the widest line a page may take.
                EXPECT_LE(line.text.size(), 39u) << line.text << ": wider than the page";
            }
        }
        const bool folder = place == FilesKept::InAFolder;
        EXPECT_EQ(all.find("QIL.CFG") != std::string::npos, folder) << all;
        EXPECT_EQ(all.find("man numora") != std::string::npos, folder) << all;
        EXPECT_EQ(all.find("browser's storage") != std::string::npos, !folder) << all;
        EXPECT_EQ(all.find("promised to keep") != std::string::npos, place == FilesKept::InPageStorageForGood);
        EXPECT_EQ(all.find("may delete them") != std::string::npos, place == FilesKept::InPageStorage);
    }
    // Without a place argument, page 13 still carries the line about QIL.CFG.
    EXPECT_TRUE(hasLine(13, 1, "delete its QIL.CFG file: it lies with")) << "the window's page as it was";
}

TEST(PageTexts, TheOrderPageNumbersAreOnesKeptForFiction) {
    // The last page is the order page. Its lines at y 106 and y 134 must start at x 72 and hold
    // numbers from the 555-01 range set aside for fiction.
    std::vector<DrawnLine> lines = drawnLines(informationPageCount, 1);
    for (int y : {106, 134}) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const DrawnLine& l) { return l.y == y; });
        ASSERT_NE(line, lines.end()) << y;
        EXPECT_EQ(line->x, 72);
        EXPECT_NE(line->text.find("555-01"), std::string::npos) << line->text;
    }
    EXPECT_TRUE(hasLine(informationPageCount, 1, "1-800-555-0175 (toll-free)"));
}

}  // namespace
}  // namespace numora::testing
