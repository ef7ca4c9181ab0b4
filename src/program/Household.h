#pragma once
// The children of this copy, as a grown-up sets them up: each a first name and a picture to tap.
// Nothing of the game changes while none are set up.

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

struct Household {
    std::vector<Child> children;
    // The file was there but could not be read: the game goes on as if nobody were set up, and the
    // file stays as it is until a grown-up saves the children page.
    bool unreadable = false;
};

}  // namespace numora
