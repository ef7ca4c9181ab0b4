#pragma once
// The children's pictures as read at start-up: none when the file is missing or damaged.

#include <cstdint>
#include <string>
#include <vector>

namespace numora {

struct ChildPicture {
    std::string name;
    std::vector<uint8_t> sprite;
};

struct ChildPicturesState {
    std::vector<ChildPicture> pictures;
};

}  // namespace numora
