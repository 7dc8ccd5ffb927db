#pragma once
#include <cstdint>
#include <memory>

class AudioClip;

// Where started sounds go: a device mixer or a recorder. A voice is one playing sound, named by the id
// start() returns (never 0; 0 stands for "nothing started"). Ids of voices that ended stay valid to ask
// about and to stop. Main thread only.
class AudioOutput {
  public:
    using VoiceId = uint64_t;

    virtual ~AudioOutput() = default;

    // volume in [0, 1], pitch > 0 (1 = as synthesized; 2 = an octave up and half as long). A looping voice
    // plays until stopped. Returns 0 when the sound could not be started.
    virtual VoiceId start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Whether starting a voice reads the clip's samples (a device does; a recorder only needs the length).
    virtual bool playsSamples() const { return true; }
};
