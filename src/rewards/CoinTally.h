#pragma once
// The coin tally after a visit that earned coins: the coins fall from their piles into the run's
// total, fireworks follow a visit with three quarters of its problems right at the first try, and a
// second screen shows the child's rank as badges and bonus starfish.

#include <array>
#include <cstdint>
#include <string_view>

namespace numora {

struct Program;

// The whole show for a visit that earned coins out of possibilities problems.
void runCoinTally(Program& program, uint8_t coins, uint8_t possibilities);

// Where coin k (1-based) of the visit stands before it falls: piles of seven from x 28, each coin
// 14 pixels above the one before, the piles 14 pixels apart.
struct TallyCoin {
    int16_t x;
    int16_t y;
};
TallyCoin tallyCoinPosition(uint16_t k);

// The fewest coins that earn the fireworks: three quarters of the problems, to the nearest whole
// coin with halves rounded up.
uint16_t fireworksThreshold(uint16_t possibilities);

// The fireworks are painted in palette entries 224..241 and shown only by animating those entries:
// three groups of six, each entry lighting one frame after its neighbour and fading out step by step.
inline constexpr uint8_t FireworksFirstEntry = 224;
inline constexpr int FireworksEntryCount = 18;
inline constexpr int FireworksFrameCount = 16;
inline constexpr int FireworksGroupSize = 6;

using FireworksColour = std::array<uint8_t, 3>;
struct FireworksGroup {
    uint8_t startFrame;  // the frame at which the group's first entry lights
    uint8_t stepCount;
    std::array<FireworksColour, 5> steps;  // the lit colour, then its fading steps
};
inline constexpr std::array<FireworksGroup, 3> FireworksGroups = {{
    {2, 5, {{{63, 32, 32}, {50, 25, 25}, {37, 18, 18}, {24, 12, 12}, {11, 5, 5}}}},
    {5, 4, {{{63, 63, 32}, {48, 48, 24}, {32, 32, 16}, {16, 16, 8}}}},
    {7, 4, {{{63, 32, 63}, {48, 24, 48}, {32, 16, 32}, {16, 8, 16}}}},
}};

using FireworksFrame = std::array<FireworksColour, FireworksEntryCount>;
using FireworksFrames = std::array<FireworksFrame, FireworksFrameCount>;

// Frame f (1-based, stored at f − 1): entry k of a group shows step f − start − k while that step
// exists, and black before and after.
constexpr FireworksFrames buildFireworksFrames() {
    FireworksFrames frames{};
    for (int f = 1; f <= FireworksFrameCount; ++f)
        for (std::size_t g = 0; g < FireworksGroups.size(); ++g)
            for (int k = 0; k < FireworksGroupSize; ++k) {
                int step = f - FireworksGroups[g].startFrame - k;
                if (step >= 0 && step < FireworksGroups[g].stepCount)
                    frames[f - 1][g * FireworksGroupSize + k] = FireworksGroups[g].steps[step];
            }
    return frames;
}
inline constexpr FireworksFrames FireworksFrameTable = buildFireworksFrames();

// One rank for every 25 coins of the run, 1..16; ranks 8 and above share the last title.
inline constexpr uint8_t HighestRank = 16;
inline constexpr uint16_t CoinsPerRank = 25;
inline constexpr std::array<std::string_view, 8> RankTitles = {
    "Sea Shrimp", "Seahorse", "Crab Catcher", "Lobster", "Fish Friend", "Jellyfish", "Shark Chaser", "Sea Captain",
};
uint8_t coinRank(uint16_t coinsEarnedTotal);
std::string_view rankTitle(uint8_t rank);

// Eight badges, one for each of the first eight ranks, in two rows of four.
inline constexpr int BadgeCount = 8;
struct RankScreenPlace {
    int16_t x;
    int16_t y;
};
RankScreenPlace badgePosition(int badge);
// A bonus starfish for each rank above the eighth: one for each further 25 coins from 200 on.
inline constexpr std::array<RankScreenPlace, 8> StarfishPositions = {{
    {244, 54}, {244, 73}, {244, 93}, {244, 110}, {265, 54}, {265, 73}, {265, 93}, {265, 110}
}};

}  // namespace numora
