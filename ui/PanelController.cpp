/*
 * Plays a result panel's opening each time the panel is enabled: it frees the claim controls,
 * holds back and then grows the no-thanks button, and starts the sounds and, on a victory, the
 * confetti. The loop must be wired before the panel is enabled, while missing buttons, ads or
 * sounds only skip their steps.
 */
#include "ui/PanelController.h"

#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tweens.h"
#include "presentation/SoundManager.h"
#include "services/AdService.h"
#include "ui/GameButtonManager.h"
#include "ui/LevelLoop.h"

void PanelController::wire(const LevelLoop* loop, GameButtonManager* buttons, AdService* ads,
                           SoundManager* sounds, GameObject* confettiArea) {
    loop_ = loop;
    buttons_ = buttons;
    ads_ = ads;
    sounds_ = sounds;
    confettiArea_ = confettiArea;
}

void PanelController::onEnable() {
    const LevelLoop& loop = wired(loop_, "game controller");
    if (GameButtonManager* buttons = buttons_) {
        setActiveIfWired(buttons->parts().victoryButtonProtector, false);
        setActiveIfWired(buttons->parts().failButtonProtector, false);
    }
    // A wheel ad closed early on this panel must read as closed without its reward.
    if (ads_) ads_->forgetReward();
    const DeviceClass device = loop.deviceClass();
    if ((device == DeviceClass::semiBadTablet || device == DeviceClass::lowrisk) && ads_) ads_->hideBanner();
    growNoThanks();
    // Stops the confetti of an earlier opening, so two routines never burst side by side and a
    // fail panel starts with none.
    stopConfetti();
    SoundManager* sounds = sounds_;
    if (parts_.isFail) {
        if (sounds) sounds->playFail();
    } else {
        if (sounds) sounds->playVictory();
        confettiRoutine_ = startRoutine(confettiBursts());
    }
    if (sounds) sounds->playWheel();
}

void PanelController::onDisable() {
    // The wheel's sound starts with the opening and would otherwise outlast the panel.
    if (sounds_) sounds_->stopWheel();
}

void PanelController::hideNoThanks() {
    if (parts_.noThanksButton) parts_.noThanksButton->transform().setLocalScale({0, 0, 0});
}

void PanelController::growNoThanks() {
    GameObject& button = wired(parts_.noThanksButton, "noThanksButton");
    hideNoThanks();
    // The growth of an earlier opening must not finish over this one's hold.
    if (noThanksGrowth_) noThanksGrowth_->kill();
    noThanksGrowth_ = Tweens::sequence(scene());
    noThanksGrowth_->appendInterval(noThanksDelay)
        .append(Tweens::scale(button, {1, 1, 1}, noThanksGrowSeconds));
    noThanksGrowth_->setLink(button);
}

void PanelController::stopConfetti() {
    stopRoutine(confettiRoutine_);
    confettiRoutine_ = {};
}

Routine PanelController::confettiBursts() {
    Log::debug("AnimStarted!");
    // The loop has no end of its own; stopConfetti ends it through the stored handle. The step
    // only sets the first wait apart from the later ones.
    for (int step = 0;; ++step) {
        co_await Wait(step == 0 ? firstBurst : burstInterval);
        burstOnce();
    }
}

// A burst plays on a confetti effect that is not playing already; when every pick lands on a playing one,
// this burst is skipped.
void PanelController::burstOnce() {
    wired(loop_, "game controller");
    GameObject& area = wired(confettiArea_, "konfetiArea");
    // With no effects there is no valid index to draw.
    if (area.childCount() == 0) return;
    // Picks are random and may repeat: with three of four effects playing, each try has one chance
    // in four, so a burst can be skipped though one is free.
    for (int i = 0; i < burstTries; ++i) {
        GameObject* effect =
            area.child(static_cast<size_t>(engine().random().range(0, static_cast<int>(area.childCount()))));
        // Active means playing here, so an effect can be used again only once it has been set
        // inactive.
        if (!effect->activeSelf()) {
            effect->setActive(true);
            return;
        }
    }
}
