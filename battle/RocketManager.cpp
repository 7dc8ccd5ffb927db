#include "battle/RocketManager.h"

#include <exception>
#include <string>

#include "army/CharacterManager.h"
#include "game/GlobalManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/widgets/Text.h"
#include "services/RemoteDataManager.h"
#include "ui/SoundManager.h"

namespace {
constexpr const char* stockKey = "currentRockets";
}

void RocketManager::init() {
    PrefStore& store = engine().store();
    currentRockets =
        store.has(stockKey) ? store.getInt(stockKey, 0) : RemoteDataManager::getData("rocketstartup");
    setText();
}

void RocketManager::setText() {
    if (text) text->setText(std::to_string(currentRockets));
}

void RocketManager::save() {
    engine().store().setInt(stockKey, currentRockets);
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
    GlobalManager* gm = GlobalManager::instance.get();
    if (!gm || !gm->charManager) return;
    GameObject* placed = nullptr;
    try {
        placed = gm->charManager->generateRocket();
    } catch (const std::exception& e) {
        Log::write(std::string("RocketManager: no rocket placed: ") + e.what());
    }
    if (!placed) return;  // no free cell: the stock stays
    currentRockets -= 1;
    save();
    setText();
    if (gm->soundManager) gm->soundManager->playAppear();
}
