#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

// Builds the game's sounds in code at start-up, so the game ships no audio files. The same name gives the
// same samples on every run and machine (fixed noise seeds, no platform random). Every clip starts and ends
// at silence, peaks below full scale, and "wheel" loops seamlessly. Any thread; building all of them takes
// a few milliseconds.
class ClipSynth {
  public:
    // Every clip the game plays: "victory", "fail", "newMerge", "prize", "appear", "fire", "hit", "rocket",
    // "merge", "hold", "wheel".
    static const std::vector<std::string>& names();
    // A freshly built clip, or nullptr for a name that is not in names().
    static std::shared_ptr<const AudioClip> make(const std::string& name);
};
