#pragma once
// The animated sample of volume 3's blends game, shown by the previews: a picture grows on the
// beach, four monkeys climb up in turn holding letter blends, one of which begins the pictured
// word, and another monkey swings across the top on a vine.

#include <array>
#include <cstdint>
#include <string_view>

namespace numora {

struct Program;

inline constexpr int CarrierCount = 4;
inline constexpr uint8_t RightBlend = 1;
// Blend b (1..5) is BlendLabels[b - 1].
inline constexpr std::array<std::string_view, 5> BlendLabels = {"Cr", "Fl", "Sl", "St", "Str"};
inline constexpr uint8_t CarrierAtTop = 5;  // states 1..4 climb, 0 is not there yet

// The carriers' states at each of the eight steps of the climb: each starts one step after the one
// on its left.
inline constexpr std::array<std::array<uint8_t, CarrierCount>, 8> ClimbSchedule = {{
    {1, 0, 0, 0},
    {2, 1, 0, 0},
    {3, 2, 1, 0},
    {4, 3, 2, 1},
    {5, 4, 3, 2},
    {5, 5, 4, 3},
    {5, 5, 5, 4},
    {5, 5, 5, 5},
}};

// The four carriers' blends: all different, exactly one of them the right blend.
std::array<uint8_t, CarrierCount> chooseCarrierBlends(Program& program);

// Step n (-2..16) of the swing across the top: the frame drawn at (18n, 0), and whether it is
// clipped at the screen's edges (the first and the last frames, which stick out of the screen).
struct SwingStep {
    int16_t x;
    uint16_t frameOffset;
    bool clipped;
};
inline constexpr int FirstSwingStep = -2;
inline constexpr int LastSwingStep = 16;
SwingStep swingStep(int n);

void runVolume3Preview(Program& program);

}  // namespace numora
