#pragma once
// A screenshot for software centres: a 320x200 capture of the simulator drawn as the window shows it,
// scaled up by whole pixels and then to the 4:3 shape of a monitor of the time (1280x960).

#include <filesystem>

namespace numora::assets {

void writeScreenshot(const std::filesystem::path& capture, const std::filesystem::path& png);

}  // namespace numora::assets
