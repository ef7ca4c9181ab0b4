#pragma once
// Creative Voice Files (VOC): the header, then blocks of sound data, silence, markers, text, repeat
// loops and the extended formats. 8-bit unsigned mono sound is played, at the rate its block gives,
// resampled to the output rate; sound in other formats is skipped. A damaged file, or a block that
// claims more bytes than the file holds, plays what it has and stops there.

#include <cstdint>
#include <span>

#include "platform/soundkit/VoiceClip.h"

namespace numora {

inline constexpr char VocSignature[] = "Creative Voice File\x1A";

DecodedClip decodeVoc(std::span<const uint8_t> file, unsigned outputRate);

}  // namespace numora
