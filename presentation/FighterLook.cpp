/*
 * Caches a fighter's sprites and labels once, then drives scale, position, layer and tint from a
 * few decaying timers. start() records what each part looks like at rest, and later writes are
 * computed from those records, so effects don't pile up. Each update() first compares held() with
 * the last frame to catch pick-up and release, then hands over to animate() for scale and shake
 * and to showFlash() for colour. Both read wasHeld_, so it has to be current before they run.
 */
#include "presentation/FighterLook.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "army/ArmyManager.h"
#include "army/FightStage.h"
#include "battle/FighterBrain.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "presentation/VisualRandom.h"

namespace {

constexpr float twoPi = 2 * std::numbers::pi_v<float>;
constexpr float breathSeconds = 1.5f;
constexpr float breathDepth = 0.025f;
constexpr float squashSeconds = 0.15f;
constexpr int heldHudOrder = 1000;  // above the held body
const Color refusal = Color::hex(0xff3b3b);

// Out-back: overshoots a little before settling at 1.
float popCurve(float t) {
    // Runs from 0 at t = 0 through a peak of about 1.15 near t = 0.54 back to 1 at t = 1. A larger
    // c overshoots further.
    constexpr float c = 2.2f;
    float u = t - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}

// Keeps the alpha of a, so a tint never changes how transparent a part is.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

void eachText(GameObject* root, const std::function<void(TextMesh&)>& call) {
    if (!root) return;
    if (auto* t = root->getComponent<TextMesh>()) call(*t);
    for (GameObject* c : root->children()) eachText(c, call);
}

}  // namespace

// Walks the tree depth first, parent before children. For HUD parts the layer is recorded after it
// is overridden, so lift(false) puts them back on hudLayer.
void FighterLook::collect(GameObject* root, bool hudPart) {
    if (!root) return;
    if (auto* s = root->getComponent<SpriteRenderer>()) {
        // The army manager draws an enemy wholly on its own layer; the badge and bar go back on top.
        if (hudPart) s->sortingLayer = hudLayer;
        (hudPart ? hudSprites_ : bodySprites_).push_back({s, s->sortingLayer, s->sortingOrder, s->color});
    }
    for (GameObject* c : root->children()) collect(c, hudPart);
}

void FighterLook::start() {
    ai_ = gameObject().getComponent<FighterBrain>();
    if (base_) baseRest_ = base_->transform().localScale();
    if (body_) bodyRest_ = body_->transform().localScale();
    phase_ = draw(0, twoPi);
    collect(rig_, false);
    // Counted between the two calls: the first tinted_ entries are the rig's, and the base's
    // sprites that follow are lifted but never tinted.
    tinted_ = bodySprites_.size();
    collect(base_, false);
    collect(hud_, true);
    eachText(hud_, [this](TextMesh& t) { labels_.push_back({&t, t.sortingLayer, t.sortingOrder}); });
    FightStage* gm = ai_ ? ai_->stage() : nullptr;
    if (gm && gm->fightRunning()) age_ = popSeconds;  // placed during a fight: no pop
    if (heldShadow_) heldShadow_->setActive(false);
    // A zero step writes the starting scales at once; outside a fight the rig begins at the 0.05
    // floor instead of showing full size before its pop.
    animate(0, gm && gm->fightRunning());
}

bool FighterLook::held() const {
    ArmyManager* army = ai_ ? ai_->army() : nullptr;
    return army && army->isHolding() && army->current() == &gameObject();
}

void FighterLook::flash(Color color, float seconds) {
    flashColor_ = color;
    // The floor keeps the division in showFlash() meaningful even when seconds is 0.
    flashSeconds_ = std::max(seconds, 0.01f);
    flashLeft_ = flashSeconds_;
}

void FighterLook::update() {
    float dt = engine().time().deltaTime();
    FightStage* gm = ai_ ? ai_->stage() : nullptr;
    bool fighting = gm && gm->fightRunning();
    bool isHeld = held();
    if (isHeld != wasHeld_) {
        lift(isHeld);
        // blocked_ is recomputed only while held, so here it still has the answer from the last
        // held frame. It must be read before it is cleared.
        if (!isHeld && blocked_) {
            shake_ = dropShakeSeconds;
            flash(refusal, dropShakeSeconds);
        }
        blocked_ = false;
    }
    if (isHeld) blocked_ = overBlockedCell();
    wasHeld_ = isHeld;
    animate(dt, fighting);
    showFlash(dt);
}

// Body parts keep their order on the held layer, while HUD parts move up by heldHudOrder (order 2
// becomes 1002) and so stay above the body they now share a layer with.
void FighterLook::lift(bool on) {
    for (size_t i = 0; i < bodySprites_.size(); ++i)
        bodySprites_[i].sprite->sortingLayer = on ? heldLayer : bodySprites_[i].layer;
    for (Drawn& d : hudSprites_) {
        d.sprite->sortingLayer = on ? heldLayer : d.layer;
        d.sprite->sortingOrder = on ? d.order + heldHudOrder : d.order;
    }
    for (Label& l : labels_) {
        l.text->sortingLayer = on ? heldLayer : l.layer;
        l.text->sortingOrder = on ? l.order + heldHudOrder : l.order;
    }
}

// Over a cell of the player's grid that holds another fighter this one can't merge with.
bool FighterLook::overBlockedCell() const {
    FightStage* gm = ai_ ? ai_->stage() : nullptr;
    GameObject* grid = gm ? gm->grid(true) : nullptr;
    GameObject* cells = grid ? grid->child(0) : nullptr;
    if (!cells || !ai_ || !ai_->record()) return false;
    Vec3 p = transform().position();
    // The first cell whose box covers the fighter's position decides. An empty cell, or the
    // fighter's own, is not blocked.
    for (GameObject* cell : cells->children()) {
        auto* box = cell->getComponent<BoxCollider2D>();
        if (!box) continue;
        Vec3 c = cell->transform().position();
        if (std::abs(p.x - c.x) > box->size.x / 2 || std::abs(p.y - c.y) > box->size.y / 2) continue;
        GameObject* occupant = cell->child(1);
        if (!occupant || occupant == &gameObject()) return false;
        auto* other = occupant->getComponent<FighterBrain>();
        if (!other || !other->record()) return false;
        // Blocked when the ids differ, or when they match but isLastEvol() says there is nothing
        // further to merge into.
        return other->record()->id != ai_->record()->id || ai_->isLastEvol();
    }
    return false;
}

void FighterLook::animate(float dt, bool fighting) {
    age_ += dt;
    float pop = age_ < popSeconds ? popCurve(std::clamp(age_ / popSeconds, 0.0f, 1.0f)) : 1;
    pop = std::max(pop, 0.05f);
    float liftTarget = wasHeld_ ? liftScale : 1;
    // Closes a share of the gap per frame: at 60 frames a second about 23%, so a pick-up goes 1,
    // 1.047, 1.08 and on towards 1.2. The cap at 1 stops a long frame from overshooting.
    lift_ += (liftTarget - lift_) * std::min(1.0f, dt * 14);
    if (rig_) {
        // The fire points hang under the rig: during a fight it stays at its template scale.
        float s = fighting ? 1 : pop * lift_;
        Vec3 now = rig_->transform().localScale();
        if (now.x != s || now.y != s) rig_->transform().setLocalScale({s, s, now.z});
    }
    if (base_ && base_->transform().localScale().x != baseRest_.x * pop)
        base_->transform().setLocalScale({baseRest_.x * pop, baseRest_.y * pop, baseRest_.z});
    // Tied to the eased lift rather than to wasHeld_, so after a release from full lift the shadow
    // stays for about nine frames at 60 a second while the fighter sinks back.
    if (heldShadow_ && heldShadow_->activeSelf() != (lift_ > 1.02f)) heldShadow_->setActive(lift_ > 1.02f);
    if (body_) {
        squash_ = std::max(0.0f, squash_ - dt / squashSeconds);
        shake_ = std::max(0.0f, shake_ - dt);
        // In a fight the fighter's own animation is life enough: the body moves only when struck.
        bool still = fighting && squash_ <= 0 && shake_ <= 0;
        // The first still frame falls through and writes the exact rest pose; later ones return
        // here. A blow or shake makes still false, which clears settled_ and lets the pose be
        // written again.
        if (still && settled_) return;
        settled_ = still;
        float breath = still ? 1 : 1 + breathDepth * std::sin(phase_ + age_ * twoPi / breathSeconds);
        // At the full squash of 1 the body is 1.1 times as wide and 0.86 times as high, before
        // breathing.
        float sx = breath * (1 + 0.1f * squash_), sy = breath * (1 - 0.14f * squash_);
        body_->transform().setLocalScale({bodyRest_.x * sx, bodyRest_.y * sy, bodyRest_.z});
        // Swings up to 0.08 units vertically, dying out linearly as shake_ runs from
        // dropShakeSeconds to 0. The position is written whole, so the body must rest at its
        // parent's origin.
        float wobble = shake_ > 0 ? std::sin(shake_ * 55) * 0.08f * (shake_ / dropShakeSeconds) : 0;
        body_->transform().setLocalPosition({0, wobble, 0});
    }
}

void FighterLook::showFlash(float dt) {
    float before = flashLeft_;
    flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    float amount = flashSeconds_ > 0 ? flashLeft_ / flashSeconds_ : 0;
    // Hovering over a blocked cell holds a steady 45% red; a flash shows instead as long as it is
    // at least that strong.
    float hover = wasHeld_ && blocked_ ? 0.45f : 0;
    Color tint = hover > amount ? refusal : flashColor_;
    amount = std::max(amount, hover);
    if (amount <= 0 && before <= 0 && !tinting_) return;
    if (!tinting_)  // a tint begins: what each part looks like now is what it fades back to
        for (size_t i = 0; i < tinted_; ++i) bodySprites_[i].color = bodySprites_[i].sprite->color;
    // When amount reaches 0 the loop still runs once more and writes the stored colours back.
    // While a tint lasts, colours set on these sprites from elsewhere are overwritten each frame.
    tinting_ = amount > 0;
    for (size_t i = 0; i < tinted_; ++i)
        bodySprites_[i].sprite->color =
            tinting_ ? mix(bodySprites_[i].color, tint, amount) : bodySprites_[i].color;
}
