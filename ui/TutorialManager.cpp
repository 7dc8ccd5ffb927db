#include "ui/TutorialManager.h"

#include <exception>
#include <string>

#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "battle/TweenKit.h"
#include "game/PlayerSettings.h"
#include "game/Wiring.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Widget.h"
#include "ui/LevelLoop.h"

namespace {
constexpr int firstRangedId = 1000;
}  // namespace

void TutorialManager::init() {
    if (!data_ || data_->savedLevel() != 1) {
        Log::debug("NOT INITED");
        return;
    }
    setActiveIfWired(parts_.hand, false);
    setActiveIfWired(parts_.hand2, false);
    Log::debug("INITED");
    startAnim();
}

void TutorialManager::startAnim() {
    std::optional<Vec3> first = handPositionOver(0);
    if (!parts_.hand || !demonstrationHolds() || !first) {
        Log::debug("NOTSTARTED");
        setActiveIfWired(parts_.hand, false);
        return;
    }
    Log::debug("STARTED");
    parts_.hand->setActive(true);
    parts_.hand->transform().setPosition(*first);
    demonstration_ = startRoutine(demonstration());
}

void TutorialManager::stopDemonstration() {
    stopRoutine(demonstration_);
}

bool TutorialManager::demonstrationHolds() const {
    if (!loop_ || loop_->fightRunning() || !army_) return false;
    const auto& army = army_->playerFighters();
    if (army.size() != 2) return false;
    for (const Ref<GameObject>& fighter : army) {
        FighterBrain* ai = fighter ? fighter->getComponent<FighterBrain>() : nullptr;
        if (!ai || !ai->record() || ai->record()->id != firstRangedId) return false;
    }
    return true;
}

Routine TutorialManager::demonstration() {
    while (demonstrationHolds()) {
        if (std::optional<Vec3> second = handPositionOver(1))
            TweenKit::goTo(*parts_.hand, glideSeconds, *second);
        co_await Wait(cycleSeconds);
        // The army may have changed during the pause; the next check ends the demonstration then.
        if (std::optional<Vec3> first = handPositionOver(0)) parts_.hand->transform().setPosition(*first);
    }
    firstCompleted_ = true;
    setActiveIfWired(parts_.hand, false);
    setActiveIfWired(parts_.hand2, true);
}

// A hand drawn on the interface stands where the fighter is seen on the screen; one in the world stands on
// the fighter itself.
std::optional<Vec3> TutorialManager::handPositionOver(size_t index) const {
    if (!parts_.hand || !army_ || index >= army_->playerFighters().size()) return std::nullopt;
    GameObject* fighter = army_->playerFighters()[index].get();
    if (!fighter) return std::nullopt;
    Vec3 world = fighter->transform().position();
    Widget* widget = parts_.hand->getComponent<Widget>();
    Canvas* canvas = widget ? widget->canvas() : nullptr;
    if (!canvas) return world;
    Camera* camera = Camera::main(scene());
    if (!camera) return std::nullopt;
    Vec3 screen = camera->worldToScreen(world);
    Vec2 point = canvas->screenToCanvas({screen.x, screen.y});
    // The hand hangs under the canvas (or a holder at its centre), where a local position is a canvas point.
    GameObject* parent = parts_.hand->parent();
    Vec3 local{point.x, point.y, 0};
    return parent ? parent->transform().transformPoint(local) : local;
}
