#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Engine;

// The rectangle of the four border markers as the projectiles of one frame see it. The markers hang under the
// camera, which moves only in the tween and routine phases (its rise, its shakes), never while the
// projectiles update: so one reading per frame serves them all, however many are in flight. Lives on the
// container the game's projectiles are made in, so each game has its own; a projectile made elsewhere reads
// for itself.
class ShotBorders : public Component {
  public:
    // One reading: the markers it was taken of, in a frame of an engine.
    struct Reading {
        const Engine* engine = nullptr;
        int64_t frame = -1;
        Ref<GameObject> markers[4];  // left, right, lower, upper; the reading holds while these are the same
        float at[4] = {};            // x, x, y, y of each present marker

        // Reads the markers again unless this reading is of them, in this frame of this engine.
        const Reading& of(Engine& engine, const std::array<GameObject*, 4>& markers);
    };

    Reading& reading() { return reading_; }

  private:
    Reading reading_;
};
