// The effect clips: fourteen VOC files at their offsets, each sounding, and the recipes' errors.

#include "AssetError.h"
#include "AudioVocChecks.h"
#include "audio/AudioAssets.h"
#include "audio/AudioLayout.h"
#include "audio/ClipRecipe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace numora::assets;
using namespace numora::assets::testing;

// NUMORA_ASSETS_DIR is a compile-time path to the asset tree.
const std::filesystem::path assetsDirectory = NUMORA_ASSETS_DIR;

TEST(AudioClipsTest, FourteenSoundingClipsAtTheirOffsetsBuiltTheSameTwice) {
    const auto clips = buildClipsFile(assetsDirectory);
    ASSERT_EQ(clips.size(), 186'617u);
    // blockOffset sums the sizes before the given index. For example, the first three clips are
    // 3155 + 7192 + 11513 = 21860 bytes.
    EXPECT_EQ(blockOffset(clipBlockSizes, 3), 21'860u);
    EXPECT_EQ(blockOffset(clipBlockSizes, 13), 155'384u);
    for (size_t i = 0; i < clipBlockSizes.size(); ++i) {
        SCOPED_TRACE("clip " + std::to_string(i + 1));
        const VocBlock block = expectVocFile(clips, blockOffset(clipBlockSizes, i), clipBlockSizes[i]);
        EXPECT_GE(rateOf(block), 8000.0);
        EXPECT_LE(rateOf(block), 22'300.0);
        int loudest = 0;
        // Samples are unsigned 8-bit with silence at 128, so loudness is the distance from 128.
        for (uint8_t sample : block.samples) loudest = std::max(loudest, std::abs(sample - 128));
        EXPECT_GT(loudest, 40) << "clearly audible";
        EXPECT_LE(loudest, 127);
        // Starting and ending within 2 of the centre avoids a jump at either end.
        EXPECT_NEAR(block.samples.front(), 128, 2) << "starts without a click";
        EXPECT_NEAR(block.samples.back(), 128, 2) << "ends without a click";
        expectNoLowEnd(block);
    }
    EXPECT_EQ(buildClipsFile(assetsDirectory), clips) << "the build is reproducible";
}

TEST(AudioClipsTest, RecipeTimingAndLevel) {
    const auto clip = renderClipRecipe("fixture", "rate 10000\nlevel 0.5\n"
                                                  "layer sine at 0.1 length 0.2 freq 1000 attack 0 release 0\n", 5000);
    // The VOC time constant for 10000 Hz is 256 - 1000000/10000 = 156.
    EXPECT_EQ(clip.timeConstant, 156);
    ASSERT_EQ(clip.samples.size(), 5000u);
    float peak = 0;
    size_t first = clip.samples.size(), last = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i)
        if (std::abs(clip.samples[i]) > 1e-4f) {
            first = std::min(first, i);
            last = i;
            peak = std::max(peak, std::abs(clip.samples[i]));
        }
    // At 10000 samples a second, a layer at 0.1 s lasting 0.2 s covers samples 1000 to 3000. With
    // no attack or release, its peak is the 0.5 level.
    EXPECT_NEAR(first, 1000u, 2u);
    EXPECT_NEAR(last, 3000u, 2u);
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
}

TEST(AudioClipsTest, RecipeMistakesNameTheClipAndLine) {
    const struct {
        const char* recipe;
        const char* expected;
    } cases[] = {
        {"rate 11025\nlayer sine at 0 length 2\n", "past the clip"},
        {"rate 11025\n\nlayer sine wobble 3\n", "line 3"},
        {"layer buzzer at 0\n", "unknown layer kind"},
        {"volume 3\n", "line 1"},
    };
    for (const auto& c : cases) {
        try {
            // Every mistake must be reported with the clip's name and the kind of fault.
            renderClipRecipe("clip 99", c.recipe, 1000);
            ADD_FAILURE() << c.recipe << " was accepted";
        } catch (const AssetError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("clip 99"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
