// The spoken words: fourteen VOC files at their offsets, each at the highest rate its slot allows
// and never below 11,000 Hz, free of offset and rumble, the same bytes from build to build.

#include "AudioVocChecks.h"
#include "audio/AudioAssets.h"
#include "audio/AudioLayout.h"
#include "audio/VocFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace numora::assets;
using namespace numora::assets::testing;

const std::filesystem::path assetsDirectory = NUMORA_ASSETS_DIR;

TEST(AudioWordsTest, FourteenWordsFittedToTheirSlotsBuiltTheSameTwice) {
    const auto words = buildWordsFile(assetsDirectory);
    ASSERT_EQ(words.size(), 94'640u);
    EXPECT_EQ(blockOffset(wordBlockSizes, 11), 69'591u);
    EXPECT_EQ(blockOffset(wordBlockSizes, 13), 86'857u);
    for (size_t i = 0; i < wordBlockSizes.size(); ++i) {
        SCOPED_TRACE("word " + std::to_string(i + 1));
        const VocBlock block = expectVocFile(words, blockOffset(wordBlockSizes, i), wordBlockSizes[i]);
        EXPECT_GE(rateOf(block), 8000.0);
        const double seconds = static_cast<double>(soundingLength(block)) / rateOf(block);
        EXPECT_GT(seconds, 0.2) << "a whole word";
        // The next faster rate would not have held the word, unless it passes the voice's own 16,000 Hz.
        if (vocRateForTimeConstant(block.timeConstant + 1) <= 16'000.0) {
            EXPECT_GT(seconds * vocRateForTimeConstant(block.timeConstant + 1), 0.97 * block.samples.size());
        }
        EXPECT_GE(rateOf(block), 11'000.0) << "high enough for the hiss of f, s and th";
        expectNoLowEnd(block);
    }
    EXPECT_EQ(buildWordsFile(assetsDirectory), words) << "the speech engine and the fitting are deterministic";
}

TEST(AudioWordsTest, TheFittingRateIsTheHighestThatHoldsTheSound) {
    EXPECT_EQ(vocTimeConstantFitting(0.5, 5000), 156);   // exactly 10,000 Hz
    EXPECT_EQ(vocTimeConstantFitting(0.5, 4999), 155);   // just over: the next slower rate
    EXPECT_LE(0.43 * vocRateForTimeConstant(vocTimeConstantFitting(0.43, 4640)), 4640);
}

}  // namespace
