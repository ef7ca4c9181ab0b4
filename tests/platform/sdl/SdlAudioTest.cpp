// The audio device going away and coming back (SDL's dummy audio driver, events pushed as SDL sends
// them): the kit stays the same sound card and the device is opened again.
#include <gtest/gtest.h>

#include "platform/sdl/SdlAudio.h"

namespace numora {
namespace {

SDL_AudioDeviceEvent deviceEvent(Uint32 type, Uint32 which) {
    SDL_AudioDeviceEvent event{};
    event.type = type;
    event.which = which;
    return event;
}

TEST(SdlAudio, ALostDeviceIsOpenedAgainWhenOneComesBack) {
    SdlAudio audio;
    if (audio.device() == 0) GTEST_SKIP() << "no audio device, not even the dummy one";
    SoundKit& kit = audio.soundKit();
    audio.deviceEvent(deviceEvent(SDL_AUDIODEVICEREMOVED, audio.device()));
    EXPECT_TRUE(audio.deviceLost());
    EXPECT_EQ(&audio.soundKit(), &kit) << "the program keeps its sound card";
    EXPECT_EQ(kit.detect(), SoundKit::Card::SoundBlaster);
    kit.setSongRepeat(true);
    audio.keepTime();
    audio.deviceEvent(deviceEvent(SDL_AUDIODEVICEADDED, 0));
    EXPECT_FALSE(audio.deviceLost());
    EXPECT_NE(audio.device(), 0u);
}

TEST(SdlAudio, AnotherDeviceGoingAwayChangesNothing) {
    SdlAudio audio;
    if (audio.device() == 0) GTEST_SKIP() << "no audio device, not even the dummy one";
    audio.deviceEvent(deviceEvent(SDL_AUDIODEVICEREMOVED, audio.device() + 7));
    EXPECT_FALSE(audio.deviceLost());
}

}  // namespace
}  // namespace numora
