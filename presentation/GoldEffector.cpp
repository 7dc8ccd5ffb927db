#include "presentation/GoldEffector.h"

#include <cstdint>

#include "economy/GoldManager.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tweens.h"
#include "platform/widgets/Widget.h"

void GoldEffector::awake() {
    GameObject& self = gameObject();
    centerpoint = self.child(0);
    golds.clear();
    for (size_t i = 1; i < self.childCount(); ++i) golds.push_back(self.child(i));
    seq = Tweens::sequence(scene());
}

void GoldEffector::onEnable() {
    coinsMade_ = 0;
    coinsArrived_ = 0;
    // A played sequence takes no more tweens: each burst of coins starts together in a fresh one.
    seq = Tweens::sequence(scene());
    if (!golds.empty()) launchCoins();
    startRoutine(waitAndDo(lifetime, [this] { gameObject().setActive(false); }));
}

void GoldEffector::launchCoins() {
    const Template& coinTemplate = wired(goldTemplate, "goldTemplate");
    if (gold) {
        counterFrom_ = gold->balanceBeforePayment();
        gold->showOnCounter(counterFrom_);
    }
    float coinScale = point ? 1.2f : 1.0f;
    Vec3 start = spotOf(wired(centerpoint, "centerpoint"));
    for (GameObject* spread : golds) {
        GameObject* coin = scene().instantiate(coinTemplate, start, 0, &gameObject());
        coin->transform().setLocalScale({coinScale, coinScale, coinScale});
        ++coinsMade_;
        Ref<GameObject> coinRef(coin);
        auto flight = Tweens::move(*coin, spotOf(*spread), spreadTime);
        flight->onComplete([this, coinRef, coinScale] {
            if (coinRef) flyOn(*coinRef, coinScale);
        });
        seq->join(flight);
    }
}

// After its spread: a rest of 0.1 to 0.4 s, the flight to the counter with a burst on arrival, a shrink to
// 0.7 from 0.4 s on, and a vanish after all of that.
void GoldEffector::flyOn(GameObject& coin, float coinScale) {
    int rests = engine().random().range(1, 5);
    Ref<GameObject> coinRef(&coin);
    auto own = Tweens::sequence(scene());
    own->insert(0, Tweens::scale(coin, {coinScale, coinScale, coinScale}, 0.1f * static_cast<float>(rests)));
    auto toCounter = Tweens::move(coin, spotOf(wired(flyArea, "flyArea")), flyTime);
    toCounter->onComplete([this] {
        burstAtCounter();
        arrive();
    });
    own->append(toCounter);
    own->insert(0.4f, Tweens::scale(coin, {0.7f, 0.7f, 0.7f}, 0.2f));
    own->append(Tweens::scale(coin, {0, 0, 0}, 0.3f));
    own->onComplete([this, coinRef] {
        if (coinRef) scene().destroy(coinRef.get());  // gone already: nothing to do
    });
}

// Under this object, so the burst too is drawn over the panels. The template removes itself when played.
void GoldEffector::burstAtCounter() {
    const Template* burstTemplate = goldBurst;
    if (!burstTemplate || !flyArea) return;
    GameObject* burst = scene().instantiate(*burstTemplate, spotOf(*flyArea), 0, &gameObject());
    Vec3 p = burst->transform().localPosition();
    burst->transform().setLocalPosition({p.x, p.y, -2});
    burst->transform().setLocalScale({0.5f, 0.5f, 1});
}

void GoldEffector::arrive() {
    if (!gold) return;
    ++coinsArrived_;
    if (coinsArrived_ >= coinsMade_) {
        gold->setText();
        return;
    }
    int64_t step = (int64_t{gold->balance()} - counterFrom_) * coinsArrived_ / coinsMade_;
    gold->showOnCounter(static_cast<int32_t>(counterFrom_ + step));
}

// Whatever became of the coins, the counter shows the balance once the effect is over.
void GoldEffector::onDisable() {
    if (gold) gold->setText();
}

int GoldEffector::coinsInFlight() const {
    int count = 0;
    for (GameObject* child : gameObject().children())
        if (child->name() == "coin" && !child->markedForDestroy()) ++count;
    return count;
}

Vec3 GoldEffector::spotOf(const GameObject& target) const {
    Vec3 self = transform().position();
    auto here = Widget::placementOf(gameObject());
    auto there = Widget::placementOf(target);
    if (!here || !there) return target.transform().position();
    return {self.x + there->pivot.x - here->pivot.x, self.y + there->pivot.y - here->pivot.y, self.z};
}

Routine GoldEffector::waitAndDo(float time, std::function<void()> call) {
    co_await Wait(time);
    call();
}
