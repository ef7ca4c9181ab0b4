// Songs (CMF) of any bytes through the song check; each song it accepts is played by AdPlug's CMF
// player as the sound kit plays it: a moment on the emulator, then ten seconds of music (or 20,000
// ticks of a very fast song, rounds and all) on a silent chip, where the player runs alone and fast.
// What the player reads is what can go wrong; the emulator only takes the register writes. The library
// is not built with the sanitizers: run the corpus under valgrind too to see what the player reads.
#include <adplug/silentopl.h>

#include <algorithm>
#include <vector>

#include "platform/soundkit/CmfSong.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    constexpr unsigned Rate = 8000;
    constexpr unsigned EmulatedFrames = Rate / 20;
    constexpr unsigned SilentSeconds = 10;
    constexpr unsigned MostTicks = 20000;
    const std::span<const uint8_t> bytes(data, size);
    std::unique_ptr<CmfSong> emulated = CmfSong::load(bytes, Rate);
    if (!emulated) return 0;
    std::vector<int16_t> stereo(2 * EmulatedFrames);
    emulated->render(stereo.data(), EmulatedFrames, true);

    // A song the check accepted has its whole header, the ticks per second at byte 12 among it.
    const unsigned ticksPerSecond = std::max(1u, unsigned{data[12]} | unsigned{data[13]} << 8);
    const std::size_t silentFrames = std::min<std::size_t>(std::size_t{Rate} * SilentSeconds,
                                                           std::size_t{Rate} * MostTicks / ticksPerSecond + 1);
    std::unique_ptr<CmfSong> silent = CmfSong::load(bytes, Rate, std::make_unique<CSilentopl>());
    std::vector<int16_t> nothing(2 * std::size_t{Rate});
    for (std::size_t played = 0; played < silentFrames; played += Rate)
        silent->render(nothing.data(), std::min<std::size_t>(Rate, silentFrames - played), true);
    return 0;
}
