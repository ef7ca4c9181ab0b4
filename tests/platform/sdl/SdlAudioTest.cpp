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
    audio.keepUp();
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

// Silence rests the device after QuietBeforeRest (the time is handed in: no waiting); the next sound
// opens it again, and a device that rests is not a lost one.
TEST(SdlAudio, TheDeviceRestsThroughSilenceAndWakesForTheNextSound) {
    SdlAudio audio;
    if (audio.device() == 0) GTEST_SKIP() << "no audio device, not even the dummy one";
    const auto start = SdlAudio::Clock::now();
    audio.keepUp(start);
    audio.keepUp(start + SdlAudio::QuietBeforeRest - std::chrono::milliseconds(1));
    EXPECT_NE(audio.device(), 0u) << "a short silence keeps the device open";
    audio.keepUp(start + SdlAudio::QuietBeforeRest);
    EXPECT_TRUE(audio.resting());
    EXPECT_EQ(audio.device(), 0u);
    EXPECT_FALSE(audio.deviceLost());
    audio.keepUp(start + 10 * SdlAudio::QuietBeforeRest);
    EXPECT_TRUE(audio.resting()) << "silence goes on resting";

    audio.soundKit().speakerOn(440);
    audio.keepUp(start + 10 * SdlAudio::QuietBeforeRest);
    EXPECT_FALSE(audio.resting());
    EXPECT_NE(audio.device(), 0u) << "a sound opens the device again";
    audio.keepUp(start + 20 * SdlAudio::QuietBeforeRest);
    EXPECT_NE(audio.device(), 0u) << "a tone that sounds keeps it open";
}

TEST(SdlAudio, ABrowsersDeviceNeverRests) {
    SdlAudio audio(SdlAudio::BufferFrames, false);
    if (audio.device() == 0) GTEST_SKIP() << "no audio device, not even the dummy one";
    const auto start = SdlAudio::Clock::now();
    audio.keepUp(start);
    audio.keepUp(start + 10 * SdlAudio::QuietBeforeRest);
    EXPECT_NE(audio.device(), 0u);
}

}  // namespace
}  // namespace numora
