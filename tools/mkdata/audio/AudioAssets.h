#pragma once
// The three sound files, compiled from the sources under assets/audio/: the songs (QIL1M.DAT), the
// digitised effects and voice clips (QIL1V.DAT) and the spoken number words (QIL1W.DAT). Each
// function returns the whole file at exactly its size, every block at its offset, or throws
// AssetError naming the asset that does not fit.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace numora::assets {

std::vector<uint8_t> buildSongsFile(const std::filesystem::path& assetsDirectory);
std::vector<uint8_t> buildClipsFile(const std::filesystem::path& assetsDirectory);
std::vector<uint8_t> buildWordsFile(const std::filesystem::path& assetsDirectory);

}  // namespace numora::assets
