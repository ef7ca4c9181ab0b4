// The children's pictures as the asset compiler makes them: the same bytes from every build, each
// picture outlined and unlike the others, a list or drawing that does not fit stopping the build with
// its name, and --check naming a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AssetError.h"
#include "Checker.h"
#include "ChildPicturesBuilder.h"
#include "resources/ChildPicturesFile.h"

namespace numora::assets {
namespace {

namespace fs = std::filesystem;

constexpr int16_t OutlineNavy = 1;

const Bytes& compiledPictures() {
    static const Bytes file = buildChildPicturesFile(readManifest(NUMORA_ASSETS_DIR));
    return file;
}

TEST(CompiledChildPictures, TwoBuildsGiveTheSameBytesAsTheBuildsDataFile) {
    EXPECT_TRUE(buildChildPicturesFile(readManifest(NUMORA_ASSETS_DIR)) == compiledPictures());
    std::ifstream built(fs::path(NUMORA_BINARY_DIR) / "data" / std::string(ChildPicturesFileName), std::ios::binary);
    EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(built), {}) == compiledPictures());
}

// Opaque pixels with a transparent neighbour or on the picture's edge: the outline a child sees.
std::vector<int16_t> rimOf(const IndexedImage& image) {
    std::vector<int16_t> rim;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == IndexedImage::Transparent) continue;
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                edge |= !image.contains(x + dx, y + dy) || image.at(x + dx, y + dy) == IndexedImage::Transparent;
            if (edge) rim.push_back(image.at(x, y));
        }
    return rim;
}

// How much of two pictures is the same colour at the same place: 1 for one picture drawn twice.
double alike(const IndexedImage& a, const IndexedImage& b) {
    int same = 0, either = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] == IndexedImage::Transparent && b.pixels[i] == IndexedImage::Transparent) continue;
        ++either;
        same += a.pixels[i] == b.pixels[i];
    }
    return double(same) / either;
}

// Siblings must never take one picture for another: no two share most of their pixels colour for
// colour, and every picture stands out from its tile behind a dark outline.
TEST(CompiledChildPictures, EachIsOutlinedAndUnlikeTheOthers) {
    const auto pictures = decodeChildPicturesFile(compiledPictures());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& [name, image] = pictures[i];
        SCOPED_TRACE(name);
        const std::vector<int16_t> rim = rimOf(image);
        const auto outlined = std::count(rim.begin(), rim.end(), OutlineNavy);
        EXPECT_GE(double(outlined) / double(rim.size()), 0.8) << "of its rim in navy";
        int covered = 0;
        for (int16_t pixel : image.pixels) covered += pixel != IndexedImage::Transparent;
        EXPECT_GE(covered, ChildPictureSide * ChildPictureSide / 4) << "big enough to see at a glance";
        for (std::size_t j = 0; j < i; ++j) EXPECT_LT(alike(image, pictures[j].second), 0.6) << "like " << pictures[j].first;
    }
}

// A small asset tree of its own: a palette, a list and drawings.
class ChildPictureSources : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "children");
        std::ofstream(root / "palette.txt") << [] {
            std::string text;
            for (int i = 0; i < 256; ++i) text += std::to_string(i) + " " + std::to_string(i % 64) + " 0 0 art c\n";
            return text;
        }();
        draw("square.svg", ChildPictureSide);
        draw("round.svg", ChildPictureSide);
        draw("small.svg", 40);
        manifest.assetsDirectory = root;
        manifest.defaultPalette = "palette.txt";
    }
    void TearDown() override { fs::remove_all(root); }
    void draw(const std::string& name, int side) {
        std::ofstream(root / "children" / name)
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side << "\" height=\"" << side << "\">"
            << "<rect x=\"4\" y=\"4\" width=\"20\" height=\"20\" fill=\"#ff0000\"/></svg>";
    }
    void list(const std::string& text) { std::ofstream(root / "children" / "pictures.txt") << text; }
    // The build's message, or an empty text when it builds.
    std::string buildFault() {
        try {
            buildChildPicturesFile(manifest);
            return "";
        } catch (const AssetError& error) {
            return error.what();
        }
    }

    fs::path root = fs::temp_directory_path() / ("numora-children-" + std::to_string(::getpid()));
    Manifest manifest;
};

TEST_F(ChildPictureSources, TheListGivesTheOrderAndTheNames) {
    list("# comment\nround.svg   red  ball \n\nsquare.svg box\n");
    const auto pictures = decodeChildPicturesFile(buildChildPicturesFile(manifest));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].first, "red ball");
    EXPECT_EQ(pictures[1].first, "box");
    EXPECT_EQ(pictures[1].second.at(4, 4), 63) << "mapped onto the nearest art colour";
    EXPECT_EQ(pictures[1].second.at(30, 30), IndexedImage::Transparent);
}

TEST_F(ChildPictureSources, WhatDoesNotFitStopsTheBuildWithItsName) {
    const struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"", "lists 0 pictures"},
        {"square.svg\n", "line 1: the picture square.svg has no name"},
        {"square.svg a name longer than twenty-four\n", "longer than 24 characters"},
        {"square.svg box\nround.svg box\n", "line 2: the name \"box\" is given twice"},
        {"square.svg box\nsquare.svg ball\n", "line 2: square.svg is listed twice"},
        {"small.svg mouse\n", "small.svg is 40x40 pixels, the children's pictures are 56x56"},
        {"missing.svg mouse\n", "missing.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        list(c.list);
        const std::string fault = buildFault();
        EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
    }
}

TEST_F(ChildPictureSources, CheckNamesADamagedFileAndPassesAMissingOne) {
    std::ofstream(root / "manifest.txt") << "defaultpalette palette.txt\n";
    fs::create_directories(root / "data");
    EXPECT_EQ(checkDataFiles(readManifest(root), root / "data"), std::vector<std::string>{});
    list("square.svg box\n");
    Bytes file = buildChildPicturesFile(manifest);
    file[file.size() - 3] ^= 1;
    std::ofstream(root / "data" / std::string(ChildPicturesFileName), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), long(file.size()));
    EXPECT_EQ(checkDataFiles(readManifest(root), root / "data"),
              std::vector<std::string>{"NUMKIDS.DAT: is damaged (its checksum does not match)"});
}

}  // namespace
}  // namespace numora::assets
