/*
 * Takes the border positions once per frame and reuses them while engine and markers stay the
 * same.
 */
#include "battle/ShotBorders.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

const ShotBorders::Reading& ShotBorders::Reading::of(Engine& on, const std::array<GameObject*, 4>& found) {
    int64_t now = on.time().frameCount();
    bool same = engine == &on && frame == now;
    for (int i = 0; i < 4 && same; ++i) same = markers[i].get() == found[i];
    if (same) return *this;
    engine = &on;
    frame = now;
    for (int i = 0; i < 4; ++i) {
        markers[i] = found[i];
        if (GameObject* m = found[i]) {
            Vec3 p = m->transform().position();
            // Left and right markers (0, 1) bound x, lower and upper (2, 3) bound y.
            at[i] = i < 2 ? p.x : p.y;
        }
    }
    return *this;
}
