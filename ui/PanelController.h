#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class AdService;
class GameButtonManager;
class LevelLoop;
class SoundManager;
class Sequence;

// The opening of a result panel, every time it is shown: its controls freed, the no-thanks control growing
// into view only after a delay, the result jingle and the wheel loop, and on the victory panel bursts of
// confetti at intervals until the panel goes. Hiding the panel stops the wheel loop.
class PanelController : public Component {
  public:
    // Collaborators, handed over by the scene's builder: the level loop (the device class), the buttons
    // (the panels' protectors), the ad service, the sounds and the confetti effects' area.
    void wire(const LevelLoop* loop, GameButtonManager* buttons, AdService* ads, SoundManager* sounds,
              GameObject* confettiArea);
    // Which result panel this is and its no-thanks control, handed over by the panel's builder.
    struct SceneParts {
        bool isFail = false;
        GameObject* noThanksButton = nullptr;
    };
    void wire(const SceneParts& parts) { parts_ = parts; }
    static constexpr float noThanksDelay = 1;           // seconds the no-thanks control stays invisible
    static constexpr float noThanksGrowSeconds = 0.3f;  // seconds it takes to grow to full size

    // Confetti: the first burst this long after the opening, then one every burstInterval.
    static constexpr float firstBurst = 0.8f;
    static constexpr float burstInterval = 1.5f;
    // Picks among the confetti effects before a burst is skipped for this time.
    static constexpr int burstTries = 5;

    void stopConfetti();
    void hideNoThanks();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    Routine confettiBursts();
    void burstOnce();
    void growNoThanks();

    SceneParts parts_;
    std::shared_ptr<Sequence> noThanksGrowth_;
    RoutineHandle confettiRoutine_;
    const LevelLoop* loop_ = nullptr;
    GameButtonManager* buttons_ = nullptr;
    AdService* ads_ = nullptr;
    SoundManager* sounds_ = nullptr;
    GameObject* confettiArea_ = nullptr;
};
