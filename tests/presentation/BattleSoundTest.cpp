/*
 * Checks when a sound or a vibration pulse is let through, which audio source carries each sound
 * and at what volume. Requests go to the `SoundManager` of a simulated `Battlefield`, and the
 * outcome is read back from the recorded sound names, the source's state or the haptics count.
 * Reading the sounds also empties the record, so the tests clear it before the request they want
 * to judge. Game time moves only through `wait` and `frames`, and the number of frames between two
 * requests decides whether a rate limit applies.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Battlefield.h"
#include "battle/FighterBrain.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/os/Os.h"
#include "presentation/SoundManager.h"
#include "presentation/Vibrate.h"

namespace {

// Returns the clips played since the previous call. Calls that drop the result are there to clear
// the record, so that sounds from setting up the battlefield or from an earlier step don't count.
std::vector<std::string> sounds(Battlefield& w) {
    return w.audio().takeSounds();
}

}  // namespace

TEST(SoundManagerLimits, FightSoundsStartAtMostOncePerTenthOfASecond) {
    struct Case {
        std::function<void(SoundManager&)> first, second;
        // 3 frames fall inside the tenth of a second, 9 frames outside it.
        int framesBetween;
        std::vector<std::string> expected;
    };
    auto fire = [](SoundManager& s) { s.playFire(); };
    auto hit = [](SoundManager& s) { s.playHit(); };
    auto rocket = [](SoundManager& s) { s.playRocket(); };
    // The mixed pairs show which sounds share a limit: a rocket 3 frames after a hit is dropped,
    // so those two share one, while a hit 3 frames after a shot still plays, so fire is timed
    // apart.
    for (const Case& c :
         {Case{fire, fire, 3, {"fire"}}, Case{fire, fire, 9, {"fire", "fire"}}, Case{hit, rocket, 3, {"hit"}},
          Case{hit, rocket, 9, {"hit", "rocket"}}, Case{fire, hit, 3, {"fire", "hit"}}}) {
        Battlefield w;
        // Half a second is well beyond the limit, so nothing played at start-up can hold back the
        // first request.
        w.wait(0.5);
        sounds(w);
        c.first(*w.gm().managers().soundManager);
        w.frames(c.framesBetween);
        c.second(*w.gm().managers().soundManager);
        EXPECT_EQ(sounds(w), c.expected) << c.framesBetween << " frames apart";
    }
}

TEST(SoundManagerLimits, WithSoundOffNothingPlaysButTheLimitStillCounts) {
    Battlefield w;
    w.wait(0.5);
    sounds(w);
    w.gm().managers().playerSettings->soundsOff();
    w.gm().managers().soundManager->playFire();
    w.gm().managers().soundManager->playAppear();
    w.gm().managers().soundManager->playVictory();
    EXPECT_TRUE(sounds(w).empty());
    w.gm().managers().playerSettings->soundsOn();
    // Sound is on again and 3 frames are still within the limit, so the silence below can come
    // only from the muted `playFire` having been counted.
    w.frames(3);
    w.gm().managers().soundManager->playFire();
    EXPECT_TRUE(sounds(w).empty()) << "the muted request moved the timestamp";

    // A loop already running is not cut by muting; only stopWheel ends it.
    w.gm().managers().soundManager->playWheel();
    w.gm().managers().playerSettings->soundsOff();
    // This asks for a jingle while muted and with the wheel running: the refused request must
    // leave the loop alone as well.
    w.gm().managers().soundManager->playVictory();
    w.wait(1);
    EXPECT_TRUE(w.gm().managers().soundManager->wheelSource()->isPlaying());
    w.gm().managers().soundManager->stopWheel();
    EXPECT_FALSE(w.gm().managers().soundManager->wheelSource()->isPlaying());
}

TEST(VibrateSetting, HitsPulseOnlyWhileVibrationIsOn) {
    for (int setting : {1, 0}) {
        Battlefield w;
        GameObject* victim = w.spawn(w.ranged(0, 100, 0), true, {0, 0});
        PlayerSettings& data = *w.gm().managers().playerSettings;
        if (setting == 1)
            data.vibrationOn();
        else
            data.vibrationOff();
        CatalogueEntry hitter;
        hitter.attack = 1;
        // The blow and the direct `vibrate` call below are two separate routes to the device. Both
        // must obey the setting, hence 2 pulses with it on and 0 with it off.
        Battlefield::ai(victim).getHit(hitter);
        Vibrate(w.gm().managers().playerSettings).vibrate(5000);
        EXPECT_EQ(w.os().takeHaptics(), setting == 1 ? 2 : 0) << "vibration " << setting;
    }
}

TEST(SoundManagerSources, EachSoundPlaysOnItsSourceAtItsVolume) {
    Battlefield w;
    w.wait(0.5);
    struct Case {
        std::function<void(SoundManager&)> play;
        // A pointer to the getter, so each row can name the source it expects; it is called on the
        // live manager with `->*` below.
        AudioSource* (SoundManager::*source)() const;
        const char* clip;
        float volume;
    };
    // The effects source serves five sounds at four different volumes, so each play has to set the
    // volume anew: merge must raise the 0.31 left by prize to 0.41.
    for (const Case& c : {Case{&SoundManager::playAppear, &SoundManager::effectsSource, "appear", 0.31f},
                          Case{&SoundManager::playPrize, &SoundManager::effectsSource, "prize", 0.31f},
                          Case{&SoundManager::playMerge, &SoundManager::effectsSource, "merge", 0.41f},
                          Case{&SoundManager::playHold, &SoundManager::effectsSource, "hold", 0.11f},
                          Case{&SoundManager::playFire, &SoundManager::effectsSource, "fire", 0.61f},
                          Case{&SoundManager::playHit, &SoundManager::hitSource, "hit", 0.1f},
                          Case{&SoundManager::playRocket, &SoundManager::rocketSource, "rocket", 0.1f},
                          Case{&SoundManager::playVictory, &SoundManager::musicSource, "victory", 0.61f},
                          Case{&SoundManager::playFail, &SoundManager::musicSource, "fail", 0.61f},
                          Case{&SoundManager::playNewMerge, &SoundManager::musicSource, "newMerge", 0.61f},
                          Case{&SoundManager::playWheel, &SoundManager::wheelSource, "wheel", 0.15f}}) {
        sounds(w);
        c.play(*w.gm().managers().soundManager);
        AudioSource* source = (w.gm().managers().soundManager->*c.source)();
        EXPECT_EQ(sounds(w), std::vector<std::string>{c.clip});
        EXPECT_FLOAT_EQ(source->volume, c.volume) << c.clip;
        EXPECT_TRUE(source->isPlaying()) << c.clip;
        // Lets the limit run out between rows. Without this gap the rocket row, which directly
        // follows the hit row, would be dropped.
        w.frames(10);
    }
    w.gm().managers().soundManager->stopWheel();
    EXPECT_FALSE(w.gm().managers().soundManager->wheelSource()->isPlaying());
}

TEST(SoundManagerSources, ANewJingleCutsThePreviousOne) {
    Battlefield w;
    w.gm().managers().soundManager->playVictory();
    w.frames(2);
    ASSERT_TRUE(w.gm().managers().soundManager->musicSource()->isPlaying());
    w.gm().managers().soundManager->playFail();
    w.frames(2);
    // Both names are recorded though the jingles start only 2 frames apart: the limit on fight
    // sounds doesn't hold back a jingle.
    EXPECT_EQ(sounds(w), (std::vector<std::string>{"victory", "fail"}));
    // The source plays one sound: the fail jingle's length from now on, not the victory's.
    double failLength = w.audio().clip("fail")->length();
    w.wait(failLength + 0.1);
    EXPECT_FALSE(w.gm().managers().soundManager->musicSource()->isPlaying());
}
