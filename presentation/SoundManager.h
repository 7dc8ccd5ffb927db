#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class AudioSource;
class AudioClip;
class PermData;
class Payout;

// Every sound of the game through five sources with fixed roles and a fixed volume per sound. Silent while
// the player's sound setting (PermData::sound) is off, read at every request. The fight sounds are
// rate-limited to one per tenth of a second of real time. Sources and clips the scene leaves unset are made
// at wake-up: the sources as children of this object, the clips looked up by their field name among those
// the scene gave the engine's audio.
class SoundManager : public Component {
  public:
    using Clip = std::shared_ptr<const AudioClip>;

    AudioSource* musicPlayer = nullptr;   // result jingles and the new-level fanfare, one at a time
    AudioSource* otherPlayer = nullptr;   // interface and gameplay effects that may overlap
    AudioSource* otherPlayer2 = nullptr;  // hit sound
    AudioSource* otherPlayer3 = nullptr;  // rocket sound
    AudioSource* wheelPlayer = nullptr;   // the looping reward-wheel sound
    Clip victory, fail, newMerge, prize, appear, fire, hit, rocket, merge, hold, wheel;
    PermData* permData = nullptr;  // the sound setting; handed over by the scene's builder

    // The one routine that touches a source. A failure is logged and the game goes on without the sound.
    void play(AudioSource* player, bool stopFirst, const Clip& audioClip, float pitch, float volume,
              bool oneshot);

    void playAppear();
    void playPrize();
    void playMerge();
    void playHold();
    void playFire();
    void playHit();
    void playRocket();
    void playMusicWithControl(const Clip& music);
    void playVictory();
    void playFail();
    void playNewMerge();
    void playLoop(const Clip& clip);
    void playWheel();
    void stopWheel();
    // From now on every paid reward rings: the prize for gold, the appear sound for fighters.
    void listenTo(Payout& payout);

  protected:
    void awake() override;

  private:
    bool soundOn() const;
    double now() const;
    // True when more than 0.1 s passed since *last; then *last becomes now.
    bool pastLimit(double* last);
    AudioSource* makeSource(const char* name);
    Clip clipNamed(const char* name) const;

    double lastFireTime = 0;
    double lastHitTime = 0;
    Subscription rewardPaid_;
};
