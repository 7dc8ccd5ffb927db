#pragma once
#include <string>
#include <vector>

// A named mono sound: float samples in [-1, 1] at sampleRate. Immutable once built; sources and voices share
// it through shared_ptr<const AudioClip>, so a clip outlives every sound still playing it.
struct AudioClip {
    static constexpr int sampleRate = 44100;  // samples per second

    std::string name;
    std::vector<float> samples;

    // Seconds at pitch 1.
    double length() const { return static_cast<double>(samples.size()) / sampleRate; }
};
