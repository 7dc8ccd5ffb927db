#pragma once
// Neutral clips of known lengths for the audio tests: a plain tone each, made with ClipSynth.
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"

namespace testclips {

inline std::shared_ptr<const AudioClip> tone(const std::string& name, double seconds) {
    ClipSynth synth(seconds);
    synth.add(ClipSynth::Note{.duration = seconds, .freq = 440, .decay = 0.5});
    synth.normalize();
    return synth.clip(name);
}

// "chime" 1.5 s, "tone" 1.4 s, "ding" 0.85 s, "whoosh" 0.9 s, "loop" 0.4 s, "blip" 0.32 s, "thud" 0.25 s,
// "tick" 0.15 s, "click" 0.04 s.
inline void addTo(AudioSystem& audio) {
    const std::pair<const char*, double> clips[] = {{"chime", 1.5},  {"tone", 1.4},  {"ding", 0.85},
                                                    {"whoosh", 0.9}, {"loop", 0.4},  {"blip", 0.32},
                                                    {"thud", 0.25},  {"tick", 0.15}, {"click", 0.04}};
    for (const auto& [name, seconds] : clips) audio.addClip(tone(name, seconds));
}

}  // namespace testclips
