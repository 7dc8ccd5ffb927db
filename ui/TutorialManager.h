#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Vec3.h"

class ArmyManager;
class LevelLoop;
class PlayerSettings;

// The pointing hands of the first two levels. On level 1, with the usual army of two first-level ranged
// fighters, hand 1 drags from the first fighter to the second again and again to show a merge; once that
// army is gone (merged, joined by a bought fighter, or the fight started) hand 2 takes over. Hand 3,
// the level-2 purchase hint, is switched on by the controller and hidden by its TutorialCloser.
class TutorialManager : public Component {
  public:
    // Collaborators, handed over by the scene's builder.
    void wire(const LevelLoop* loop, PlayerSettings* data, ArmyManager* army) {
        loop_ = loop;
        data_ = data;
        army_ = army;
    }
    // The three hands, handed over by the scene's builder.
    struct SceneParts {
        GameObject* hand = nullptr;   // hand 1, the merge demonstration
        GameObject* hand2 = nullptr;  // shown once the demonstration has ended
        GameObject* hand3 = nullptr;  // the level-2 purchase hint
    };
    void wire(const SceneParts& parts) { parts_ = parts; }
    const SceneParts& parts() const { return parts_; }
    // The demonstration has ended.
    bool firstCompleted() const { return firstCompleted_; }

    // Called once the first level is shown. Only level 1 has the demonstration.
    void init();
    // Starts the demonstration when its army is there; otherwise hides hand 1.
    void startAnim();
    void stopDemonstration();

    // How long the hand takes from the first fighter to the second, and the pause of one cycle.
    static constexpr float glideSeconds = 1.0f;
    static constexpr float cycleSeconds = 1.1f;

  private:
    // No fight yet, and the player's army is exactly two fighters of the first ranged level.
    bool demonstrationHolds() const;
    Routine demonstration();
    // The world position that puts the hand over the player's fighter at index; nullopt when there is no
    // such fighter.
    std::optional<Vec3> handPositionOver(size_t index) const;

    SceneParts parts_;
    RoutineHandle demonstration_;  // the running demonstration
    bool firstCompleted_ = false;
    const LevelLoop* loop_ = nullptr;
    PlayerSettings* data_ = nullptr;
    ArmyManager* army_ = nullptr;
};
