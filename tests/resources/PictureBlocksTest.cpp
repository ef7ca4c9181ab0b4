// The picture blocks of QIL1P.DAT and the two feature pictures of QIL1P1.DAT with their half and
// quarter size Pictures.
#include <gtest/gtest.h>

#include "Formats.h"
#include "SimulatorFixture.h"
#include "resources/PictureBlocks.h"
#include "shell/DataFiles.h"

namespace numora::testing {
namespace {

// Looks the file up in DataFiles and returns 0 for a name not listed there, which makes the size
// checks below fail rather than pass.
uint32_t expectedSize(std::string_view file) {
    for (const DataFileSpec& spec : DataFiles)
        if (spec.name == file) return spec.size;
    return 0;
}

TEST(PictureBlockTables, EntriesLieBackToBackAndFillTheirFiles) {
    // Each entry must start where the previous one ended, beginning at offset 0, so the last end
    // is the file's whole size.
    uint32_t next = 0;
    for (const FileBlock& entry : PictureBlockEntries) {
        EXPECT_EQ(entry.offset, next);
        EXPECT_LE(entry.size, 2048u) << "callers load blocks into 2,048 bytes";
        next = entry.offset + entry.size;
    }
    EXPECT_EQ(next, expectedSize(PictureBlocksFileName));
    EXPECT_EQ(PreviewPictureEntries[0].offset, 10821u);
    EXPECT_EQ(PreviewPictureEntries[0].offset + PreviewPictureEntries[0].size, PreviewPictureEntries[1].offset);
    EXPECT_EQ(PreviewPictureEntries[1].offset + PreviewPictureEntries[1].size, expectedSize(PreviewPicturesFileName));
}

class PictureFiles : public ::testing::Test {
protected:
    // directory is declared before bench and so is built first; optionsFor reads its path while
    // bench is being made.
    PictureFiles() : bench(optionsFor(directory)) {}
    static SimulationOptions optionsFor(const TempDirectory& directory) {
        SimulationOptions options;
        options.directory = directory.path();
        return options;
    }
    // A block from the program's own pool, so a test can compare the pool's free bytes before and
    // after a load.
    Block block(uint32_t size) { return Block(bench.program.memory, size); }
    TempDirectory directory;
    Bench bench;
};

TEST_F(PictureFiles, APictureBlockIsReadFromItsRowsOffsetAndSize) {
    std::vector<uint8_t> file(expectedSize(PictureBlocksFileName));
    // i * 7 % 251 + 1 lies in 1..251 and is never 0, so a zero just past an entry shows the loader
    // stopped at the entry's size.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 % 251 + 1);
    directory.writeFile(PictureBlocksFileName, file);
    for (uint8_t n : {1, 2, 60}) {
        Block target = block(2048);
        loadPictureBlock(bench.program, n, target);
        // Picture numbers count from 1 and the table from 0, so block n is entry n − 1.
        const FileBlock& entry = PictureBlockEntries[n - 1];
        EXPECT_TRUE(std::equal(target.data(), target.data() + entry.size, file.begin() + entry.offset)) << "block " << int(n);
        EXPECT_EQ(target.bytes()[entry.size], 0) << "nothing beyond the entry";
    }
    // A 100-byte block holds less than block 2's entry, so only its first 100 bytes are expected,
    // from offset 596 where block 2 begins.
    Block small = block(100);
    loadPictureBlock(bench.program, 2, small);
    EXPECT_TRUE(std::equal(small.data(), small.data() + 100, file.begin() + 596)) << "a small block takes what fits";
}

// A 61x45 feature picture whose even rows are opaque, made by the asset compiler's Sprite encoder.
assets::IndexedImage featureImage() {
    assets::IndexedImage image(61, 45);
    // Even rows only, in colours 1 to 200, so every row the half and quarter sizes sample (2j and
    // 4j) is a filled one.
    for (int y = 0; y < 45; y += 2)
        for (int x = 0; x < 61; ++x) image.at(x, y) = static_cast<int16_t>(1 + (x + 3 * y) % 200);
    return image;
}

uint16_t wordAt(const Block& block, std::size_t at) { return block.bytes()[at] | block.bytes()[at + 1] << 8; }

TEST_F(PictureFiles, AFeaturePictureComesWithItsHalfAndQuarterSizes) {
    const assets::IndexedImage image = featureImage();
    const assets::Bytes sprite = assets::encodeSprite(image, "feature");
    const PreviewPictureEntry& entry = PreviewPictureEntries[1];
    ASSERT_LE(sprite.size(), entry.size);
    std::vector<uint8_t> file(expectedSize(PreviewPicturesFileName), 0);
    std::copy(sprite.begin(), sprite.end(), file.begin() + entry.offset);
    directory.writeFile(PreviewPicturesFileName, file);

    // Each scaled block is its pixels plus a 4-byte header of two words: 30 × 22 pixels for the
    // half size and 15 × 11 for the quarter size.
    Block spriteBlock = block(2048), half = block(30 * 22 + 4), quarter = block(15 * 11 + 4);
    // Read after the three blocks are taken, so only scratch memory that the load keeps would
    // change it.
    const uint32_t freeBefore = bench.program.memory.freeBytes();
    PreviewPictureRow row = loadPreviewPicture(bench.program, 2, spriteBlock, half, quarter);
    EXPECT_EQ(bench.program.memory.freeBytes(), freeBefore) << "the canvas is freed";
    EXPECT_EQ(row.name, "Crab");
    EXPECT_EQ(row.byte1, 70);
    EXPECT_EQ(row.byte2, 114);
    EXPECT_TRUE(std::equal(sprite.begin(), sprite.end(), spriteBlock.data()));

    // The header words are width and height less one. 61 / 2 = 30 and 45 / 2 = 22 give 29 and 21;
    // 61 / 4 = 15 and 45 / 4 = 11 give 14 and 10.
    EXPECT_EQ(wordAt(half, 0), 29) << "61 / 2 = 30 wide";
    EXPECT_EQ(wordAt(half, 2), 21) << "45 / 2 = 22 high";
    EXPECT_EQ(wordAt(quarter, 0), 14);
    EXPECT_EQ(wordAt(quarter, 2), 10);
    // Scaling takes source pixel (2i, 2j) or (4i, 4j) as it is, without averaging.
    for (int j = 0; j < 22; ++j)
        for (int i = 0; i < 30; ++i) ASSERT_EQ(half.bytes()[4 + 30 * j + i], image.at(2 * i, 2 * j)) << i << "," << j;
    for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 15; ++i) ASSERT_EQ(quarter.bytes()[4 + 15 * j + i], image.at(4 * i, 4 * j)) << i << "," << j;
}

TEST_F(PictureFiles, ScaledPicturesNeverRunPastTheirBlocks) {
    // A feature picture whose header claims 256x256 with runs reaching far beyond the canvas.
    std::vector<uint8_t> file(expectedSize(PreviewPicturesFileName), 0);
    const PreviewPictureEntry& entry = PreviewPictureEntries[0];
    std::vector<uint8_t> sprite{255, 255};
    for (uint8_t row : {0, 95, 96, 250}) {
        sprite.insert(sprite.end(), {200, row, 255});
        sprite.insert(sprite.end(), 255, 9);
    }
    sprite.push_back(255);
    std::copy(sprite.begin(), sprite.end(), file.begin() + entry.offset);
    directory.writeFile(PreviewPicturesFileName, file);
    // The 64-byte half block is far short of 128 × 128 pixels, and the 3-byte quarter block is
    // short even of the 4-byte header.
    Block spriteBlock = block(entry.size), half = block(64), quarter = block(3);
    PreviewPictureRow row = loadPreviewPicture(bench.program, 1, spriteBlock, half, quarter);
    EXPECT_EQ(row.name, "Butterfly");
    // 256 / 2 − 1 = 127: the header still records the full half size, though the pixels are cut to
    // fit.
    EXPECT_EQ(wordAt(half, 0), 127);
    EXPECT_EQ(quarter.bytes()[0], 0) << "a block too small for the header is left alone";
}

// Nothing is written into the temporary directory, so the read finds no file to open.
TEST_F(PictureFiles, AMissingPictureFileStopsTheProgramWithAnInputOutputError) {
    Block target = block(2048);
    try {
        loadPictureBlock(bench.program, 1, target);
        FAIL() << "the program went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, ErrorExitCode);
    }
    EXPECT_NE(bench.machine.consoleOutput().find(PictureBlocksFileName), std::string::npos);
}

}  // namespace
}  // namespace numora::testing
