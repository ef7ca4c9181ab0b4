/*
 * Packs the three kept settings and the thirteen reserved bytes, in that order, into the
 * sixteen-byte record, and unpacks them the same way.
 */
#include "program/Settings.h"

#include <algorithm>

namespace numora {

std::array<uint8_t, 16> Settings::storedBytes() const {
    std::array<uint8_t, 16> bytes{};
    bytes[0] = lockOutChosen;
    bytes[1] = savedMusicVolume;
    bytes[2] = savedVoiceVolume;
    // Reserved fills bytes 3 to 15.
    std::copy(reserved.begin(), reserved.end(), bytes.begin() + 3);
    return bytes;
}

void Settings::setStoredBytes(const std::array<uint8_t, 16>& bytes) {
    lockOutChosen = bytes[0];
    savedMusicVolume = bytes[1];
    savedVoiceVolume = bytes[2];
    std::copy(bytes.begin() + 3, bytes.end(), reserved.begin());
}

}  // namespace numora
