#pragma once
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"

class Time;

// The audio of one run: the clips its owner added, by name; the output they play on; and the names of the
// sounds started since the last take (for a headless run's record of what was heard). Owned by the app, best
// outliving the engine whose sources play on it. Main thread only.
class AudioSystem {
  public:
    using VoiceId = AudioOutput::VoiceId;
    static constexpr size_t maxKeptSounds = 10000;  // older names drop first when nobody takes them

    // The desktop audio device through SDL_mixer. Never fails the game: without a device it writes one log
    // line, sets *error (when given) to the reason and plays silently on the wall clock instead.
    static std::unique_ptr<AudioSystem> live(std::string* error);
    // No device: a sound counts as playing for its length on time's real (virtual in headless runs) clock.
    // time must outlive the system.
    static std::unique_ptr<AudioSystem> recording(const Time& time);

    explicit AudioSystem(std::unique_ptr<AudioOutput> output);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Makes clip findable by its name, replacing an earlier clip of that name. A null clip is ignored. On an
    // output that plays samples, a clip not yet rendered is rendered ahead of its first play (on a worker
    // thread where there are threads); a silent output never renders it.
    void addClip(std::shared_ptr<const AudioClip> clip);
    // A clip added before, by name; nullptr for an unknown name.
    const AudioClip* clip(const std::string& name) const;
    std::shared_ptr<const AudioClip> sharedClip(const std::string& name) const;

    // Starts a voice and records the clip's name. volume is clamped to [0, 1] (not a number: 0); pitch to
    // [1/8, 8] (not a number: 1). Returns 0 when nothing started (no clip, an empty clip, a busy device).
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop);
    void stop(VoiceId voice) { output_->stop(voice); }
    bool isPlaying(VoiceId voice) const { return voice != 0 && output_->isPlaying(voice); }
    void setVolume(VoiceId voice, float volume);

    // The names of the sounds started since the previous take, in start order; taking clears them.
    std::vector<std::string> takeSounds();
    // True when nothing reaches a device (headless, or live without one).
    bool silent() const { return silent_; }
    // Expires when this system is destroyed, so a source outliving it (an app torn down out of order)
    // lets its sounds go instead of touching a dead system.
    std::weak_ptr<const bool> lifeToken() const { return lifeToken_; }

  private:
    void renderAhead(const std::shared_ptr<const AudioClip>& clip);

    std::shared_ptr<const bool> lifeToken_ = std::make_shared<const bool>(true);
    std::unique_ptr<AudioOutput> output_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::deque<std::string> sounds_;
    bool silent_ = false;
    std::vector<std::future<void>> rendering_;  // declared last: waited for first
};
