// The compiled data files: the sizes and offsets the program expects, the same bytes from every
// build, budgets that name the asset, and --check finding each kind of damaged block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AssetError.h"
#include "Checker.h"
#include "Compiler.h"
#include "graphics/Screens.h"
#include "resources/PictureBlocks.h"
#include "resources/ResidentBlocks.h"
#include "shell/DataFiles.h"

namespace numora::assets {
namespace {

// The assets are compiled once, on first use, and every test below shares the result. The map goes
// from file name to bytes.
const std::map<std::string, Bytes>& compiledAssets() {
    static const std::map<std::string, Bytes> files = Compiler(NUMORA_ASSETS_DIR).compileAll();
    return files;
}

TEST(CompiledAssets, EveryFileHasTheSizeTheProgramChecks) {
    const auto& files = compiledAssets();
    // The build makes exactly as many files as DataFiles lists, and each one has its listed size.
    ASSERT_EQ(files.size(), numora::DataFiles.size());
    for (const auto& spec : numora::DataFiles) {
        std::string name(spec.name);
        ASSERT_TRUE(files.count(name)) << name;
        EXPECT_EQ(files.at(name).size(), spec.size) << name;
    }
}

TEST(CompiledAssets, ScreensAndResidentBlocksLieWhereTheProgramReadsThem) {
    Manifest manifest = readManifest(NUMORA_ASSETS_DIR);
    std::map<std::size_t, ManifestEntry> screens;
    // The manifest entries are keyed by offset, so each expected screen offset must be the start
    // of an entry. A screen whose size is at most 1 must be marked unused.
    for (const ManifestEntry& entry : manifest.file("QIL1S.DAT").entries) screens[entry.offset] = entry;
    for (std::size_t n = 0; n < numora::ScreenEntries.size(); ++n) {
        const auto& expected = numora::ScreenEntries[n];
        ASSERT_TRUE(screens.count(expected.offset)) << "screen " << n + 1;
        EXPECT_EQ(screens[expected.offset].budget, expected.size) << "screen " << n + 1;
        EXPECT_EQ(screens[expected.offset].kind, expected.size > 1 ? "pcx" : "unused") << "screen " << n + 1;
    }
    std::map<std::size_t, ManifestEntry> resident;
    for (const ManifestEntry& entry : manifest.file("QIL.DAT").entries) resident[entry.offset] = entry;
    EXPECT_EQ(resident.at(numora::GamePaletteOffset).kind, "palette");
    // The resident blocks lie back to back from ResidentBlocksOffset, so each block starts where
    // the one before it ends.
    std::size_t offset = numora::ResidentBlocksOffset;
    for (uint16_t size : numora::ResidentBlockSizes) {
        ASSERT_TRUE(resident.count(offset)) << "resident block at " << offset;
        std::size_t covered = 0;
        // A block may be made of several manifest entries. The budgets of the entries starting
        // inside [offset, offset + size) must add up to the block's size.
        for (auto it = resident.find(offset); it != resident.end() && it->first < offset + size; ++it)
            covered += it->second.budget;
        EXPECT_EQ(covered, size) << "resident block at " << offset;
        offset += size;
    }
}

TEST(CompiledAssets, TwoBuildsGiveTheSameBytesAndPassTheCheck) {
    // A second compile must give the same bytes as the shared first one. Those bytes are written
    // to a directory named by process id, and the checker must find no fault in them.
    auto again = Compiler(NUMORA_ASSETS_DIR).compileAll();
    EXPECT_TRUE(again == compiledAssets());
    std::filesystem::path directory = std::filesystem::temp_directory_path() / ("numora-compiled-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    for (const auto& [name, bytes] : again)
        std::ofstream(directory / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    EXPECT_EQ(checkDataFiles(readManifest(NUMORA_ASSETS_DIR), directory), std::vector<std::string>{});
    std::filesystem::remove_all(directory);
}

// The ink of an image: its bounding box, corners inclusive.
struct InkBox {
    // The starting values lose to any real pixel, so the first ink sets all four edges. An image
    // with no ink keeps right and bottom at -1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // The +1 counts the inclusive right corner. Ink from 20 to 29 is centred at (20 + 29 + 1) / 2
    // = 25.
    double centreX() const { return (left + right + 1) / 2.0; }
    double centreY() const { return (top + bottom + 1) / 2.0; }
};
InkBox inkOf(const IndexedImage& image) {
    InkBox box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != IndexedImage::Transparent)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

// The bytes from offset to offset + size of a compiled file are cut out and decoded as a Sprite.
Decoded compiledSprite(const std::string& file, std::size_t offset, std::size_t size) {
    const Bytes& bytes = compiledAssets().at(file);
    return decodeSprite(Bytes(bytes.begin() + long(offset), bytes.begin() + long(offset + size)));
}

// Waves lays a picture at its place as it is and Sand Brushing doubles it into a 100x80 box with the
// word on its middle: every picture is 50x40 with its ink in the middle.
TEST(CompiledAssets, EveryObjectPictureIsFiftyByFortyWithItsInkCentred) {
    for (std::size_t n = 0; n < numora::PictureBlockEntries.size(); ++n) {
        SCOPED_TRACE("picture " + std::to_string(n + 1));
        const auto& entry = numora::PictureBlockEntries[n];
        Decoded picture = compiledSprite(std::string(numora::PictureBlocksFileName), entry.offset, entry.size);
        ASSERT_TRUE(picture.fault.empty()) << picture.fault;
        EXPECT_EQ(picture.image.width, 50);
        EXPECT_EQ(picture.image.height, 40);
        InkBox ink = inkOf(picture.image);
        // The ink's centre may lie up to 2 pixels off 25,20, the middle of 50x40.
        EXPECT_LE(std::abs(ink.centreX() - 25.0), 2.0) << "ink from x " << ink.left << " to " << ink.right;
        EXPECT_LE(std::abs(ink.centreY() - 20.0), 2.0) << "ink from y " << ink.top << " to " << ink.bottom;
    }
}

// The font is found by its name in the manifest's QIL.DAT entries and decoded from its budget of
// bytes. An unknown name comes back as a fault message, not an exception.
DecodedFont compiledFont(const std::string& name) {
    const Manifest manifest = readManifest(NUMORA_ASSETS_DIR);
    for (const ManifestEntry& entry : manifest.file("QIL.DAT").entries)
        if (entry.name == name) {
            const Bytes& bytes = compiledAssets().at("QIL.DAT");
            return decodeFontBlock(Bytes(bytes.begin() + long(entry.offset), bytes.begin() + long(entry.offset + entry.budget)));
        }
    return {{}, "no font named " + name};
}

// The digits as a child learns them: a zero with nothing across its middle (no slash), and in the
// large font, whose letters are edged, a clear column after every digit so that "10" never joins.
TEST(CompiledAssets, DigitsHaveAPlainZeroAndTheLargeOnesStandApart) {
    for (const char* name : {"largeFont", "smallFont"}) {
        SCOPED_TRACE(name);
        DecodedFont font = compiledFont(name);
        ASSERT_TRUE(font.fault.empty()) << font.fault;
        for (char digit = '0'; digit <= '9'; ++digit) ASSERT_TRUE(font.glyphs.count(uint8_t(digit))) << digit;
        const IndexedImage& zero = font.glyphs.at('0');
        InkBox ink = inkOf(zero);
        // The middle is the ink box's middle, rounded down: ink from x 1 to 10 gives 5.
        const int middleX = (ink.left + ink.right) / 2, middleY = (ink.top + ink.bottom) / 2;
        // The fill colour is taken just inside the top edge at the middle column. If that pixel is
        // transparent, it is taken on the top edge itself.
        const int16_t fill = zero.at(middleX, ink.top + 1) == IndexedImage::Transparent ? zero.at(middleX, ink.top)
                                                                                         : zero.at(middleX, ink.top + 1);
        // None of the 2x3 pixels around the middle may have the fill colour, so nothing in the
        // fill's colour runs across the zero.
        for (int y = middleY - 1; y <= middleY + 1; ++y)
            for (int x = middleX; x <= middleX + 1; ++x)
                EXPECT_NE(zero.at(x, y), fill) << "the zero's fill crosses its middle at " << x << "," << y;
        if (std::string(name) != "largeFont") continue;
        for (char digit = '0'; digit <= '9'; ++digit) {
            const IndexedImage& glyph = font.glyphs.at(uint8_t(digit));
            // In the large font, every row of every digit's last column must be transparent.
            for (int y = 0; y < glyph.height; ++y)
                EXPECT_EQ(glyph.at(glyph.width - 1, y), IndexedImage::Transparent) << digit << " row " << y;
        }
    }
}

// A small asset tree of its own: one data file with a Sprite, a font and a screen.
class TinyAssets : public ::testing::Test {
protected:
    // SetUp writes a 256-line palette and two Sprite sources, one 2 pixels wide and one 20 pixels
    // wide. It also writes a font holding only 'A' and a screen source marked as a placeholder.
    void SetUp() override {
        std::filesystem::create_directories(root / "data");
        std::ofstream(root / "palette.txt") << [] {
            std::string text;
            for (int i = 0; i < 256; ++i) text += std::to_string(i) + " " + std::to_string(i % 64) + " 0 0 art c\n";
            return text;
        }();
        std::ofstream(root / "dot.txt") << "x = 5\n----\nxx\n";
        std::ofstream(root / "wide.txt") << "x = 5\n----\nxxxxxxxxxxxxxxxxxxxx\n";
        std::ofstream(root / "font.font") << "# = 9\n. = transparent\n----\nchar A\n#.\n.#\n";
        std::ofstream(root / "screen.box") << "placeholder: a screen still to draw\nsize: 320x200\nfill: 3\nedge: 4\nink: 5\n";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void manifest(const std::string& entries) {
        // Every manifest starts with the default palette and an 8000-byte T.DAT, followed by the
        // entries given.
        std::ofstream(root / "manifest.txt") << "defaultpalette palette.txt\nfile T.DAT 8000\n" << entries;
    }
    // checkWith compiles T.DAT, writes the given bytes over it at offset and cuts or pads it to
    // fileSize. It then stores the file under data and returns the checker's faults for it.
    std::vector<std::string> checkWith(std::size_t offset, const Bytes& bytes, std::size_t fileSize = 8000) {
        Bytes file = Compiler(root).compileFile(readManifest(root).file("T.DAT"));
        std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
        file.resize(fileSize);
        std::ofstream(root / "data" / "T.DAT", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        return checkDataFiles(readManifest(root), root / "data");
    }
    // The process id in the name keeps separate processes from sharing one tree.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("numora-tiny-" + std::to_string(::getpid()));
};

TEST_F(TinyAssets, ASourceOverItsBudgetStopsWithItsNameBudgetAndSize) {
    // The 20-pixel source gets a 10-byte budget, so the error must name the asset, its budget of
    // 10 and the 26 bytes it takes.
    manifest("sprite 0 10 wide.txt name=\"too wide\"\nunused 10 7990\n");
    try {
        Compiler(root).compileAll();
        FAIL();
    } catch (const AssetError& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("too wide"), std::string::npos) << message;
        EXPECT_NE(message.find("budget is 10"), std::string::npos) << message;
        EXPECT_NE(message.find("takes 26 bytes"), std::string::npos) << message;
    }
}

TEST_F(TinyAssets, BytesNoEntryCoversStopTheBuild) {
    // Byte 10 falls between the Sprite, which ends at 10, and the unused entry, which starts at
    // 11. That one uncovered byte stops the build.
    manifest("sprite 0 10 dot.txt\nunused 11 7989\n");
    EXPECT_THROW(Compiler(root).compileAll(), AssetError);
}

TEST_F(TinyAssets, PlaceholdersAreListedWithWhatTheyStandFor) {
    manifest("sprite 0 10 dot.txt\nunused 10 7990\n");
    // A manifest with no placeholder source lists nothing.
    EXPECT_TRUE(listPlaceholders(readManifest(root)).empty());
    // The rewritten manifest uses a 3000-byte file filled by the placeholder screen. Its
    // "placeholder:" text is listed.
    std::ofstream(root / "manifest.txt") << "defaultpalette palette.txt\nfile T.DAT 3000\npcx 0 3000 screen.box\n";
    auto placeholders = listPlaceholders(readManifest(root));
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0].second, "a screen still to draw");
}

TEST_F(TinyAssets, CheckNamesTheFileAndBlockOfEachKindOfFault) {
    manifest("sprite 0 10 dot.txt name=dot\nfont 10 600 font.font name=letters\npcx 610 7390 screen.box name=backdrop\n");
    // The undamaged file passes with no fault.
    EXPECT_EQ(checkWith(0, {}), std::vector<std::string>{});
    struct Case {
        std::string what;
        std::size_t offset;
        Bytes bytes;
        std::size_t fileSize;
        std::string expected;
    };
    Bytes crossingRun(320 / 63 * 2, 0);
    for (std::size_t i = 0; i < crossingRun.size(); i += 2) crossingRun[i] = 192 + 63;
    crossingRun.insert(crossingRun.end(), {192 + 10, 0});  // 315 + 10 pixels in line 0
    Bytes noPalette(7390 - 128, 1);                        // single pixels all the way into the palette
    // Each case damages one block in one way. The 610 + 128 offsets start just past the screen
    // block's 128-byte header, and 10 + 2 * 'A' is the two-byte table entry of 'A' in the font
    // block.
    for (const Case& c : std::vector<Case>{
             {"wrong size", 0, {}, 7999, "T.DAT: 7999 bytes, expected 8000"},
             {"no end mark", 0, {4, 0, 0, 0, 5, 5, 5, 5, 5, 5}, 8000, "dot (T.DAT offset 0, dot.txt): no end mark"},
             {"run overruns the block", 0, {1, 0, 0, 0, 200}, 8000, "dot (T.DAT offset 0, dot.txt): run at byte 2 overruns"},
             {"run outside the sprite", 0, {1, 0, 1, 0, 2, 5, 5, 255}, 8000, "lies outside the Sprite"},
             {"font entry outside its block", 10 + 2 * 'A', {0x58, 0x02}, 8000, "letters (T.DAT offset 10, font.font): the table entry of character 65"},
             {"run crosses a line", 610 + 128, crossingRun, 8000, "backdrop (T.DAT offset 610, screen.box): a run crosses the end of line 0"},
             {"lines overrun the entry", 610 + 128, noPalette, 8000, "backdrop (T.DAT offset 610, screen.box): line"},
         }) {
        SCOPED_TRACE(c.what);
        auto faults = checkWith(c.offset, c.bytes, c.fileSize);
        // Each kind of damage must give exactly one fault. That fault names the block, the file,
        // its offset and its source.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(c.expected), std::string::npos) << faults[0];
    }
}

}  // namespace
}  // namespace numora::assets
