// The children's pictures: the compiled file read whole with every picture and its name, a damaged
// file or anything of its name that is no regular file refused with a line on standard error, and
// nothing read past the entry that holds a picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "ChildPicturesBuilder.h"
#include "Formats.h"
#include "SimulatorFixture.h"
#include "program/Program.h"
#include "resources/ChildPictures.h"

namespace numora::testing {
namespace {

namespace fs = std::filesystem;

// A picture of the pictures' size: a filled square of one colour, inset by a pixel.
assets::Bytes squareSprite(uint8_t colour) {
    assets::IndexedImage image(ChildPictureSide, ChildPictureSide);
    for (int y = 1; y < ChildPictureSide - 1; ++y)
        for (int x = 1; x < ChildPictureSide - 1; ++x) image.at(x, y) = colour;
    return assets::encodeSprite(image, "square");
}

const std::vector<std::pair<std::string, assets::Bytes>> TwoPictures = {{"cat", squareSprite(5)}, {"red car", squareSprite(4)}};

void putWord(std::vector<uint8_t>& file, std::size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Sets the checksum right again, so a damage behind it reaches the later checks.
void fixChecksum(std::vector<uint8_t>& file) {
    const auto crc = crc32(0, file.data() + OwnDataTableAt, static_cast<uInt>(file.size() - OwnDataTableAt));
    putWord(file, OwnDataChecksumAt, static_cast<uint32_t>(crc), 4);
}

class ChildPictures : public ::testing::Test {
protected:
    // A program with the pictures read as start-up reads them, and what it wrote on standard error.
    Program& load() {
        SimulationOptions options;
        options.directory = dir.path();
        bench = std::make_unique<Bench>(options);
        ::testing::internal::CaptureStderr();
        loadChildPictures(bench->program);
        errors = ::testing::internal::GetCapturedStderr();
        return bench->program;
    }

    TempDirectory dir;
    std::unique_ptr<Bench> bench;
    std::string errors;
};

TEST_F(ChildPictures, TheCompiledFileGivesEveryListedPictureWithItsName) {
    fs::copy_file(fs::path(NUMORA_BINARY_DIR) / "data" / std::string(ChildPicturesFileName),
                  dir.path() / std::string(ChildPicturesFileName));
    Program& program = load();
    EXPECT_EQ(errors, "");
    const auto list = assets::readChildPictureList(NUMORA_ASSETS_DIR);
    ASSERT_EQ(childPictureCount(program), list.size());
    EXPECT_GE(list.size(), 24u) << "enough pictures for a family and most of a class";
    for (std::size_t index = 0; index < list.size(); ++index) {
        SCOPED_TRACE(list[index].name);
        EXPECT_EQ(childPictureName(program, index), list[index].name);
        const ImageBytes sprite = childPicture(program, index);
        const assets::Decoded decoded = assets::decodeSprite(assets::Bytes(sprite.begin(), sprite.end()));
        ASSERT_EQ(decoded.fault, "");
        EXPECT_EQ(decoded.used, sprite.size());
        EXPECT_EQ(decoded.image.width, ChildPictureSide);
        EXPECT_EQ(decoded.image.height, ChildPictureSide);
        // On the screen: every pixel in the art range, so nothing the program recolours changes it.
        std::vector<uint8_t> screen(64000, 0);
        drawSprite(10, 20, sprite, Surface(screen), false);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t pixel = screen[std::size_t(320 * y + x)];
                const bool inside = x >= 10 && x < 10 + ChildPictureSide && y >= 20 && y < 20 + ChildPictureSide;
                if (pixel != 0) {
                    ASSERT_TRUE(inside) << "at " << x << "," << y;
                    ASSERT_LE(pixel, 223);
                }
            }
    }
    EXPECT_TRUE(childPicture(program, list.size()).empty());
    EXPECT_EQ(childPictureName(program, list.size()), "");
}

TEST_F(ChildPictures, WithoutTheFileThereAreNoneAndNothingIsReported) {
    Program& program = load();
    EXPECT_EQ(errors, "");
    EXPECT_EQ(childPictureCount(program), 0u);
    EXPECT_TRUE(childPicture(program, 0).empty());
}

// Every kind of damage is named on standard error and the file is left unused.
TEST_F(ChildPictures, ADamagedFileIsRefusedWithItsNameOnStandardError) {
    const std::vector<uint8_t> good = assets::assembleChildPicturesFile(TwoPictures);
    const std::size_t firstEntry = OwnDataTableAt + 2 * OwnDataTableEntryBytes;
    const std::size_t firstSprite = firstEntry + 1 + 3;  // after the name "cat" and its length
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](auto& file) { file.clear(); }, "is not a file of children's pictures"},
        {"another signature", [](auto& file) { file[2] = 'X'; }, "is not a file of children's pictures"},
        {"another version", [](auto& file) { file[7] = '9'; }, "is of another version of the game"},
        {"no pictures", [](auto& file) { putWord(file, OwnDataCountAt, 0, 2); }, "holds another number of pictures"},
        {"a pixel changed", [](auto& file) { file[file.size() / 2] ^= 0x40; }, "checksum"},
        {"cut short", [](auto& file) { file.resize(file.size() - 30); }, "checksum"},
        {"too large", [](auto& file) { file.resize(ChildPicturesLayout.mostBytes + 1); }, "is too large to be a file of children's pictures"},
        {"cut inside the table", [](auto& file) { file.resize(OwnDataTableAt + 4); }, "ends inside its table"},
        {"a picture beyond the end", [](auto& file) {
             putWord(file, OwnDataTableAt, 0x7FFFFFF0, 4);
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"a picture longer than the file", [](auto& file) {
             putWord(file, OwnDataTableAt + OwnDataTableEntryBytes + 4, 0xFFFFFFFF, 4);
             fixChecksum(file);
         }, "picture 2 is not a named picture"},
        {"a picture inside the table", [](auto& file) {
             putWord(file, OwnDataTableAt, OwnDataTableAt, 4);
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"a name longer than its entry", [=](auto& file) {
             file[firstEntry] = 200;
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"a name that is no text", [=](auto& file) {
             file[firstEntry + 1] = 7;
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"a picture of another size", [=](auto& file) {
             file[firstSprite] = 99;
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"a run out of the picture's box", [=](auto& file) {
             file[firstSprite + 2] = 50;  // the first run starts at column 50 and is 54 pixels long
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"a run past its entry", [=](auto& file) {
             putWord(file, OwnDataTableAt + 4, 1 + 3 + 2 + 3 + 10, 4);  // the entry ends inside the first run
             fixChecksum(file);
         }, "picture 1 is not a named picture"},
        {"no end mark", [](auto& file) {
             file.back() = 7;  // the last picture's end mark is the file's last byte
             fixChecksum(file);
         }, "picture 2 is not a named picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = good;
        c.damage(file);
        dir.writeFile(std::string(ChildPicturesFileName), file);
        Program& program = load();
        EXPECT_NE(errors.find("numora: NUMKIDS.DAT "), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_NE(errors.find("the game goes on without the children's pictures"), std::string::npos) << errors;
        EXPECT_EQ(childPictureCount(program), 0u);
    }
    dir.writeFile(std::string(ChildPicturesFileName), good);
    Program& program = load();
    EXPECT_EQ(errors, "") << "the undamaged file is read";
    ASSERT_EQ(childPictureCount(program), 2u);
    EXPECT_EQ(childPictureName(program, 1), "red car");
    EXPECT_TRUE(std::ranges::equal(childPicture(program, 1), TwoPictures[1].second));
}

// Opened without waiting on a pipe, and named like a damaged file rather than taken for a missing one.
TEST_F(ChildPictures, AnEntryThatIsNoRegularFileIsNamedWithoutWaiting) {
    const fs::path pictures = dir.path() / std::string(ChildPicturesFileName);
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a named pipe", [&] { makePipe(dir, std::string(ChildPicturesFileName)); }},
        {"a folder", [&] { fs::create_directory(pictures); }},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", pictures); }},
        {"a broken link", [&] { fs::create_symlink(dir.path() / "nowhere", pictures); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(pictures);
        c.make();
        ASSERT_TRUE(runsWithoutWaitingOnPipes(dir, [&] { load(); }));
        EXPECT_EQ(errors, "numora: NUMKIDS.DAT is not a regular file that can be read; "
                          "the game goes on without the children's pictures\n");
        EXPECT_EQ(childPictureCount(bench->program), 0u);
    }
}

}  // namespace
}  // namespace numora::testing
