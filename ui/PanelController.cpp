#include "ui/PanelController.h"

#include "flow/GlobalManager.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tweens.h"
#include "services/AdmostManager.h"
#include "ui/GameButtonManager.h"
#include "presentation/SoundManager.h"

void PanelController::onEnable() {
    GlobalManager& gm = wired(controller, "game controller");
    if (GameButtonManager* buttons = gm.gameButtonManager) {
        setActiveIfWired(buttons->victoryButtonProtector, false);
        setActiveIfWired(buttons->failButtonProtector, false);
    }
    // A wheel ad closed early on this panel must read as closed without its reward.
    if (gm.admostManager) gm.admostManager->forgetReward();
    if ((gm.isSemiBadTablet || gm.lowriskTable) && gm.admostManager) gm.admostManager->hideBanner();
    growNoThanks();
    stopCR();
    SoundManager* sounds = gm.soundManager;
    if (isFail) {
        if (sounds) sounds->playMusicWithControl(sounds->fail);
    } else {
        if (sounds) sounds->playMusicWithControl(sounds->victory);
        konfetiCR = startRoutine(konfetiRoutine());
    }
    if (sounds) sounds->playLoop(sounds->wheel);
}

void PanelController::onDisable() {
    GlobalManager* gm = controller;
    if (gm && gm->soundManager) gm->soundManager->stopWheel();
}

void PanelController::hideNoThanks() {
    if (noThanksButton) noThanksButton->transform().setLocalScale({0, 0, 0});
}

void PanelController::growNoThanks() {
    GameObject& button = wired(noThanksButton, "noThanksButton");
    hideNoThanks();
    // The growth of an earlier opening must not finish over this one's hold.
    if (noThanksGrowth_) noThanksGrowth_->kill();
    noThanksGrowth_ = Tweens::sequence(scene());
    noThanksGrowth_->appendInterval(waitTime).append(Tweens::scale(button, {1, 1, 1}, appearAnimTime));
    noThanksGrowth_->setLink(button);
}

void PanelController::stopCR() {
    stopRoutine(konfetiCR);
    konfetiCR = {};
}

Routine PanelController::konfetiRoutine() {
    Log::debug("AnimStarted!");
    for (int step = 0;; ++step) {
        co_await Wait(step == 0 ? firstBurst : burstInterval);
        burstOnce();
    }
}

// A burst plays on a confetti effect that is not playing already; when every pick lands on a playing one,
// this burst is skipped.
void PanelController::burstOnce() {
    GlobalManager& gm = wired(controller, "game controller");
    GameObject& area = wired(gm.konfetiArea, "konfetiArea");
    if (area.childCount() == 0) return;
    for (int i = 0; i < burstTries; ++i) {
        GameObject* effect =
            area.child(static_cast<size_t>(engine().random().range(0, static_cast<int>(area.childCount()))));
        if (!effect->activeSelf()) {
            effect->setActive(true);
            return;
        }
    }
}
