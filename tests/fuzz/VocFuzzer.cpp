// Voice clips (VOC) of any bytes decoded and resampled to a mixing rate, then played for up to two
// seconds, repeat loops and all.
#include <array>
#include <vector>

#include "FuzzInput.h"
#include "platform/soundkit/VocDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace numora;
    constexpr std::array<unsigned, 3> OutputRates = {48000, 44100, 22050};
    fuzz::FuzzInput input(data, size);
    const unsigned rate = OutputRates[input.takeByte() % OutputRates.size()];
    auto clip = std::make_shared<const DecodedClip>(decodeVoc(input.rest(), rate));
    VoiceClip voice(clip);
    std::vector<float> mono(4096);
    for (std::size_t played = 0; played < 2 * rate && !voice.finished();) {
        std::size_t frames = voice.play(mono.data(), mono.size());
        if (frames == 0) break;
        played += frames;
    }
    return 0;
}
