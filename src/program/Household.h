#pragma once
// The children of this copy, as a grown-up sets them up: each a first name and a picture to tap.
// Nothing of the game changes while none are set up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace numora {

// A class at most.
inline constexpr std::size_t MostChildren = 40;

struct Child {
    std::string name;     // as the name question gives it: letters and hyphens, the first capital
    uint16_t picture = 0;  // the index of its picture among the children's pictures
};

// The play-time limits a grown-up can choose, in minutes (0: none).
inline constexpr std::array<uint8_t, 7> PlayTimeChoices = {0, 10, 15, 20, 30, 45, 60};
// The steps one-switch scanning can take, in milliseconds (0: no scanning).
inline constexpr std::array<uint32_t, 5> ScanStepChoices = {0, 1000, 1500, 2000, 3000};

// What a grown-up has turned on; everything off leaves the game as it always was.
struct GrownUpControls {
    // Leaving the game, See Me First and the volume keys wait for a grown-up.
    bool gate = false;
    uint8_t playMinutes = 0;
    // Areas 1..5 offered in the menu.
    std::array<bool, 5> areasOffered = {true, true, true, true, true};
    uint32_t scanStepMs = 0;

    bool operator==(const GrownUpControls&) const = default;
};

struct Household {
    std::vector<Child> children;
    GrownUpControls controls;
    // The file was there but could not be read: the game goes on as if nobody were set up, and the
    // file stays as it is until a grown-up saves the children page.
    bool unreadable = false;
};

}  // namespace numora
