#pragma once
// A source that cannot become its block: the message names the asset, and what did not fit.

#include <stdexcept>
#include <string>

namespace numora::assets {

struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace numora::assets
