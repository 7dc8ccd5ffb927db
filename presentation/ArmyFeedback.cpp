/*
 * Turns what the armies and the rocket stock announce into sounds and vibration, and hands each
 * newly made object what its presentation parts draw on. listenTo subscribes small listeners that
 * end in equip, pulse or play. These read the wired pointers when a signal fires, so a sound needs
 * wire to have run by then.
 */
#include "presentation/ArmyFeedback.h"

#include "army/ArmyManager.h"
#include "battle/RocketManager.h"
#include "platform/engine/GameObject.h"
#include "presentation/Debris.h"
#include "presentation/FighterLook.h"
#include "presentation/HitReaction.h"
#include "presentation/MergeLabel.h"
#include "presentation/SmokeTrail.h"
#include "presentation/SoundManager.h"
#include "presentation/Vibrate.h"
#include "presentation/VisualRandom.h"

namespace {
constexpr long pulseMs = 150;
}  // namespace

void ArmyFeedback::listenTo(ArmyManager& army, RocketManager& rockets) {
    // Each call appends, so a second listenTo would add a second set of listeners beside the
    // first.
    auto on = [this](auto& signal, auto listener) { subscriptions_.push_back(signal.subscribe(listener)); };
    // This listener keeps a reference to the army, which must therefore live as long as the
    // subscription.
    on(army.equipped, [this, &army](GameObject& made) { equip(made, army); });
    on(army.pickedUp, [this] {
        pulse();
        play(&SoundManager::playHold);
    });
    on(army.merged, [this](const CatalogueEntry&) { play(&SoundManager::playMerge); });
    on(army.mergeFinished, [this] { pulse(); });
    on(army.newBestLevel, [this](const CatalogueEntry&) { play(&SoundManager::playNewMerge); });
    on(army.fighterRemoved, [this] { pulse(); });
    on(army.rocketLaunched, [this] { play(&SoundManager::playRocket); });
    on(army.rocketSpent, [this] { pulse(); });
    on(army.hitArrived, [this] { pulse(); });
    on(army.damageTaken, [this] { play(&SoundManager::playHit); });
    on(army.shotFired, [this] { play(&SoundManager::playFire); });
    on(rockets.rocketPlaced, [this] { play(&SoundManager::playAppear); });
}

void ArmyFeedback::wire(SoundManager* sounds, PlayerSettings* playerSettings, VisualRandom* visuals) {
    sounds_ = sounds;
    permData_ = playerSettings;
    visuals_ = visuals;
}

// Before the made object's first frame: its parts draw their random looks as they start.
void ArmyFeedback::equip(GameObject& made, ArmyManager& army) const {
    if (auto* label = made.getComponent<MergeLabel>()) label->wire(&army);
    // Without a shared generator the walk is skipped; the label, sought on the made object alone,
    // already has its army.
    if (!visuals_) return;
    // Depth-first over the whole tree, the made object included, as looks may sit at any depth.
    std::vector<GameObject*> stack{&made};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* look = o->getComponent<FighterLook>()) look->useRandom(*visuals_);
        if (auto* reaction = o->getComponent<HitReaction>()) reaction->useRandom(*visuals_);
        if (auto* smoke = o->getComponent<SmokeTrail>()) smoke->useRandom(*visuals_);
        if (auto* debris = o->getComponent<Debris>()) debris->useRandom(*visuals_);
        for (GameObject* child : o->children()) stack.push_back(child);
    }
}

void ArmyFeedback::pulse() const {
    Vibrate(permData_).vibrate(pulseMs);
}

// Taking a member pointer lets one null check cover every sound.
void ArmyFeedback::play(void (SoundManager::*sound)()) const {
    if (sounds_) (sounds_->*sound)();
}
