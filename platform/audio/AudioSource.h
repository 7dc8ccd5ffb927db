#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"

// A sound emitter on a scene object: one main clip (play, looping while loop is set) and any number of
// overlapping one-shots. Plays through the engine's AudioSystem, reached on the first play. Deactivating or
// destroying the object stops its sounds. Main thread only.
class AudioSource : public Component {
  public:
    AudioSource() = default;
    // Also stops the sounds when the scene is dropped without callbacks.
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;  // the main clip
    float volume = 1;                       // 0..1; a change reaches playing sounds at the next update
    float pitch = 1;                        // playback rate; read when a sound starts
    bool loop = false;                      // read by play(); one-shots never loop

    // True while the main clip or any one-shot still sounds.
    bool isPlaying() const;
    // Starts the main clip from its beginning (cutting the main clip if it is playing); one-shots go on.
    // Does nothing without a clip, or on an inactive object or disabled source.
    void play();
    // Plays the clip once at volume * volumeScale, alongside whatever this source already plays.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    // Stops the main clip and every one-shot of this source.
    void stop();

    void update() override;
    void onDisable() override;

  private:
    struct OneShot {
        AudioSystem::VoiceId voice;
        float volumeScale;
    };
    AudioSystem* reachSystem();
    AudioSystem* liveSystem() const;  // nullptr before the first play and once the system is gone
    void forgetEnded();

    AudioSystem* system_ = nullptr;  // the engine's, once this source has played
    std::weak_ptr<const bool> systemLife_;
    AudioSystem::VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    float appliedVolume_ = 1;
};
