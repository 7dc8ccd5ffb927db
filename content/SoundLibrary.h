#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

class AudioSystem;

// The game's sounds, built in code so the game ships no audio files: one recipe per clip on ClipSynth.
// The same name gives the same samples on every run and machine. Every clip starts and ends at silence,
// peaks below full scale, and "wheel" loops seamlessly. Any thread. Making a clip only writes its recipe
// down: its samples are rendered when first needed (a device renders them at once, on a worker thread; a
// headless run, which only records what was heard, never does).
class SoundLibrary {
  public:
    // Every clip the game plays: "victory", "fail", "newMerge", "prize", "appear", "fire", "hit", "rocket",
    // "merge", "hold", "wheel".
    static const std::vector<std::string>& names();
    // A fresh clip, not yet rendered, or nullptr for a name that is not in names().
    static std::shared_ptr<const AudioClip> make(const std::string& name);
    // Hands every clip to audio, by name. The clips are made once per process and shared: they are
    // immutable, and a restarted game or a test world should not pay for a rendering again.
    static void addTo(AudioSystem& audio);
};
