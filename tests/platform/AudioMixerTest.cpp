#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"

TEST(AudioLive, WithoutADeviceTheGamePlaysSilentlyAndStillRecords) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Log::take();
    std::string error;
    auto audio = AudioSystem::live(&error);
    ASSERT_NE(audio, nullptr);
    testclips::addTo(*audio);
    EXPECT_TRUE(audio->silent());
    EXPECT_FALSE(error.empty());
    auto log = Log::take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "audio: " + error + "; the game plays silently");

    auto voice = audio->play(audio->sharedClip("loop"), 0.15f, 1, true);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->stop(voice);
    EXPECT_FALSE(audio->isPlaying(voice));
    EXPECT_EQ(audio->takeSounds(), std::vector<std::string>{"loop"});
    EXPECT_NE(audio->clip("chime"), nullptr);
    EXPECT_EQ(audio->clip("nope"), nullptr);
}

// SDL's dummy driver mixes like a device without making a sound, so the mixer path runs for real.
TEST(AudioLive, MixerVoicesPlayUntilStoppedAtAnyPitchBeyondTheFirstChannels) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto audio = AudioSystem::live(&error);
    ASSERT_NE(audio, nullptr);
    testclips::addTo(*audio);
    if (audio->silent()) GTEST_SKIP() << "no dummy audio driver in this SDL: " << error;

    std::vector<AudioSystem::VoiceId> loops;
    const float pitches[] = {1.0f, 0.5f, 1.37f, 2.0f, 0.125f, 8.0f};
    for (int i = 0; i < 40; ++i) {  // more than the mixer's first channel count
        loops.push_back(
            audio->play(audio->sharedClip(i % 2 ? "loop" : "whoosh"), 0.3f, pitches[i % 6], true));
    }
    for (auto v : loops) EXPECT_TRUE(audio->isPlaying(v));
    audio->setVolume(loops[0], 0.9f);
    audio->stop(loops[3]);
    EXPECT_FALSE(audio->isPlaying(loops[3]));
    EXPECT_TRUE(audio->isPlaying(loops[4]));
    EXPECT_EQ(audio->takeSounds().size(), 40u);

    // A stopped voice's channel goes to the next sound, and the old id does not take it over.
    auto next = audio->play(audio->sharedClip("chime"), 0.5f, 1, true);
    EXPECT_TRUE(audio->isPlaying(next));
    EXPECT_FALSE(audio->isPlaying(loops[3]));
    EXPECT_FALSE(audio->isPlaying(0));
}
