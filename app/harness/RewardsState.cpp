/*
 * Adds the reward wheel and the flying coins to the ordered JSON state. The wheel is looked up
 * afresh on each call through the result panels, and its figures are computed from that component
 * at that moment.
 */
#include "app/harness/RewardsState.h"

#include <cmath>

#include "flow/GameController.h"
#include "flow/SpinManager.h"
#include "presentation/GoldEffector.h"
#include "ui/GameButtonManager.h"

namespace {

SpinManager* visibleWheel(const GameController& gm) {
    const GameButtonManager* buttons = gm.managers().gameButtonManager;
    if (!buttons) return nullptr;
    // The victory panel is asked first; an active panel without a wheel doesn't end the search.
    for (GameObject* panel : {buttons->parts().victoryPanel, buttons->parts().failPanel})
        if (panel && panel->activeInHierarchy())
            if (auto* wheel = panel->getComponentInChildren<SpinManager>()) return wheel;
    return nullptr;
}

nlohmann::ordered_json wheelState(const SpinManager& wheel) {
    // fmod keeps the sign of the angle: 750 gives 30, while -30 stays -30 and is lifted to 330
    // below.
    double angle = wheel.spinner() ? std::fmod(wheel.spinner()->transform().localRotation(), 360.0) : 0.0;
    if (angle < 0) angle += 360;
    return {{"angle", std::round(angle * 1e4) / 1e4},
            {"amount", wheel.hasMarker() ? wheel.amountUnderMarker() : 0},
            {"movable", wheel.turning()}};
}

}  // namespace

void addRewardsStateFields(nlohmann::ordered_json& state, const GameController* gm) {
    SpinManager* wheel = gm ? visibleWheel(*gm) : nullptr;
    state["wheel"] = wheel ? wheelState(*wheel) : nlohmann::ordered_json();
    GoldEffector* coins =
        gm && gm->parts().goldEffect ? gm->parts().goldEffect->getComponent<GoldEffector>() : nullptr;
    state["coins"] = coins ? coins->coinsInFlight() : 0;
}
