#include "battle/RocketManager.h"

#include <string>

#include "army/CharacterManager.h"
#include "game/Prefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/widgets/Text.h"
#include "services/RemoteDataManager.h"

void RocketManager::init() {
    Prefs prefs = Prefs::of(engine());
    currentRockets = prefs.has(PrefKey::currentRockets)
                         ? prefs.getInt(PrefKey::currentRockets, 0)
                         : RemoteDataManager::getData(engine(), RemoteKey::rocketstartup);
    setText();
}

void RocketManager::setText() {
    if (text) text->setText(std::to_string(currentRockets));
}

void RocketManager::save() {
    Prefs::of(engine()).setInt(PrefKey::currentRockets, currentRockets);
}

void RocketManager::increaseRocket(int32_t val) {
    currentRockets += val;
    save();
    setText();
}

void RocketManager::decreaseRocket() {
    currentRockets -= 1;
    save();
    setText();
}

void RocketManager::buttonAction() {
    if (currentRockets <= 0) return;
    if (!army) return;
    if (!army->generateRocket()) {
        Log::write("RocketManager: no rocket placed: no free cell");
        return;  // the stock stays
    }
    currentRockets -= 1;
    save();
    setText();
    rocketPlaced.emit();
}
