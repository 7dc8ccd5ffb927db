/*
 * Keeps the rocket count in step with the stored preference and the counter text: each change
 * saves, then redraws. init() must run first, or a save would replace the stored count with one
 * built up from 0.
 */
#include "battle/RocketManager.h"

#include <string>

#include "army/ArmyManager.h"
#include "game/Prefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/widgets/Text.h"
#include "services/RemoteSettings.h"

void RocketManager::init() {
    Prefs prefs = Prefs::of(engine());
    // Asking has() tells a stored 0 from nothing stored, so using up the rockets doesn't bring the
    // starting amount back.
    currentRockets_ = prefs.has(PrefKey::currentRockets)
                          ? prefs.getInt(PrefKey::currentRockets, 0)
                          : RemoteSettings::getData(engine(), RemoteKey::rocketstartup);
    setText();
}

void RocketManager::setText() {
    if (text_) text_->setText(std::to_string(currentRockets_));
}

void RocketManager::save() {
    Prefs::of(engine()).setInt(PrefKey::currentRockets, currentRockets_);
}

void RocketManager::increaseRocket(int32_t val) {
    currentRockets_ += val;
    save();
    setText();
}

void RocketManager::decreaseRocket() {
    currentRockets_ -= 1;
    save();
    setText();
}

void RocketManager::buttonAction() {
    if (currentRockets_ <= 0) return;
    if (!army_) return;
    // Placing comes before paying, so a failed placement costs nothing.
    if (!army_->generateRocket()) {
        Log::write("RocketManager: no rocket placed: no free cell");
        return;  // the stock stays
    }
    currentRockets_ -= 1;
    save();
    setText();
    rocketPlaced.emit();
}
