#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class AudioSource;
class AudioClip;
class PlayerSettings;
class Payout;

// Every sound of the game through five sources with fixed roles and a fixed volume per sound. Silent while
// the player's sound setting (PlayerSettings::sound) is off, read at every request. The fight sounds are
// rate-limited to one per tenth of a second of real time. Sources and clips are made at wake-up: the
// sources as children of this object, the clips looked up by name among those the scene gave the engine's
// audio.
class SoundManager : public Component {
  public:
    // The sound setting, handed over by the scene's builder.
    void wire(const PlayerSettings* data) { permData_ = data; }

    // The five sources, made at wake-up.
    AudioSource* musicSource() const { return musicPlayer_; }      // result jingles and the new-level fanfare
    AudioSource* effectsSource() const { return effectsPlayer_; }  // interface and gameplay effects
    AudioSource* hitSource() const { return hitPlayer_; }
    AudioSource* rocketSource() const { return rocketPlayer_; }
    AudioSource* wheelSource() const { return wheelPlayer_; }  // the looping reward-wheel sound

    void playAppear();
    void playPrize();
    void playMerge();
    void playHold();
    void playFire();
    void playHit();
    void playRocket();
    void playVictory();
    void playFail();
    void playNewMerge();
    void playWheel();
    void stopWheel();
    // From now on every paid reward rings: the prize for gold, the appear sound for fighters.
    void listenTo(Payout& payout);

  protected:
    void awake() override;

  private:
    using Clip = std::shared_ptr<const AudioClip>;

    // The one routine that touches a source. A failure is logged and the game goes on without the sound.
    void play(AudioSource* player, bool stopFirst, const Clip& audioClip, float pitch, float volume,
              bool oneshot);
    void playMusicWithControl(const Clip& music);
    void playLoop(const Clip& clip);
    bool soundOn() const;
    double now() const;
    // True when more than 0.1 s passed since *last; then *last becomes now.
    bool pastLimit(double* last);
    AudioSource* makeSource(const char* name);
    Clip clipNamed(const char* name) const;

    AudioSource* musicPlayer_ = nullptr;    // one at a time
    AudioSource* effectsPlayer_ = nullptr;  // may overlap
    AudioSource* hitPlayer_ = nullptr;
    AudioSource* rocketPlayer_ = nullptr;
    AudioSource* wheelPlayer_ = nullptr;
    Clip victory_, fail_, newMerge_, prize_, appear_, fire_, hit_, rocket_, merge_, hold_, wheel_;
    const PlayerSettings* permData_ = nullptr;
    double lastFireTime_ = 0;
    double lastHitTime_ = 0;
    Subscription rewardPaid_;
};
