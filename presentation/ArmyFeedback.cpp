#include "presentation/ArmyFeedback.h"

#include "army/CharacterManager.h"
#include "presentation/MergeLabel.h"
#include "battle/RocketManager.h"
#include "presentation/SoundManager.h"
#include "presentation/Vibrate.h"

namespace {
constexpr long pulseMs = 150;
}  // namespace

void ArmyFeedback::listenTo(CharacterManager& army, RocketManager& rockets) {
    auto on = [this](auto& signal, auto listener) { subscriptions_.push_back(signal.subscribe(listener)); };
    on(army.equipped, [&army](GameObject& made) {
        if (auto* label = made.getComponent<MergeLabel>()) label->army = &army;
    });
    on(army.pickedUp, [this] {
        pulse();
        play(&SoundManager::playHold);
    });
    on(army.merged, [this](const Character&) { play(&SoundManager::playMerge); });
    on(army.mergeFinished, [this] { pulse(); });
    on(army.newBestLevel, [this](const Character&) { play(&SoundManager::playNewMerge); });
    on(army.fighterRemoved, [this] { pulse(); });
    on(army.rocketLaunched, [this] { play(&SoundManager::playRocket); });
    on(army.rocketSpent, [this] { pulse(); });
    on(army.hitArrived, [this] { pulse(); });
    on(army.damageTaken, [this] { play(&SoundManager::playHit); });
    on(army.shotFired, [this] { play(&SoundManager::playFire); });
    on(rockets.rocketPlaced, [this] { play(&SoundManager::playAppear); });
}

void ArmyFeedback::pulse() const {
    Vibrate(permData).vibrate(pulseMs);
}

void ArmyFeedback::play(void (SoundManager::*sound)()) const {
    if (sounds) (sounds->*sound)();
}
