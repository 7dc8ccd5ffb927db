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
    centre_ = self.child(0);
    spreadPoints_.clear();
    for (size_t i = 1; i < self.childCount(); ++i) spreadPoints_.push_back(self.child(i));
    sequence_ = Tweens::sequence(scene());
}

void GoldEffector::onEnable() {
    coinsMade_ = 0;
    coinsArrived_ = 0;
    // A played sequence takes no more tweens: each burst of coins starts together in a fresh one.
    sequence_ = Tweens::sequence(scene());
    if (!spreadPoints_.empty()) launchCoins();
    startRoutine(waitAndDo(lifetime, [this] { gameObject().setActive(false); }));
}

void GoldEffector::launchCoins() {
    const Template& coinTemplate = wired(coinTemplate_, "goldTemplate");
    if (gold_) {
        counterFrom_ = gold_->balanceBeforePayment();
        gold_->showOnCounter(counterFrom_);
    }
    float coinScale = largeCoins_ ? 1.2f : 1.0f;
    Vec3 start = spotOf(wired(centre_, "centerpoint"));
    for (GameObject* spread : spreadPoints_) {
        GameObject* coin = scene().instantiate(coinTemplate, start, 0, &gameObject());
        coin->transform().setLocalScale({coinScale, coinScale, coinScale});
        ++coinsMade_;
        Ref<GameObject> coinRef(coin);
        auto flight = Tweens::move(*coin, spotOf(*spread), spreadTime);
        flight->onComplete([this, coinRef, coinScale] {
            if (coinRef) flyOn(*coinRef, coinScale);
        });
        sequence_->join(flight);
    }
}

// After its spread: a rest of 0.1 to 0.4 s, the flight to the counter with a burst on arrival, a shrink to
// 0.7 from 0.4 s on, and a vanish after all of that.
void GoldEffector::flyOn(GameObject& coin, float coinScale) {
    int rests = engine().random().range(1, 5);
    Ref<GameObject> coinRef(&coin);
    auto own = Tweens::sequence(scene());
    own->insert(0, Tweens::scale(coin, {coinScale, coinScale, coinScale}, 0.1f * static_cast<float>(rests)));
    auto toCounter = Tweens::move(coin, spotOf(wired(counterSpot_, "flyArea")), flyTime);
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
    const Template* burstTemplate = coinBurst_;
    if (!burstTemplate || !counterSpot_) return;
    GameObject* burst = scene().instantiate(*burstTemplate, spotOf(*counterSpot_), 0, &gameObject());
    Vec3 p = burst->transform().localPosition();
    burst->transform().setLocalPosition({p.x, p.y, -2});
    burst->transform().setLocalScale({0.5f, 0.5f, 1});
}

void GoldEffector::arrive() {
    if (!gold_) return;
    ++coinsArrived_;
    if (coinsArrived_ >= coinsMade_) {
        gold_->setText();
        return;
    }
    int64_t step = (int64_t{gold_->balance()} - counterFrom_) * coinsArrived_ / coinsMade_;
    gold_->showOnCounter(static_cast<int32_t>(counterFrom_ + step));
}

// Whatever became of the coins, the counter shows the balance once the effect is over.
void GoldEffector::onDisable() {
    if (gold_) gold_->setText();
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
