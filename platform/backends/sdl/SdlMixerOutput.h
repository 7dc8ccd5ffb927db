#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioOutput.h"

class MixerLibrary;

// The device output through SDL_mixer (loaded when the first output opens, see MixerLibrary): every voice is
// its own chunk on a free mixer channel, converted at start to the device's rate and channel count (with the
// pitch folded into the resampling). Owns the SDL
// audio subsystem and the mixer while it lives; at most one at a time. Main thread only.
class SdlMixerOutput : public AudioOutput {
  public:
    // Opens the default audio device; nullptr, with the reason in *error (when given), when none opens.
    static std::unique_ptr<SdlMixerOutput> open(std::string* error);
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    VoiceId start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;

    int deviceRate() const { return deviceRate_; }

  private:
    struct Voice;
    SdlMixerOutput(const MixerLibrary& mix, int deviceRate, int deviceChannels);
    bool playing(const Voice& voice) const;
    int freeChannel();
    void sweepEnded();

    const MixerLibrary& mix_;
    int deviceRate_;
    int deviceChannels_;
    int mixerChannels_;
    std::unordered_map<VoiceId, std::unique_ptr<Voice>> voices_;
    VoiceId nextId_ = 1;
};
