/*
 * Plays sounds through the engine's AudioSystem and keeps only their voice ids, one for the main
 * clip and a list for the one-shots. Starting a sound goes through reachSystem(), which looks the
 * system up; everything else uses liveSystem() and so does nothing once the system is gone.
 * update() passes volume changes on to the playing voices.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

AudioSource::~AudioSource() {
    stop();
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = liveSystem();
    if (!system) return false;
    if (system->isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [system](const OneShot& s) { return system->isPlaying(s.voice); });
}

void AudioSource::play() {
    if (!clip) return;
    AudioSystem* system = reachSystem();
    if (!system) return;
    // main_ is about to be overwritten, and a looping voice whose id is lost could no longer be
    // stopped.
    system->stop(main_);
    appliedVolume_ = volume;
    main_ = system->play(clip, volume, pitch, loop);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::write("audio: playOneShot without a clip on \"" + gameObject().name() + "\"");
        return;
    }
    AudioSystem* system = reachSystem();
    if (!system) return;
    forgetEnded();
    appliedVolume_ = volume;
    AudioSystem::VoiceId voice = system->play(std::move(oneShot), volume * volumeScale, pitch, false);
    // A voice of 0 means nothing started, so there is nothing to track.
    if (voice != 0) oneShots_.push_back({voice, volumeScale});
}

void AudioSource::stop() {
    // The destructor comes through here too, so this must not reach for the engine, only for a
    // system already known to be alive.
    AudioSystem* system = liveSystem();
    if (system) {
        system->stop(main_);
        for (const OneShot& s : oneShots_) system->stop(s.voice);
    }
    main_ = 0;
    oneShots_.clear();
}

void AudioSource::update() {
    AudioSystem* system = liveSystem();
    if (!system) return;
    forgetEnded();
    if (volume == appliedVolume_) return;
    appliedVolume_ = volume;
    system->setVolume(main_, volume);
    // Each one-shot keeps its own scale: volume 0.5 with a scale of 0.4 sets 0.2.
    for (const OneShot& s : oneShots_) system->setVolume(s.voice, volume * s.volumeScale);
}

void AudioSource::onDisable() {
    stop();
}

// A sound started on an inactive source would have no deactivation left to stop it.
AudioSystem* AudioSource::reachSystem() {
    if (!isActiveAndEnabled()) {
        Log::write("audio: the source on \"" + gameObject().name() + "\" is inactive and can't play");
        return nullptr;
    }
    if (!system_) {
        system_ = &engine().audio();
        systemLife_ = system_->lifeToken();
    }
    return liveSystem();
}

AudioSystem* AudioSource::liveSystem() const {
    // system_ may point to a destroyed system, so use it only through this check. The token also
    // counts as expired before the first play.
    return systemLife_.expired() ? nullptr : system_;
}

void AudioSource::forgetEnded() {
    AudioSystem* system = liveSystem();
    std::erase_if(oneShots_, [system](const OneShot& s) { return !system || !system->isPlaying(s.voice); });
}
