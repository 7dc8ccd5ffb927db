#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

class AudioSystem;

// The game's sounds, built in code so the game ships no audio files: one recipe per clip on ClipSynth.
// The same name gives the same samples on every run and machine. Every clip starts and ends at silence,
// peaks below full scale, and "wheel" loops seamlessly. Any thread; building all of them takes a few
// milliseconds.
class SoundLibrary {
  public:
    // Every clip the game plays: "victory", "fail", "newMerge", "prize", "appear", "fire", "hit", "rocket",
    // "merge", "hold", "wheel".
    static const std::vector<std::string>& names();
    // A freshly built clip, or nullptr for a name that is not in names().
    static std::shared_ptr<const AudioClip> make(const std::string& name);
    // Hands every clip to audio, by name. The clips are built once per process and shared: they are
    // immutable, and a restarted game or a test world should not pay for the synthesis again.
    static void addTo(AudioSystem& audio);
};
