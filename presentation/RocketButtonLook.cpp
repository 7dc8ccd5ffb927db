/*
 * Records the colours of the images on the button and below it once, at start, and repaints from
 * those records when the stock runs out or is filled again. The greys are worked out from the
 * saved colours and not from those on screen, so the look can switch back and forth without
 * drifting.
 */
#include "presentation/RocketButtonLook.h"

#include "battle/RocketManager.h"
#include "platform/render/Material.h"
#include "platform/widgets/Image.h"

Color RocketButtonLook::greyed(Color c) {
    // Brightness weighted by channel, then squeezed into 0.35 to 0.85 so that neither black nor
    // white stays pure: full red gives 0.3, then 0.35 + 0.15 = 0.5.
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float v = 0.35f + 0.5f * l;
    return {v, v, v, c.a};
}

void RocketButtonLook::collect(GameObject& obj) {
    if (auto* image = obj.getComponent<Image>()) {
        Painted p{image, image->color, image->material, {}, {}};
        if (p.material) {
            p.bottom = p.material->color("_Color");
            p.top = p.material->color("_Color2");
        }
        painted_.push_back(p);
    }
    for (GameObject* c : obj.children()) collect(*c);
}

void RocketButtonLook::start() {
    collect(gameObject());
}

void RocketButtonLook::show(bool empty) {
    for (Painted& p : painted_) {
        p.image->color = empty ? greyed(p.color) : p.color;
        if (p.material) {
            p.material->setColor("_Color", empty ? greyed(p.bottom) : p.bottom);
            p.material->setColor("_Color2", empty ? greyed(p.top) : p.top);
        }
    }
}

void RocketButtonLook::update() {
    if (!rockets_) return;
    int empty = rockets_->stock() <= 0 ? 1 : 0;
    // The start value -1 matches neither state, so the first look at a stock paints once; after
    // that only a change does.
    if (empty == shownEmpty_) return;
    shownEmpty_ = empty;
    show(empty == 1);
}
