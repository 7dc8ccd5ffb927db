#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A named mono sound: float samples in [-1, 1] at sampleRate. Immutable once made; sources and voices share
// it through shared_ptr<const AudioClip>, so a clip outlives every sound still playing it.
//
// A clip may be made from a recipe instead of samples: its length is known at once and its samples are
// rendered the first time they are asked for, once. Whatever only needs to know how long a clip lasts (a
// run without an audio device) never pays for the rendering. Any thread.
class AudioClip {
  public:
    static constexpr int sampleRate = 44100;  // samples per second
    using Render = std::function<std::vector<float>()>;

    AudioClip(std::string name, std::vector<float> samples);
    // render gives exactly frames samples.
    AudioClip(std::string name, size_t frames, Render render);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string name;

    size_t frames() const { return frames_; }
    bool empty() const { return frames_ == 0; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frames_) / sampleRate; }
    // Renders on the first call; a caller that comes while another thread renders waits for it.
    const std::vector<float>& samples() const;
    bool rendered() const { return rendered_; }

  private:
    size_t frames_;
    mutable std::once_flag once_;
    mutable std::vector<float> samples_;
    mutable Render render_;  // dropped once used
    mutable std::atomic<bool> rendered_ = false;
};
