// Songs (CMF) of any bytes through the song check; each song it accepts is played for a few seconds
// by AdPlug's CMF player, as the sound kit plays it. The library is not built with the sanitizers:
// run the corpus under valgrind too to see what the player reads.
#include <vector>

#include "platform/soundkit/CmfSong.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    constexpr unsigned Rate = 8000;
    constexpr unsigned Seconds = 3;
    std::unique_ptr<CmfSong> song = CmfSong::load(std::span<const uint8_t>(data, size), Rate);
    if (!song) return 0;
    std::vector<int16_t> stereo(2 * Rate * Seconds);
    song->render(stereo.data(), Rate * Seconds, true);
    return 0;
}
