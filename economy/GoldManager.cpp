#include "economy/GoldManager.h"

#include <algorithm>
#include <cstdint>

#include "army/ArmyManager.h"
#include "game/NumberText.h"
#include "game/Prefs.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Text.h"
#include "services/RemoteSettings.h"

namespace {

void show(Text* text, int32_t value) {
    if (text) text->setText(NumberText::shortForm(value));
}

// Prices grow with the counters and stop at the ends of the 32-bit range: a wrapped price could turn
// negative, and a purchase would then pay the buyer.
int32_t times(int32_t a, int32_t b) {
    // The product is formed in 64 bits before clamping: 50000 times 50000 gives 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} * b, INT32_MIN, INT32_MAX));
}

// A balance never wraps round: it stops at the ends of the 32-bit range.
int32_t added(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

void GoldManager::init() {
    gold_ =
        Prefs::of(engine()).getInt(PrefKey::gold, RemoteSettings::getData(engine(), RemoteKey::goldstart));
    setCosts();
    setText();
    setButtonTexts();
}

void GoldManager::setCosts() {
    if (!army_) return;
    const int32_t step = RemoteSettings::getData(engine(), RemoteKey::pricestep);
    for (const FighterFamily& f : fighterFamilies) costOf(f.id) = times(army_->stock(f.id).created, step);
}

void GoldManager::setText() {
    show(labels_.counter, gold_);
}

void GoldManager::showOnCounter(int32_t value) {
    show(labels_.counter, value);
}

int32_t GoldManager::balanceBeforePayment() const {
    return paymentFrame_ == engine().time().frameCount() ? balanceBeforePayment_ : gold_;
}

void GoldManager::setButtonTexts() {
    setCosts();
    for (const FighterFamily& f : fighterFamilies) show(labels_.prices[indexOf(f.id)], cost(f.id));
}

void GoldManager::saveGold() {
    Prefs::of(engine()).setInt(PrefKey::gold, gold_);
}

void GoldManager::increaseGold(int32_t val) {
    int64_t frame = engine().time().frameCount();
    if (frame != paymentFrame_) {
        paymentFrame_ = frame;
        balanceBeforePayment_ = gold_;
    }
    gold_ = added(gold_, val);
    saveGold();
    setText();
}

void GoldManager::decreaseGold(int32_t val) {
    gold_ = added(gold_, -static_cast<int64_t>(val));
    saveGold();
    setText();
}

// What one fighter of every family costs together, divided by the divisor in force, or the floor below the
// threshold.
int32_t GoldManager::victoryPayment(const Prices& prices, RemoteConfigService* remote) {
    int64_t sum = 0;
    for (int32_t p : prices) sum += p;
    if (sum < RemoteSettings::getData(remote, RemoteKey::winthreshold))
        return RemoteSettings::getData(remote, RemoteKey::winfloor);
    return static_cast<int32_t>(
        std::min<int64_t>(sum / RemoteSettings::getData(remote, RemoteKey::windivisor), INT32_MAX));
}

// The dearest family's price divided by the divisor in force, or the floor below the threshold.
int32_t GoldManager::defeatPayment(const Prices& prices, RemoteConfigService* remote) {
    int32_t most = *std::max_element(prices.begin(), prices.end());
    if (most < RemoteSettings::getData(remote, RemoteKey::failthreshold))
        return RemoteSettings::getData(remote, RemoteKey::failfloor);
    return most / RemoteSettings::getData(remote, RemoteKey::faildivisor);
}

int32_t GoldManager::getLevelEndEarn() {
    victoryEarn_ = victoryPayment(costs_, engine().services().remote);
    return victoryEarn_;
}

int32_t GoldManager::getLevelFailEarn() {
    failEarn_ = defeatPayment(costs_, engine().services().remote);
    return failEarn_;
}
