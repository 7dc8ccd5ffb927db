/*
 * Turns each request for a sound into a call of play with a source, a clip, a volume and a choice
 * between one-shot and loop. awake has to run first, since it makes the sources and looks up the
 * clips; before that a request finds no source. play checks the sound setting, sets the source up
 * and catches exceptions, so callers need no handling of their own. The fight sounds pass a rate
 * limit before they get there, and listenTo ties the reward sounds to a payout's signal.
 */
#include "presentation/SoundManager.h"

#include <exception>

#include "economy/Payout.h"
#include "game/PlayerSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace {
constexpr float effectVolume = 0.31f;
constexpr float mergeVolume = 0.41f;
constexpr float holdVolume = 0.11f;
constexpr float fireVolume = 0.61f;
// Used for the rocket sound as well as for hits.
constexpr float hitVolume = 0.1f;
constexpr float musicVolume = 0.61f;
constexpr float wheelVolume = 0.15f;
constexpr double rateLimitSeconds = 0.1;
}  // namespace

void SoundManager::awake() {
    // The limit counts from wake-up, so fight sounds asked for within the first tenth of a second
    // are dropped.
    lastFireTime_ = lastHitTime_ = now();
    musicPlayer_ = makeSource("musicPlayer");
    effectsPlayer_ = makeSource("otherPlayer");
    hitPlayer_ = makeSource("otherPlayer2");
    rocketPlayer_ = makeSource("otherPlayer3");
    wheelPlayer_ = makeSource("wheelPlayer");
    struct Named {
        Clip* clip;
        const char* name;
    };
    for (Named n : {Named{&victory_, "victory"},
                    {&fail_, "fail"},
                    {&newMerge_, "newMerge"},
                    {&prize_, "prize"},
                    {&appear_, "appear"},
                    {&fire_, "fire"},
                    {&hit_, "hit"},
                    {&rocket_, "rocket"},
                    {&merge_, "merge"},
                    {&hold_, "hold"},
                    {&wheel_, "wheel"}})
        *n.clip = clipNamed(n.name);
}

AudioSource* SoundManager::makeSource(const char* name) {
    return scene().createObject(name, &gameObject())->addComponent<AudioSource>();
}

SoundManager::Clip SoundManager::clipNamed(const char* name) const {
    AudioSystem* audio = engine().services().audio;
    // Without an audio system the clip stays null, and play logs that instead of playing.
    return audio ? audio->sharedClip(name) : nullptr;
}

bool SoundManager::soundOn() const {
    // Missing player data counts as sound off.
    return permData_ && permData_->sound() == 1;
}

double SoundManager::now() const {
    return engine().time().realtime();
}

bool SoundManager::pastLimit(double* last) {
    double t = now();
    // A refused call leaves *last as it was, so a steady stream still gets through: with requests
    // 0.06 s apart, every second one passes. If refusals moved *last too, such a stream would stay
    // silent for as long as it lasted.
    if (t - *last <= rateLimitSeconds) return false;
    *last = t;
    return true;
}

void SoundManager::play(AudioSource* player, bool stopFirst, const Clip& audioClip, float pitch, float volume,
                        bool oneshot) {
    // Checked before anything else, so with sound off a missing source or clip is not logged
    // either.
    if (!soundOn()) return;
    if (!player) {
        Log::write("SoundManager: no audio source");
        return;
    }
    try {
        // With stopFirst the new sound replaces what the source is playing; without it the source
        // is left running and sounds may overlap.
        if (stopFirst && player->isPlaying()) player->stop();
        player->pitch = pitch;
        player->volume = volume;
        player->loop = true;
        // This check comes after the stop, so a request without a clip still cuts off the sound
        // before it when stopFirst is set.
        if (!audioClip) {
            Log::write("SoundManager: no clip");
            return;
        }
        if (oneshot) {
            player->playOneShot(audioClip);
        } else {
            // Only the wheel sound takes this path: it becomes the source's own clip and, with
            // loop set above, goes on until it is stopped.
            player->clip = audioClip;
            player->play();
        }
    } catch (const std::exception& e) {
        Log::write(std::string("SoundManager: ") + e.what());
    }
}

void SoundManager::playAppear() {
    play(effectsPlayer_, false, appear_, 1, effectVolume, true);
}
void SoundManager::playPrize() {
    play(effectsPlayer_, false, prize_, 1, effectVolume, true);
}
void SoundManager::listenTo(Payout& payout) {
    // One subscription is held at a time: a second call overwrites the member that keeps the
    // first.
    rewardPaid_ = payout.rewardPaid.subscribe([this](const Reward& reward) {
        if (paysGold(reward.kind))
            playPrize();
        else
            playAppear();
    });
}
void SoundManager::playMerge() {
    play(effectsPlayer_, false, merge_, 1, mergeVolume, true);
}
void SoundManager::playHold() {
    play(effectsPlayer_, false, hold_, 1, holdVolume, true);
}

// The rate limit comes first: with sound off the timestamps still advance.
void SoundManager::playFire() {
    if (pastLimit(&lastFireTime_)) play(effectsPlayer_, false, fire_, 1, fireVolume, true);
}
void SoundManager::playHit() {
    if (pastLimit(&lastHitTime_)) play(hitPlayer_, true, hit_, 1, hitVolume, true);
}
void SoundManager::playRocket() {
    // Shares its timestamp with playHit, so a rocket sound within a tenth of a second after a hit
    // is dropped, and the other way round, although each has a source of its own.
    if (pastLimit(&lastHitTime_)) play(rocketPlayer_, true, rocket_, 1, hitVolume, true);
}

void SoundManager::playMusicWithControl(const Clip& music) {
    play(musicPlayer_, true, music, 1, musicVolume, true);
}
void SoundManager::playVictory() {
    playMusicWithControl(victory_);
}
void SoundManager::playFail() {
    playMusicWithControl(fail_);
}
void SoundManager::playNewMerge() {
    playMusicWithControl(newMerge_);
}

void SoundManager::playLoop(const Clip& clip) {
    play(wheelPlayer_, true, clip, 1, wheelVolume, false);
}
void SoundManager::playWheel() {
    playLoop(wheel_);
}

// Does not ask for the sound setting, so a loop that is already running can be stopped after the
// player has turned sound off.
void SoundManager::stopWheel() {
    if (!wheelPlayer_) {
        Log::write("SoundManager: no wheel source");
        return;
    }
    try {
        if (wheelPlayer_->isPlaying()) wheelPlayer_->stop();
    } catch (const std::exception& e) {
        Log::write(std::string("SoundManager: ") + e.what());
    }
}
