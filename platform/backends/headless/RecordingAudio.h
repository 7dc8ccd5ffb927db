#pragma once
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/audio/AudioOutput.h"

// The silent output: nothing reaches a device; a voice counts as playing for its clip's length (divided by
// its pitch) on the given clock, a looping one until stopped. It never asks for samples, so clips made from
// recipes are never rendered for it. Headless runs drive the clock with virtual
// time, so what plays is as deterministic as the rest of the run. Main thread only.
class RecordingAudio : public AudioOutput {
  public:
    // now: seconds on a monotonic clock; called on every start and isPlaying.
    explicit RecordingAudio(std::function<double()> now);

    VoiceId start(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId, float) override {}  // nothing is heard
    bool playsSamples() const override { return false; }

    // Voices still held (playing ones and ended ones not yet swept); for tests of the bookkeeping.
    size_t voiceCount() const { return voices_.size(); }

  private:
    void sweepEnded();

    std::function<double()> now_;
    std::unordered_map<VoiceId, double> voices_;  // when each voice ends, clock seconds; infinity for a loop
    VoiceId nextId_ = 1;
};
