/*
 * Synthesizes the game's sound effects in code instead of loading recordings. Each effect has a
 * builder that layers tones and noise bursts in a ClipSynth, then levels the mix. A table pairs
 * the builders with their names; listing, making and registering sounds all read that table.
 * Registration builds the clips once and hands the same shared clips to every audio system it is
 * given.
 */
#include "content/SoundLibrary.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"

namespace {
using Note = ClipSynth::Note;
using Noise = ClipSynth::Noise;
using Timbre = ClipSynth::Timbre;
// Short names for static functions, so recipes can call them without a synth. midi turns a note
// number into a frequency: 69 is A4, 440 Hz, and 12 more doubles it.
constexpr auto midi = &ClipSynth::midi;
constexpr auto sweep = &ClipSynth::sweep;

// The instruments: the overtones of each kind of tone.
const Timbre brass = {{1, 1}, {2, 0.55}, {3, 0.38}, {4, 0.22}, {5, 0.13}, {6, 0.07}};
// Notes refer to these tables by address, so they live at namespace scope and outlast any synth
// that uses them.
const Timbre softTone = {{1, 1}, {2, 0.18}, {3, 0.08}, {5, 0.02}};
const Timbre bell = {{1, 1}, {2.76, 0.45, 1.6}, {5.40, 0.22, 2.4}, {8.93, 0.09, 3.5}};
const Timbre coin = {{1, 1}, {2.0, 0.35, 1.5}, {3.01, 0.22, 2}, {4.17, 0.14, 3}};
const Timbre pew = {{1, 1}, {3, 0.3}, {5, 0.12}, {7, 0.05}};
const Timbre bloop = {{1, 1}, {2, 0.25}, {3, 0.08}};
const Timbre woodTick = {{1, 1}, {1.51, 0.5, 1.3}, {2.73, 0.25, 1.8}};

// Gains count only relative to each other, since the finished mix is normalized at the end.
ClipSynth victory() {
    ClipSynth s(1.5);
    // G4 C5 E5 G5 pick-up, then a held C major chord with a bell sparkle on top.
    const int run[] = {67, 72, 76, 79};
    // Each note lasts 0.16 s but the next starts after 0.11 s, so they overlap by 0.05 s and the
    // run sounds joined.
    for (int i = 0; i < 4; ++i) {
        s.add(Note{.start = i * 0.11,
                   .duration = 0.16,
                   .freq = midi(run[i]),
                   .gain = 0.9,
                   .attack = 0.008,
                   .decay = 0.3,
                   .release = 0.04,
                   .timbre = &brass});
    }
    // Starts at 0.45 s, just before the run's last note ends at 0.49 s, and fills the clip to
    // exactly 1.5 s. Four notes sound together, so each gets 0.27 where a single run note gets
    // 0.9.
    const int chord[] = {72, 76, 79, 84};
    for (int note : chord) {
        s.add(Note{.start = 0.45,
                   .duration = 1.05,
                   .freq = midi(note),
                   .gain = 0.27,
                   .attack = 0.02,
                   .decay = 0.9,
                   .release = 0.3,
                   .vibratoDepth = 0.004,
                   .timbre = &brass});
    }
    // G6, C7 and E7, staggered by 0.07 s so that they glitter instead of adding a second chord.
    // The last ends at 1.41 s, inside the clip.
    const int sparkle[] = {91, 96, 100};
    for (int i = 0; i < 3; ++i) {
        s.add(Note{.start = 0.47 + i * 0.07,
                   .duration = 0.8,
                   .freq = midi(sparkle[i]),
                   .gain = 0.12,
                   .attack = 0.002,
                   .decay = 0.22,
                   .release = 0.1,
                   .timbre = &bell});
    }
    s.normalize();
    return s;
}

ClipSynth fail() {
    ClipSynth s(1.4);
    // G4 Eb4, then a C4 that sags a little: gentle, not mocking.
    s.add(Note{.start = 0.0,
               .duration = 0.34,
               .freq = midi(67),
               .gain = 0.6,
               .attack = 0.03,
               .decay = 0.6,
               .release = 0.08,
               .timbre = &softTone});
    // Enters 0.04 s before the first note has ended, which leaves no hole between them.
    s.add(Note{.start = 0.3,
               .duration = 0.36,
               .freq = midi(63),
               .gain = 0.6,
               .attack = 0.03,
               .decay = 0.6,
               .release = 0.08,
               .timbre = &softTone});
    // Falling to 0.97 of its pitch is about half a semitone, roughly 262 Hz down to 254 Hz.
    s.add(Note{.start = 0.62,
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
    // The same note an octave lower for body. It uses the same 0.97 factor, start and duration, so
    // the two sag together and stay an octave apart.
    s.add(Note{.start = 0.62,
               .duration = 0.78,
               .freq = midi(48),
               .freqEnd = midi(48) * 0.97,
               .gain = 0.25,
               .attack = 0.05,
               .decay = 0.5,
               .release = 0.3,
               .timbre = &ClipSynth::pureTone});
    s.normalize();
    return s;
}

ClipSynth newMerge() {
    ClipSynth s(1.1);
    const int arp[] = {84, 88, 91, 96, 100, 103};  // C major up two octaves
    // A new note every 0.065 s, each ringing for 0.65 s, so the notes pile up into a chord. The
    // last starts at 0.325 s and ends at 0.975 s, within the 1.1 s clip.
    for (int i = 0; i < 6; ++i) {
        s.add(Note{.start = i * 0.065,
                   .duration = 0.65,
                   .freq = midi(arp[i]),
                   .gain = 0.4,
                   .attack = 0.002,
                   .decay = 0.2,
                   .release = 0.1,
                   .timbre = &bell});
    }
    // A soft shimmer underneath binds the notes into one gesture.
    s.add(Note{.start = 0.0,
               .duration = 1.1,
               .freq = midi(72),
               .gain = 0.15,
               .attack = 0.15,
               .decay = 0.5,
               .release = 0.3,
               .vibratoDepth = 0.003,
               .timbre = &softTone});
    s.normalize();
    return s;
}

ClipSynth prize() {
    ClipSynth s(0.85);
    // Three coins, each a quick B5-E6 "ka-ching", a hair apart in pitch like real coins.
    const double detune[] = {1.0, 1.012, 0.993};
    for (int i = 0; i < 3; ++i) {
        // Coins start at 0, 0.15 and 0.3 s. The last one's long note ends at 0.3 + 0.06 + 0.4 =
        // 0.76 s, which the clip's 0.85 s must cover.
        double t = i * 0.15;
        s.add(Note{.start = t,
                   .duration = 0.07,
                   .freq = midi(83) * detune[i],
                   .gain = 0.35,
                   .attack = 0.002,
                   .decay = 0.05,
                   .release = 0.02,
                   .timbre = &coin});
        // Begins 0.01 s before the short note ends and is louder, so the ear takes the pair as one
        // coin. Both notes share the same detune factor, which keeps the interval between them the
        // same for each coin.
        s.add(Note{.start = t + 0.06,
                   .duration = 0.4,
                   .freq = midi(88) * detune[i],
                   .gain = 0.45,
                   .attack = 0.002,
                   .decay = 0.13,
                   .release = 0.08,
                   .timbre = &coin});
    }
    s.normalize();
    return s;
}

ClipSynth appear() {
    ClipSynth s(0.15);
    // The pitch climbs from 380 to 1100 Hz in the first 0.07 s, less than half the clip; the quick
    // rise makes the pop.
    s.add(Note{.duration = 0.15,
               .freq = 380,
               .freqEnd = 1100,
               .glide = 0.07,
               .attack = 0.002,
               .decay = 0.035,
               .release = 0.02,
               .timbre = &bloop});
    // A 0.02 s burst gives the pop a crisp start. The fixed seed keeps the noise the same each
    // time the clip is built.
    s.add(Noise{.duration = 0.02,
                .gain = 0.3,
                .attack = 0.0005,
                .decay = 0.005,
                .release = 0.005,
                .cutoffAt = [](double) { return 6000.0; },
                .seed = 11});
    s.normalize();
    return s;
}

// A fight fires several times a second: the shot is a light "pew" that stays under the hits.
ClipSynth fire() {
    ClipSynth s(0.2);
    // The fast drop from 1600 to 260 Hz is the "pew"; the noise below adds a click at its start.
    s.add(Note{.duration = 0.2,
               .freq = 1600,
               .freqEnd = 260,
               .glide = 0.18,
               .attack = 0.001,
               .decay = 0.07,
               .release = 0.03,
               .timbre = &pew});
    s.add(Noise{.duration = 0.03,
                .gain = 0.5,
                .attack = 0.0005,
                .decay = 0.008,
                .release = 0.01,
                .cutoffAt = [](double) { return 5000.0; },
                .seed = 23});
    s.normalize();
    // Must follow normalize, which would otherwise undo it. This sets the shot well below the
    // other effects.
    s.gain(0.18);
    return s;
}

// A blow that lands: a crack on top of a short punch and a falling thud, squeezed dense so that it carries
// at the quiet volume hits play at.
ClipSynth hit() {
    ClipSynth s(0.25);
    // The thud: its low tone falls for 0.12 s and lasts the whole clip, under the shorter punch
    // and crack.
    s.add(Note{.duration = 0.25,
               .freq = 340,
               .freqEnd = 70,
               .glide = 0.12,
               .attack = 0.001,
               .decay = 0.09,
               .release = 0.05,
               .timbre = &bloop});
    s.add(Note{.duration = 0.12,
               .freq = 760,
               .freqEnd = 300,
               .glide = 0.08,
               .gain = 0.5,
               .attack = 0.001,
               .decay = 0.04,
               .release = 0.03,
               .timbre = &bloop});
    // The cutoff slides from 4500 down to 600 over 0.07 s, so the crack opens bright and dulls
    // into the thud.
    s.add(Noise{.duration = 0.1,
                .gain = 1.1,
                .attack = 0.0005,
                .decay = 0.035,
                .release = 0.02,
                .cutoffAt = sweep(4500, 600, 0.07),
                .seed = 37});
    s.normalize();
    // Saturation acts according to level, so the mix is normalized first to make the drive of 4
    // act the same however the gains above are tuned. The second normalize restores the peak level
    // afterwards.
    s.saturate(4.0);
    s.normalize();
    return s;
}

ClipSynth rocket() {
    ClipSynth s(0.9);
    // Air rushing past: the brightness rises as it closes in and falls as it passes.
    auto passBy = [](double t) {
        // The cutoff moves by equal ratios, not equal steps: 350 at the start, about 1107 at 0.225
        // s, 3500 at 0.45 s and 700 at 0.9 s. Both halves give 3500 at the closest point, so there
        // is no jump. The 0.9 here must match the clip's length.
        constexpr double closest = 0.45;
        return t < closest ? 350 * std::pow(3500.0 / 350, t / closest)
                           : 3500 * std::pow(700.0 / 3500, (t - closest) / (0.9 - closest));
    };
    // The huge decay time keeps the level practically flat, leaving the swell and fade to the long
    // attack and release.
    s.add(
        Noise{.duration = 0.9, .attack = 0.35, .decay = 1e9, .release = 0.4, .cutoffAt = passBy, .seed = 41});
    // A steady low rumble under the rush. It has its own seed so that it does not repeat the first
    // layer's noise.
    s.add(Noise{.duration = 0.9,
                .gain = 0.6,
                .attack = 0.3,
                .decay = 1e9,
                .release = 0.45,
                .cutoffAt = [](double) { return 180.0; },
                .seed = 43});
    s.add(Note{.duration = 0.9, .freq = 70, .freqEnd = 55, .gain = 0.08, .attack = 0.3, .release = 0.4});
    // Pressed dense: it plays at the hits' quiet volume and must still rise over the first shots.
    s.normalize();
    // Normalized before and after for the same reason as in hit, here with a slightly lighter
    // drive.
    s.saturate(3.5);
    s.normalize();
    return s;
}

ClipSynth merge() {
    ClipSynth s(0.32);
    // Pitch triples from 260 to 780 Hz, and the quick, deep vibrato makes the rise wobble.
    s.add(Note{.duration = 0.32,
               .freq = 260,
               .freqEnd = 780,
               .glide = 0.2,
               .attack = 0.004,
               .decay = 0.12,
               .release = 0.06,
               .vibratoDepth = 0.03,
               .vibratoRate = 18,
               .timbre = &bloop});
    // A quiet layer an octave up that also triples its pitch. It joins 0.05 s late and ends at 0.3
    // s, before the clip does.
    s.add(Note{.start = 0.05,
               .duration = 0.25,
               .freq = 520,
               .freqEnd = 1560,
               .glide = 0.18,
               .gain = 0.25,
               .attack = 0.004,
               .decay = 0.08,
               .release = 0.05,
               .timbre = &ClipSynth::pureTone});
    s.normalize();
    return s;
}

ClipSynth hold() {
    ClipSynth s(0.04);
    // With a decay of 0.006 s the tone is heard as a dry tick, not as a pitch; the noise burst
    // sharpens its first moment.
    s.add(Note{.duration = 0.04,
               .freq = 2300,
               .attack = 0.0005,
               .decay = 0.006,
               .release = 0.01,
               .timbre = &woodTick});
    s.add(Noise{.duration = 0.015,
                .gain = 0.3,
                .attack = 0.0003,
                .decay = 0.003,
                .release = 0.005,
                .cutoffAt = [](double) { return 8000.0; },
                .seed = 53});
    s.normalize();
    return s;
}

// Four evenly spaced ticks, each dying out well before the next: the loop ends in silence and begins with
// a tick rising from zero, so the seam is continuous and keeps the tick spacing.
ClipSynth wheel() {
    constexpr int ticks = 4;
    constexpr double spacing = 0.1;
    // The length is exactly four spacings, 0.4 s. The longest tick layer lasts 0.05 s, so half of
    // each spacing is silent, including the last one before the loop restarts.
    ClipSynth s(ticks * spacing);
    for (int i = 0; i < ticks; ++i) {
        // The first tick is a little louder, giving the loop a beat every 0.4 s. Both layers are
        // scaled by it, so the tick's tone stays the same.
        double accent = i == 0 ? 1.0 : 0.8;
        s.add(Note{.start = i * spacing,
                   .duration = 0.045,
                   .freq = 1900,
                   .gain = accent,
                   .attack = 0.0007,
                   .decay = 0.008,
                   .release = 0.015,
                   .timbre = &woodTick});
        s.add(Note{.start = i * spacing,
                   .duration = 0.05,
                   .freq = 620,
                   .gain = 0.4 * accent,
                   .attack = 0.001,
                   .decay = 0.012,
                   .release = 0.02,
                   .timbre = &ClipSynth::pureTone});
    }
    s.normalize();
    return s;
}

// A plain function pointer is enough, since builders take no arguments and keep nothing between
// calls.
struct Recipe {
    const char* name;
    ClipSynth (*build)();
};

// A new sound needs only a builder and a row here. Names must be unique, because lookup stops at
// the first match. The row order is also the order of listing and registration.
const Recipe recipes[] = {
    {"victory", victory}, {"fail", fail}, {"newMerge", newMerge}, {"prize", prize},
    {"appear", appear},   {"fire", fire}, {"hit", hit},           {"rocket", rocket},
    {"merge", merge},     {"hold", hold}, {"wheel", wheel},
};
}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<std::string>& SoundLibrary::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Recipe& r : recipes) v.emplace_back(r.name);
        return v;
    }();
    return all;
}

// Synthesizes afresh on every call, so repeated callers should keep the result. The name must
// match exactly, including case; an unknown one gives null.
std::shared_ptr<const AudioClip> SoundLibrary::make(const std::string& name) {
    for (const Recipe& r : recipes) {
        if (name == r.name) return r.build().clip(r.name);
    }
    return nullptr;
}

// The first call pays for synthesizing the whole set; later calls, even with another audio system,
// only register the clips already made. The names come from the same table that make searches, so
// each lookup finds its recipe.
void SoundLibrary::addTo(AudioSystem& audio) {
    static const auto clips = [] {
        std::vector<std::shared_ptr<const AudioClip>> all;
        for (const std::string& name : names()) all.push_back(make(name));
        return all;
    }();
    for (const auto& clip : clips) audio.addClip(clip);
}
