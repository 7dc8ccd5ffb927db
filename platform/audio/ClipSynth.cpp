#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double rate = AudioClip::sampleRate;
constexpr double twoPi = 2 * std::numbers::pi;
constexpr double peakLevel = 0.85;  // headroom below full scale for the mixer and for resampling overshoot

using Samples = std::vector<float>;
using Note = ClipSynth::Note;
using Noise = ClipSynth::Noise;
using Partial = ClipSynth::Partial;

// A sine by table with linear interpolation: errors near -130 dB, far below hearing, at a fraction of the
// cost of std::sin for the millions of partial samples a clip takes. phase is in cycles.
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

size_t sampleAt(double seconds) {
    return static_cast<size_t>(std::lround(seconds * rate));
}

// Vibrato eases in, as a player would add it to a held note.
double vibrato(const Note& n, double t) {
    if (n.vibratoDepth <= 0) return 1;
    return 1 + n.vibratoDepth * smoothstep(t / 0.25) * std::sin(twoPi * n.vibratoRate * t);
}

// Fades and glides advance by a constant factor per sample: exact exponentials without an exp() or pow()
// per sample, which keeps synthesis fast.
void addNote(Samples& out, const Note& n, const ClipSynth::Timbre& timbre) {
    size_t first = sampleAt(n.start);
    if (first >= out.size()) return;
    size_t count = std::min(sampleAt(n.duration), out.size() - first);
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

void addNoise(Samples& out, const Noise& n) {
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

void level(Samples& out) {
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak <= 0) return;
    float scale = static_cast<float>(peakLevel / peak);
    for (float& v : out) v *= scale;
}

void saturateAll(Samples& out, double drive) {
    double norm = std::tanh(drive);
    for (float& v : out) v = static_cast<float>(std::tanh(drive * v) / norm);
}
}  // namespace

const ClipSynth::Timbre ClipSynth::pureTone = {{1, 1}};

ClipSynth::ClipSynth(double seconds) : frames_(sampleAt(seconds)) {}

void ClipSynth::append(Step step) {
    steps_.push_back(std::move(step));
    rendered_.reset();
}

// Each step keeps copies of what it needs (the note's timbre too): rendering may come much later.
void ClipSynth::add(const Note& note) {
    append([note, timbre = *note.timbre](Samples& out) { addNote(out, note, timbre); });
}

void ClipSynth::add(const Noise& noise) {
    append([noise](Samples& out) { addNoise(out, noise); });
}

void ClipSynth::normalize() {
    append(level);
}

void ClipSynth::saturate(double drive) {
    append([drive](Samples& out) { saturateAll(out, drive); });
}

std::vector<float> ClipSynth::render(size_t frames, const std::vector<Step>& steps) {
    Samples out(frames, 0.0f);
    for (const Step& step : steps) step(out);
    return out;
}

const std::vector<float>& ClipSynth::samples() const {
    if (!rendered_) rendered_ = render(frames_, steps_);
    return *rendered_;
}

void ClipSynth::gain(double factor) {
    append([factor](Samples& out) {
        for (float& v : out) v = static_cast<float>(v * factor);
    });
}

std::shared_ptr<const AudioClip> ClipSynth::clip(std::string name) const {
    return std::make_shared<const AudioClip>(
        std::move(name), frames_, [frames = frames_, steps = steps_] { return render(frames, steps); });
}

double ClipSynth::midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::function<double(double)> ClipSynth::sweep(double a, double b, double time) {
    return [=](double t) { return a * std::pow(b / a, std::min(t / time, 1.0)); };
}
