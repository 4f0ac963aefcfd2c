#include "platform/sdl/SdlAudioService.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "sound/GameSounds.h"

namespace qv {
namespace {

// SDL's dummy audio driver asks for sound at the real rate with no device behind it.
TEST(SdlAudioService, MixesOnTheAudioThreadAndRestsWhileSuspended) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioService audio;
    std::string error;
    ASSERT_TRUE(audio.Open(error)) << error;
    EXPECT_EQ(audio.driver(), "dummy");
    audio.Load(GameSoundBook());
    for (const char* name : {"merge", "coin", "purchase", "levelUp"}) EXPECT_TRUE(audio.Play(name));
    // The music is made over the first frames, then plays.
    for (int frame = 0; frame < 120; ++frame) audio.Advance(1.0 / 60.0);
    SDL_Delay(400);
    EXPECT_GT(audio.mixer().musicPosition(), 0u);
    const std::uint64_t playing = audio.callbacks();
    EXPECT_GE(playing, 4u);  // 46 ms a callback
    EXPECT_EQ(audio.mixer().droppedStarts(), 0u);

    audio.SetSuspended(true);
    SDL_Delay(150);
    const std::uint64_t paused = audio.callbacks();
    SDL_Delay(300);
    EXPECT_EQ(audio.callbacks(), paused);
    EXPECT_FALSE(audio.Play("coin"));
    audio.SetSuspended(false);
    SDL_Delay(300);
    EXPECT_GT(audio.callbacks(), paused);
    EXPECT_EQ(audio.underruns(), 0u);
    EXPECT_EQ(audio.mixer().clippedSamples(), 0u);
}

}  // namespace
}  // namespace qv
