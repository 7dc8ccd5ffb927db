#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace {
constexpr double rate = AudioClip::sampleRate;
constexpr double twoPi = 2 * std::numbers::pi;
constexpr double peakLevel = 0.85;  // headroom below full scale for the mixer and for resampling overshoot

using Samples = std::vector<float>;

// One overtone of a tone: frequency ratio to the fundamental, gain, and how much faster it dies away
// (bright overtones fading first is what makes a struck sound natural).
struct Partial {
    double ratio = 1;
    double gain = 1;
    double decayScale = 1;
};

const std::vector<Partial> pureTone = {{1, 1}};
const std::vector<Partial> brass = {{1, 1}, {2, 0.55}, {3, 0.38}, {4, 0.22}, {5, 0.13}, {6, 0.07}};
const std::vector<Partial> softTone = {{1, 1}, {2, 0.18}, {3, 0.08}, {5, 0.02}};
const std::vector<Partial> bell = {{1, 1}, {2.76, 0.45, 1.6}, {5.40, 0.22, 2.4}, {8.93, 0.09, 3.5}};
const std::vector<Partial> coin = {{1, 1}, {2.0, 0.35, 1.5}, {3.01, 0.22, 2}, {4.17, 0.14, 3}};
const std::vector<Partial> pew = {{1, 1}, {3, 0.3}, {5, 0.12}, {7, 0.05}};
const std::vector<Partial> bloop = {{1, 1}, {2, 0.25}, {3, 0.08}};
const std::vector<Partial> woodTick = {{1, 1}, {1.51, 0.5, 1.3}, {2.73, 0.25, 1.8}};

// A pitched sound placed in a clip. Times in seconds from the clip start; frequencies in Hz. The pitch
// glides exponentially from freq to freqEnd over glide seconds (0: the whole note).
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
    const std::vector<Partial>* timbre = &pureTone;
};

// Filtered noise placed in a clip; cutoffAt gives the low-pass cutoff in Hz over the burst's own time.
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

// A sine by table with linear interpolation: errors near -130 dB, far below hearing, at a fraction of the
// cost of std::sin for the millions of partial samples built at start-up. phase is in cycles.
double sine(double phase) {
    constexpr int size = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(size + 1);
        for (int i = 0; i <= size; ++i) t[i] = std::sin(twoPi * i / size);
        return t;
    }();
    double x = (phase - std::floor(phase)) * size;
    int i = static_cast<int>(x);
    return table[i] + (table[i + 1] - table[i]) * (x - i);
}

double midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// Attack ramp and a release that reaches exactly zero at the end, so no sound clicks. The exponential fade
// in between is applied by the caller.
double edges(double t, double duration, double attack, double release) {
    if (t < 0 || t >= duration) return 0;
    double rise = attack > 0 ? smoothstep(t / attack) : 1;
    double tail = release > 0 ? smoothstep((duration - t) / release) : 1;
    return rise * tail;
}

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
}

size_t sampleAt(double seconds) {
    return static_cast<size_t>(std::lround(seconds * rate));
}

// Vibrato eases in, as a player would add it to a held note.
double vibrato(const Note& n, double t) {
    if (n.vibratoDepth <= 0) return 1;
    return 1 + n.vibratoDepth * smoothstep(t / 0.25) * std::sin(twoPi * n.vibratoRate * t);
}

// Fades and glides advance by a constant factor per sample: exact exponentials without an exp() or pow()
// per sample, which keeps start-up synthesis fast.
void add(Samples& out, const Note& n) {
    size_t first = sampleAt(n.start);
    if (first >= out.size()) return;
    size_t count = std::min(sampleAt(n.duration), out.size() - first);
    const std::vector<Partial>& timbre = *n.timbre;
    std::vector<double> phase(timbre.size(), 0.0), fall(timbre.size(), 1.0), fade(timbre.size());
    for (size_t p = 0; p < timbre.size(); ++p) fade[p] = std::exp(-timbre[p].decayScale / (n.decay * rate));
    double f = n.freq;
    size_t glideSamples = 0;
    double glideStep = 1;
    if (n.freqEnd > 0) {
        glideSamples = std::max<size_t>(1, sampleAt(n.glide > 0 ? n.glide : n.duration));
        glideStep = std::pow(n.freqEnd / n.freq, 1.0 / static_cast<double>(glideSamples));
    }
    for (size_t i = 0; i < count; ++i) {
        double t = i / rate;
        double now = f * vibrato(n, t);
        double value = 0;
        for (size_t p = 0; p < timbre.size(); ++p) {
            double pf = now * timbre[p].ratio;
            // An overtone near or above half the sample rate would fold back as a harsh alias.
            if (pf < rate * 0.45) value += timbre[p].gain * sine(phase[p]) * fall[p];
            phase[p] += pf / rate;
            if (phase[p] >= 1) phase[p] -= 1;
            fall[p] *= fade[p];
        }
        out[first + i] += static_cast<float>(n.gain * value * edges(t, n.duration, n.attack, n.release));
        if (i < glideSamples) f *= glideStep;
    }
}

void add(Samples& out, const Noise& n) {
    constexpr size_t cutoffEvery = 16;  // samples; the cutoff moves far slower than that
    size_t first = sampleAt(n.start);
    if (first >= out.size()) return;
    size_t count = std::min(sampleAt(n.duration), out.size() - first);
    uint32_t state = n.seed ? n.seed : 1;
    double low1 = 0, low2 = 0;  // two one-pole stages: a gentler, rounder roll-off than one
    double k = 0;
    double fall = 1, fade = std::exp(-1 / (n.decay * rate));
    for (size_t i = 0; i < count; ++i) {
        double t = i / rate;
        state ^= state << 13;  // xorshift32: fixed, portable noise
        state ^= state >> 17;
        state ^= state << 5;
        double white = static_cast<double>(state) / 4294967295.0 * 2 - 1;
        if (i % cutoffEvery == 0) k = 1 - std::exp(-twoPi * n.cutoffAt(t) / rate);
        low1 += k * (white - low1);
        low2 += k * (low1 - low2);
        out[first + i] +=
            static_cast<float>(n.gain * low2 * fall * edges(t, n.duration, n.attack, n.release));
        fall *= fade;
    }
}

void normalize(Samples& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak <= 0) return;
    float scale = static_cast<float>(peakLevel / peak);
    for (float& v : s) v *= scale;
}

// Rounds off a hard transient into a fuller, punchier body; keeps the sign and stays below 1.
void saturate(Samples& s, double drive) {
    double norm = std::tanh(drive);
    for (float& v : s) v = static_cast<float>(std::tanh(drive * v) / norm);
}

// Exponential sweep from a to b over the given time, then held.
std::function<double(double)> sweep(double a, double b, double time) {
    return [=](double t) { return a * std::pow(b / a, std::min(t / time, 1.0)); };
}

Samples victory() {
    Samples s = silence(1.5);
    // G4 C5 E5 G5 pick-up, then a held C major chord with a bell sparkle on top.
    const int run[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) {
        add(s, Note{.start = i * 0.11,
                    .duration = 0.16,
                    .freq = midi(run[i]),
                    .gain = 0.9,
                    .attack = 0.008,
                    .decay = 0.3,
                    .release = 0.04,
                    .timbre = &brass});
    }
    const int chord[] = {72, 76, 79, 84};
    for (int note : chord) {
        add(s, Note{.start = 0.45,
                    .duration = 1.05,
                    .freq = midi(note),
                    .gain = 0.27,
                    .attack = 0.02,
                    .decay = 0.9,
                    .release = 0.3,
                    .vibratoDepth = 0.004,
                    .timbre = &brass});
    }
    const int sparkle[] = {91, 96, 100};
    for (int i = 0; i < 3; ++i) {
        add(s, Note{.start = 0.47 + i * 0.07,
                    .duration = 0.8,
                    .freq = midi(sparkle[i]),
                    .gain = 0.12,
                    .attack = 0.002,
                    .decay = 0.22,
                    .release = 0.1,
                    .timbre = &bell});
    }
    normalize(s);
    return s;
}

Samples fail() {
    Samples s = silence(1.4);
    // G4 Eb4, then a C4 that sags a little: gentle, not mocking.
    add(s, Note{.start = 0.0,
                .duration = 0.34,
                .freq = midi(67),
                .gain = 0.6,
                .attack = 0.03,
                .decay = 0.6,
                .release = 0.08,
                .timbre = &softTone});
    add(s, Note{.start = 0.3,
                .duration = 0.36,
                .freq = midi(63),
                .gain = 0.6,
                .attack = 0.03,
                .decay = 0.6,
                .release = 0.08,
                .timbre = &softTone});
    add(s, Note{.start = 0.62,
                .duration = 0.78,
                .freq = midi(60),
                .freqEnd = midi(60) * 0.97,
                .gain = 0.65,
                .attack = 0.03,
                .decay = 0.5,
                .release = 0.3,
                .vibratoDepth = 0.006,
                .vibratoRate = 4.5,
                .timbre = &softTone});
    add(s, Note{.start = 0.62,
                .duration = 0.78,
                .freq = midi(48),
                .freqEnd = midi(48) * 0.97,
                .gain = 0.25,
                .attack = 0.05,
                .decay = 0.5,
                .release = 0.3,
                .timbre = &pureTone});
    normalize(s);
    return s;
}

Samples newMerge() {
    Samples s = silence(1.1);
    const int arp[] = {84, 88, 91, 96, 100, 103};  // C major up two octaves
    for (int i = 0; i < 6; ++i) {
        add(s, Note{.start = i * 0.065,
                    .duration = 0.65,
                    .freq = midi(arp[i]),
                    .gain = 0.4,
                    .attack = 0.002,
                    .decay = 0.2,
                    .release = 0.1,
                    .timbre = &bell});
    }
    // A soft shimmer underneath binds the notes into one gesture.
    add(s, Note{.start = 0.0,
                .duration = 1.1,
                .freq = midi(72),
                .gain = 0.15,
                .attack = 0.15,
                .decay = 0.5,
                .release = 0.3,
                .vibratoDepth = 0.003,
                .timbre = &softTone});
    normalize(s);
    return s;
}

Samples prize() {
    Samples s = silence(0.85);
    // Three coins, each a quick B5-E6 "ka-ching", a hair apart in pitch like real coins.
    const double detune[] = {1.0, 1.012, 0.993};
    for (int i = 0; i < 3; ++i) {
        double t = i * 0.15;
        add(s, Note{.start = t,
                    .duration = 0.07,
                    .freq = midi(83) * detune[i],
                    .gain = 0.35,
                    .attack = 0.002,
                    .decay = 0.05,
                    .release = 0.02,
                    .timbre = &coin});
        add(s, Note{.start = t + 0.06,
                    .duration = 0.4,
                    .freq = midi(88) * detune[i],
                    .gain = 0.45,
                    .attack = 0.002,
                    .decay = 0.13,
                    .release = 0.08,
                    .timbre = &coin});
    }
    normalize(s);
    return s;
}

Samples appear() {
    Samples s = silence(0.15);
    add(s, Note{.duration = 0.15,
                .freq = 380,
                .freqEnd = 1100,
                .glide = 0.07,
                .attack = 0.002,
                .decay = 0.035,
                .release = 0.02,
                .timbre = &bloop});
    add(s, Noise{.duration = 0.02,
                 .gain = 0.3,
                 .attack = 0.0005,
                 .decay = 0.005,
                 .release = 0.005,
                 .cutoffAt = [](double) { return 6000.0; },
                 .seed = 11});
    normalize(s);
    return s;
}

Samples fire() {
    Samples s = silence(0.2);
    add(s, Note{.duration = 0.2,
                .freq = 1600,
                .freqEnd = 260,
                .glide = 0.18,
                .attack = 0.001,
                .decay = 0.07,
                .release = 0.03,
                .timbre = &pew});
    add(s, Noise{.duration = 0.03,
                 .gain = 0.5,
                 .attack = 0.0005,
                 .decay = 0.008,
                 .release = 0.01,
                 .cutoffAt = [](double) { return 5000.0; },
                 .seed = 23});
    normalize(s);
    return s;
}

Samples hit() {
    Samples s = silence(0.25);
    add(s, Note{.duration = 0.25,
                .freq = 170,
                .freqEnd = 48,
                .glide = 0.15,
                .attack = 0.001,
                .decay = 0.08,
                .release = 0.05,
                .timbre = &bloop});
    add(s, Noise{.duration = 0.08,
                 .gain = 0.9,
                 .attack = 0.0005,
                 .decay = 0.025,
                 .release = 0.02,
                 .cutoffAt = sweep(2500, 300, 0.06),
                 .seed = 37});
    normalize(s);
    saturate(s, 2.0);
    normalize(s);
    return s;
}

Samples rocket() {
    Samples s = silence(0.9);
    // Air rushing past: the brightness rises as it closes in and falls as it passes.
    auto passBy = [](double t) {
        constexpr double closest = 0.45;
        return t < closest ? 350 * std::pow(3500.0 / 350, t / closest)
                           : 3500 * std::pow(700.0 / 3500, (t - closest) / (0.9 - closest));
    };
    add(s,
        Noise{.duration = 0.9, .attack = 0.35, .decay = 1e9, .release = 0.4, .cutoffAt = passBy, .seed = 41});
    add(s, Noise{.duration = 0.9,
                 .gain = 0.6,
                 .attack = 0.3,
                 .decay = 1e9,
                 .release = 0.45,
                 .cutoffAt = [](double) { return 180.0; },
                 .seed = 43});
    add(s, Note{.duration = 0.9, .freq = 70, .freqEnd = 55, .gain = 0.08, .attack = 0.3, .release = 0.4});
    normalize(s);
    return s;
}

Samples merge() {
    Samples s = silence(0.32);
    add(s, Note{.duration = 0.32,
                .freq = 260,
                .freqEnd = 780,
                .glide = 0.2,
                .attack = 0.004,
                .decay = 0.12,
                .release = 0.06,
                .vibratoDepth = 0.03,
                .vibratoRate = 18,
                .timbre = &bloop});
    add(s, Note{.start = 0.05,
                .duration = 0.25,
                .freq = 520,
                .freqEnd = 1560,
                .glide = 0.18,
                .gain = 0.25,
                .attack = 0.004,
                .decay = 0.08,
                .release = 0.05,
                .timbre = &pureTone});
    normalize(s);
    return s;
}

Samples hold() {
    Samples s = silence(0.04);
    add(s, Note{.duration = 0.04,
                .freq = 2300,
                .attack = 0.0005,
                .decay = 0.006,
                .release = 0.01,
                .timbre = &woodTick});
    add(s, Noise{.duration = 0.015,
                 .gain = 0.3,
                 .attack = 0.0003,
                 .decay = 0.003,
                 .release = 0.005,
                 .cutoffAt = [](double) { return 8000.0; },
                 .seed = 53});
    normalize(s);
    return s;
}

// Four evenly spaced ticks, each dying out well before the next: the loop ends in silence and begins with
// a tick rising from zero, so the seam is continuous and keeps the tick spacing.
Samples wheel() {
    constexpr int ticks = 4;
    constexpr double spacing = 0.1;
    Samples s = silence(ticks * spacing);
    for (int i = 0; i < ticks; ++i) {
        double accent = i == 0 ? 1.0 : 0.8;
        add(s, Note{.start = i * spacing,
                    .duration = 0.045,
                    .freq = 1900,
                    .gain = accent,
                    .attack = 0.0007,
                    .decay = 0.008,
                    .release = 0.015,
                    .timbre = &woodTick});
        add(s, Note{.start = i * spacing,
                    .duration = 0.05,
                    .freq = 620,
                    .gain = 0.4 * accent,
                    .attack = 0.001,
                    .decay = 0.012,
                    .release = 0.02,
                    .timbre = &pureTone});
    }
    normalize(s);
    return s;
}

struct Recipe {
    const char* name;
    Samples (*build)();
};

const Recipe recipes[] = {
    {"victory", victory}, {"fail", fail}, {"newMerge", newMerge}, {"prize", prize},
    {"appear", appear},   {"fire", fire}, {"hit", hit},           {"rocket", rocket},
    {"merge", merge},     {"hold", hold}, {"wheel", wheel},
};
}  // namespace

const std::vector<std::string>& ClipSynth::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Recipe& r : recipes) v.emplace_back(r.name);
        return v;
    }();
    return all;
}

std::shared_ptr<const AudioClip> ClipSynth::make(const std::string& name) {
    for (const Recipe& r : recipes) {
        if (name == r.name) return std::make_shared<const AudioClip>(AudioClip{r.name, r.build()});
    }
    return nullptr;
}
