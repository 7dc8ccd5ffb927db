/*
 * Checks which clips start, on which source and how loudly, and when a request is dropped because
 * of the rate limit or the player's settings. Each test builds its own World, calls the
 * SoundManager directly, steps time in frames or seconds and then collects the clips that were
 * started. Collecting also empties the list, so tests do it once beforehand to discard earlier
 * sounds. Vibration is checked in the same way through the pulses that reach the platform.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/AudioSource.h"
#include "tests/game/BattleTestWorld.h"
#include "ui/Vibrate.h"

using battletest::World;

namespace {

std::vector<std::string> sounds(World& w) {
    return w.audio->takeSounds();
}

}  // namespace

TEST(SoundManagerLimits, FightSoundsStartAtMostOncePerTenthOfASecond) {
    struct Case {
        std::function<void(SoundManager&)> first, second;
        int framesBetween;
        std::vector<std::string> expected;
    };
    auto fire = [](SoundManager& s) { s.playFire(); };
    auto hit = [](SoundManager& s) { s.playHit(); };
    auto rocket = [](SoundManager& s) { s.playRocket(); };
    // At 3 frames apart the second request falls inside the tenth of a second, at 9 it is past it.
    // Hit and rocket share one limit, so a rocket right after a hit is dropped, while fire has its
    // own and a hit may follow it at once.
    for (const Case& c :
         {Case{fire, fire, 3, {"fire"}}, Case{fire, fire, 9, {"fire", "fire"}}, Case{hit, rocket, 3, {"hit"}},
          Case{hit, rocket, 9, {"hit", "rocket"}}, Case{fire, hit, 3, {"fire", "hit"}}}) {
        World w;
        // Lets time run on first, so the opening request is not itself held back by the limit.
        w.seconds(0.5);
        sounds(w);
        c.first(*w.sound);
        w.frames(c.framesBetween);
        c.second(*w.sound);
        EXPECT_EQ(sounds(w), c.expected) << c.framesBetween << " frames apart";
    }
}

TEST(SoundManagerLimits, WithSoundOffNothingPlaysButTheLimitStillCounts) {
    World w;
    w.seconds(0.5);
    sounds(w);
    w.perm->sound = 0;
    w.sound->playFire();
    w.sound->playAppear();
    w.sound->playVictory();
    EXPECT_TRUE(sounds(w).empty());
    w.perm->sound = 1;
    // Only 3 frames after the muted shot, so the limit is still running when sound is back on.
    w.frames(3);
    w.sound->playFire();
    EXPECT_TRUE(sounds(w).empty()) << "the muted request moved the timestamp";

    // A loop already running is not cut by muting; only stopWheel ends it.
    w.sound->playWheel();
    w.perm->sound = 0;
    w.sound->playVictory();
    w.seconds(1);
    EXPECT_TRUE(w.sound->wheelPlayer->isPlaying());
    w.sound->stopWheel();
    EXPECT_FALSE(w.sound->wheelPlayer->isPlaying());
}

TEST(VibrateSetting, HitsPulseOnlyWhileVibrationIsOn) {
    for (int setting : {1, 0}) {
        World w;
        GameObject* victim = w.spawn(w.ranged(0, 100, 0), true, {0, 0});
        w.perm->vibration = setting;
        Character hitter;
        hitter.attack = 1;
        World::ai(victim).getHit(hitter);
        Vibrate::vibrate(5000);
        // Two pulses are due with vibration on, one from the hit and one from the direct call;
        // with it off both are suppressed.
        EXPECT_EQ(w.os.takeHaptics(), setting == 1 ? 2 : 0) << "vibration " << setting;
    }
}

TEST(SoundManagerSources, EachSoundPlaysOnItsSourceAtItsVolume) {
    World w;
    w.seconds(0.5);
    struct Case {
        std::function<void(SoundManager&)> play;
        // A pointer to member, so each row picks the source that is then read from that case's
        // sound manager.
        AudioSource* SoundManager::*source;
        const char* clip;
        float volume;
    };
    for (const Case& c : {Case{&SoundManager::playAppear, &SoundManager::otherPlayer, "appear", 0.31f},
                          Case{&SoundManager::playPrize, &SoundManager::otherPlayer, "prize", 0.31f},
                          Case{&SoundManager::playMerge, &SoundManager::otherPlayer, "merge", 0.41f},
                          Case{&SoundManager::playHold, &SoundManager::otherPlayer, "hold", 0.11f},
                          Case{&SoundManager::playHit, &SoundManager::otherPlayer2, "hit", 0.1f},
                          Case{&SoundManager::playVictory, &SoundManager::musicPlayer, "victory", 0.61f},
                          Case{&SoundManager::playNewMerge, &SoundManager::musicPlayer, "newMerge", 0.61f},
                          Case{&SoundManager::playWheel, &SoundManager::wheelPlayer, "wheel", 0.15f}}) {
        sounds(w);
        c.play(*w.sound);
        AudioSource* source = w.sound->*c.source;
        EXPECT_EQ(sounds(w), std::vector<std::string>{c.clip});
        // Several sounds share a source at different volumes, such as appear at 0.31 and merge at
        // 0.41 on otherPlayer, so each play has to set the volume anew.
        EXPECT_FLOAT_EQ(source->volume, c.volume) << c.clip;
        EXPECT_TRUE(source->isPlaying()) << c.clip;
        w.frames(10);
    }
    // The wheel loops, so it would play on until it is stopped.
    w.sound->stopWheel();
    EXPECT_FALSE(w.sound->wheelPlayer->isPlaying());
}

TEST(SoundManagerSources, ANewJingleCutsThePreviousOne) {
    World w;
    w.sound->playVictory();
    w.frames(2);
    ASSERT_TRUE(w.sound->musicPlayer->isPlaying());
    w.sound->playFail();
    w.frames(2);
    EXPECT_EQ(sounds(w), (std::vector<std::string>{"victory", "fail"}));
    // The source plays one sound: the fail jingle's length from now on, not the victory's.
    double failLength = w.audio->clip("fail")->length();
    // The tenth of a second is a margin past the end of the clip.
    w.seconds(failLength + 0.1);
    EXPECT_FALSE(w.sound->musicPlayer->isPlaying());
}
