#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

// Builds a clip in code: a buffer of silence of a fixed length into which notes (tones made of partials)
// and bursts of filtered noise are mixed, then levelled. The same calls give the same samples on every run
// and machine (fixed noise seeds, no platform random). Sounds fade in and out over their attack and release,
// so nothing clicks. The calls are written down and rendered only when samples are asked for - by samples(),
// or by the clip that clip() makes, the first time its samples are needed. Any thread.
class ClipSynth {
  public:
    // One overtone of a tone: frequency ratio to the fundamental, gain, and how much faster it dies away
    // (bright overtones fading first is what makes a struck sound natural).
    struct Partial {
        double ratio = 1;
        double gain = 1;
        double decayScale = 1;
    };
    using Timbre = std::vector<Partial>;
    // A plain sine.
    static const Timbre pureTone;

    // A pitched sound placed in the clip. Times in seconds from the clip start; frequencies in Hz. The pitch
    // glides exponentially from freq to freqEnd over glide seconds (0: the whole note). timbre must outlive
    // the add() call (it is copied).
    struct Note {
        double start = 0;
        double duration = 0.2;
        double freq = 440;
        double freqEnd = 0;  // 0: no glide
        double glide = 0;
        double gain = 1;
        double attack = 0.005;
        double decay = 1e9;  // time constant of the exponential fade
        double release = 0.02;
        double vibratoDepth = 0;  // fraction of the frequency
        double vibratoRate = 5.5;
        const Timbre* timbre = &pureTone;
    };

    // Filtered noise placed in the clip; cutoffAt gives the low-pass cutoff in Hz over the burst's own time.
    struct Noise {
        double start = 0;
        double duration = 0.1;
        double gain = 1;
        double attack = 0.002;
        double decay = 1e9;
        double release = 0.02;
        std::function<double(double)> cutoffAt = [](double) { return 3000.0; };
        uint32_t seed = 1;
    };

    // Silence of the given length; whatever is added past the end is cut off.
    explicit ClipSynth(double seconds);

    void add(const Note& note);
    void add(const Noise& noise);
    // Scales the whole clip so its peak sits just below full scale, leaving headroom for the mixer and for
    // resampling overshoot. A silent clip stays silent.
    void normalize();
    // Rounds off a hard transient into a fuller, punchier body; keeps the sign and stays below 1.
    void saturate(double drive);
    // Scales the whole clip by factor (at most 1 keeps it below full scale): where a levelled clip sits next
    // to the others, for a sound heard often that should stay in the background.
    void gain(double factor);

    // The samples of everything added so far, rendered now.
    const std::vector<float>& samples() const;
    // The finished clip under a name; it renders when its samples are first needed.
    std::shared_ptr<const AudioClip> clip(std::string name) const;

    // The frequency of a MIDI note number (69: A4, 440 Hz).
    static double midi(int note);
    // A cutoff curve for Noise: exponential sweep from a to b Hz over the given time, then held.
    static std::function<double(double)> sweep(double a, double b, double time);

  private:
    using Step = std::function<void(std::vector<float>&)>;  // one call, applied to the whole buffer
    void append(Step step);
    static std::vector<float> render(size_t frames, const std::vector<Step>& steps);

    size_t frames_;
    std::vector<Step> steps_;
    mutable std::optional<std::vector<float>> rendered_;  // samples() of the steps so far
};
