#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/ClipSynth.h"

namespace {
using Note = ClipSynth::Note;
using Noise = ClipSynth::Noise;

float peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

size_t samplesOf(double seconds) {
    return static_cast<size_t>(std::lround(seconds * AudioClip::sampleRate));
}

ClipSynth toneAndNoise(uint32_t seed) {
    ClipSynth synth(0.3);
    synth.add(Note{.start = 0.05, .duration = 0.2, .freq = 660, .freqEnd = 330, .decay = 0.1});
    synth.add(
        Noise{.duration = 0.1, .gain = 0.5, .cutoffAt = ClipSynth::sweep(4000, 400, 0.1), .seed = seed});
    synth.normalize();
    return synth;
}
}  // namespace

TEST(ClipSynth, ASoundFadesInAndOutAndIsLevelledBelowFullScale) {
    ClipSynth synth(0.5);
    synth.add(Note{.start = 0.1, .duration = 0.3, .freq = 440, .gain = 3});
    const std::vector<float>& s = synth.samples();
    ASSERT_EQ(s.size(), samplesOf(0.5));
    // Silent before the note starts and after it ends; it rises from and falls back to zero.
    EXPECT_EQ(peak(s, 0, samplesOf(0.1)), 0.0f);
    EXPECT_EQ(peak(s, samplesOf(0.4), s.size()), 0.0f);
    EXPECT_LT(std::abs(s[samplesOf(0.1) + 1]), 0.01f);
    EXPECT_LT(peak(s, samplesOf(0.4) - 5, samplesOf(0.4)), 0.01f);

    synth.normalize();
    EXPECT_NEAR(peak(synth.samples(), 0, s.size()), 0.85f, 1e-6);
    synth.saturate(2.0);
    EXPECT_LT(peak(synth.samples(), 0, s.size()), 1.0f);

    ClipSynth silence(0.1);
    silence.normalize();  // nothing to level: stays silent instead of dividing by zero
    EXPECT_EQ(peak(silence.samples(), 0, silence.samples().size()), 0.0f);
}

TEST(ClipSynth, TheSameCallsGiveTheSameSamplesAndSeedsChangeTheNoise) {
    EXPECT_EQ(toneAndNoise(7).samples(), toneAndNoise(7).samples());
    EXPECT_NE(toneAndNoise(7).samples(), toneAndNoise(8).samples());
    auto clip = toneAndNoise(7).clip("sample");
    EXPECT_EQ(clip->name, "sample");
    EXPECT_NEAR(clip->length(), 0.3, 1e-9);
}

TEST(ClipSynth, WhatFallsPastTheEndIsCutOff) {
    ClipSynth synth(0.1);
    synth.add(Note{.start = 0.2, .duration = 0.1});   // starts after the end: adds nothing
    synth.add(Noise{.start = 0.2, .duration = 0.1});  // the same for noise
    EXPECT_EQ(peak(synth.samples(), 0, synth.samples().size()), 0.0f);
    synth.add(Note{.start = 0.05, .duration = 1.0});  // runs past the end: kept up to it
    EXPECT_EQ(synth.samples().size(), samplesOf(0.1));
    EXPECT_GT(peak(synth.samples(), samplesOf(0.05), samplesOf(0.1)), 0.1f);
}

TEST(ClipSynth, PitchAndSweepHelpers) {
    EXPECT_DOUBLE_EQ(ClipSynth::midi(69), 440.0);
    EXPECT_NEAR(ClipSynth::midi(81), 880.0, 1e-9);
    EXPECT_NEAR(ClipSynth::midi(60), 261.6256, 1e-4);
    auto cutoff = ClipSynth::sweep(2000, 500, 0.2);
    EXPECT_DOUBLE_EQ(cutoff(0), 2000);
    EXPECT_NEAR(cutoff(0.1), 1000, 1e-9);  // halfway in time is halfway in octaves
    EXPECT_DOUBLE_EQ(cutoff(0.2), 500);
    EXPECT_DOUBLE_EQ(cutoff(5), 500);  // then held
}
