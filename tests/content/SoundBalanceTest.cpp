#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/SoundLibrary.h"
#include "platform/audio/AudioClip.h"

namespace {

// How loud a clip sounds at a source volume, in dB: the RMS of its loudest 50 ms, after a first-order
// high-pass at 150 Hz, since the ear hears little of a deep thud's lowest notes.
double loudness(const std::string& name, double volume) {
    auto clip = SoundLibrary::make(name);
    EXPECT_TRUE(clip) << name;
    if (!clip) return -200;
    const double rate = AudioClip::sampleRate;
    const double rc = 1 / (2 * std::numbers::pi * 150), dt = 1 / rate, a = rc / (rc + dt);
    std::vector<double> heard(clip->samples().size());
    double prevIn = 0, prevOut = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        double in = clip->samples()[i];
        prevOut = a * (prevOut + in - prevIn);
        prevIn = in;
        heard[i] = prevOut;
    }
    const size_t window = static_cast<size_t>(0.05 * rate);
    double best = 0, sum = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        sum += heard[i] * heard[i];
        if (i >= window) sum -= heard[i - window] * heard[i - window];
        best = std::max(best, sum / static_cast<double>(std::min(i + 1, window)));
    }
    return 20 * std::log10(std::sqrt(best) * volume + 1e-12);
}

// The source volumes the sound manager plays them at.
constexpr double fireVolume = 0.61, hitVolume = 0.1;

TEST(SoundBalance, AHitIsHeardUnderTheShotsOfAFight) {
    double fire = loudness("fire", fireVolume), hit = loudness("hit", hitVolume);
    EXPECT_GE(hit, fire - 3) << "hit " << hit << " dB, fire " << fire << " dB";
    EXPECT_LE(hit, fire + 6) << "a hit should not drown the shots: hit " << hit << " dB, fire " << fire
                             << " dB";
}

TEST(SoundBalance, TheRocketLaunchIsNotLostUnderTheShots) {
    EXPECT_GE(loudness("rocket", hitVolume), loudness("fire", fireVolume) - 3);
}

}  // namespace
