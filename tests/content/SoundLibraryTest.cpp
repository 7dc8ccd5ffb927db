#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "content/SoundLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Time.h"

namespace {
struct Expected {
    const char* name;
    double shortest;  // seconds
    double longest;
    float level = 0.85f;  // the peak it is levelled to
};

// Lengths that keep each sound what the game uses it for: a click is not a phrase, a jingle is not a blip.
// The shot sits far below full scale: a fight fires many a second, and the hits must carry over them.
const Expected clips[] = {
    {"victory", 1.3, 1.7}, {"fail", 1.0, 1.8},         {"newMerge", 0.6, 1.4}, {"prize", 0.4, 1.0},
    {"appear", 0.05, 0.3}, {"fire", 0.08, 0.3, 0.15f}, {"hit", 0.1, 0.4},      {"rocket", 0.5, 1.5},
    {"merge", 0.15, 0.5},  {"hold", 0.01, 0.1},        {"wheel", 0.2, 1.0},
};

double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

float peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

size_t ms(double milliseconds) {
    return static_cast<size_t>(milliseconds * AudioClip::sampleRate / 1000);
}
}  // namespace

TEST(SoundLibrary, NamesAreExactlyTheGamesClips) {
    std::vector<std::string> expected;
    for (const Expected& e : clips) expected.emplace_back(e.name);
    EXPECT_EQ(SoundLibrary::names(), expected);
    EXPECT_EQ(SoundLibrary::make("Victory"), nullptr);
    EXPECT_EQ(SoundLibrary::make(""), nullptr);

    // An audio system given the library finds every clip by its name, of the length make() gives. (Its
    // clips are shared by the whole process and stay unrendered here; see the headless run below.)
    Time time;
    auto audio = AudioSystem::recording(time);
    SoundLibrary::addTo(*audio);
    for (const Expected& e : clips) {
        ASSERT_NE(audio->clip(e.name), nullptr) << e.name;
        EXPECT_EQ(audio->clip(e.name)->frames(), SoundLibrary::make(e.name)->frames()) << e.name;
    }
}

TEST(SoundLibrary, AHeadlessRunHearsItsSoundsWithoutRenderingOne) {
    TestWorld world;
    world.reachLevel();
    world.takeSounds();
    world.press("meleeButtonGold");
    EXPECT_EQ(world.takeSounds(), std::vector<std::string>{"appear"});
    for (const std::string& name : SoundLibrary::names()) {
        ASSERT_NE(world.audio().clip(name), nullptr) << name;
        EXPECT_FALSE(world.audio().clip(name)->rendered()) << name;
    }
}

TEST(SoundLibrary, EveryClipIsAudibleCleanAndOfItsLength) {
    for (const Expected& e : clips) {
        SCOPED_TRACE(e.name);
        auto clip = SoundLibrary::make(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, e.name);
        const std::vector<float>& s = clip->samples();
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.size(), clip->frames()) << "the length known before rendering is the length rendered";
        EXPECT_GE(clip->length(), e.shortest);
        EXPECT_LE(clip->length(), e.longest);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_GT(rms(s), 0.02 * e.level / 0.85f);
        // Levelled with headroom, so that the per-sound volumes mean what they say.
        EXPECT_NEAR(peak(s, 0, s.size()), e.level, 0.05f);
        // Starts and ends at silence: no click when a sound starts or runs out.
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LT(peak(s, s.size() - ms(1), s.size()), 0.01f);
    }
}

TEST(SoundLibrary, OutputIsDeterministicAndClipsDiffer) {
    for (const Expected& e : clips) {
        EXPECT_EQ(SoundLibrary::make(e.name)->samples(), SoundLibrary::make(e.name)->samples()) << e.name;
    }
    EXPECT_NE(SoundLibrary::make("fire")->samples(), SoundLibrary::make("hit")->samples());
}

TEST(SoundLibrary, WheelLoopsWithoutAClickAtTheSeam) {
    auto wheel = SoundLibrary::make("wheel");
    const std::vector<float>& s = wheel->samples();
    // The tail has died out and the head rises from zero, so end-to-start is as smooth as silence.
    EXPECT_LT(peak(s, s.size() - ms(10), s.size()), 0.005f);
    EXPECT_LT(std::abs(s.front() - s.back()), 0.005f);
    EXPECT_LT(std::abs(s[1] - s[0]), 0.05f);
    // Ticks keep their spacing across the seam: the loop holds a whole number of tick periods, each
    // starting at the same offset, so the first tick after the seam comes one period after the last.
    std::vector<size_t> onsets;
    for (size_t i = 1; i < s.size(); ++i) {
        bool quietBefore = peak(s, i > ms(20) ? i - ms(20) : 0, i) < 0.01f;
        if (quietBefore && std::abs(s[i]) >= 0.01f) onsets.push_back(i);
    }
    ASSERT_GE(onsets.size(), 2u);
    size_t period = onsets[1] - onsets[0];
    for (size_t k = 1; k < onsets.size(); ++k)
        EXPECT_NEAR(double(onsets[k] - onsets[k - 1]), double(period), 2.0);
    EXPECT_NEAR(double(s.size() - onsets.back() + onsets.front()), double(period), 2.0);
}
