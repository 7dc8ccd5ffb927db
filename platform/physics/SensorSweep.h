#pragma once
#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <cstdint>
#include <memory>
#include <vector>

class b2Shape;
class Collider2D;
class PhysicsBody;
class TriggerListener;

// Physics-module internal: the trigger contacts of the free sensors (kinematic bodies kept out of Box2D, see
// PhysicsBody::freeSensor) with the fixtures of dynamic bodies - the only bodies a kinematic one can touch.
// After each step it tests every pair whose layers meet and whose boxes overlap with Box2D's own overlap test
// and records each pair that began touching, as Box2D records its own contacts. A grid over the targets
// finds, for each sensor, the few targets near it, so the cost grows with the sensors and targets, not with
// their product.
class SensorSweep {
  public:
    // Records in listener, in the order of bodies and their fixtures, every pair touching now that did not
    // touch at the last run.
    void run(const std::vector<std::unique_ptr<PhysicsBody>>& bodies, TriggerListener& listener);
    // The collider leaves the world (before it may be freed): its pairs end.
    void forget(const Collider2D& collider);

  private:
    struct Placed {
        Collider2D* collider;
        const b2Shape* shape;
        b2Transform pose;
        b2AABB box;
    };
    // Addresses as numbers, which order totally; a pair is forgotten before either collider may be freed.
    struct Pair {
        uintptr_t sensor, other;
        auto operator<=>(const Pair&) const = default;
    };
    static uintptr_t key(const Collider2D* c) { return reinterpret_cast<uintptr_t>(c); }

    static void place(const PhysicsBody& body, std::vector<Placed>& into);
    void buildGrid();
    // Calls visit(cell index) for every grid cell the box touches (boxes beyond the grid: its edge cells).
    template <class Visit>
    void forCells(const b2AABB& box, Visit visit) const;
    void candidatesFor(const b2AABB& box);

    std::vector<Placed> targets_, sensors_;  // kept between runs only to reuse their memory
    std::vector<Pair> touching_, now_;       // touching_ is sorted
    // The grid of this run: columns_ x rows_ cells of cellSize_ from origin_, over bounds_.
    b2AABB bounds_{};
    b2Vec2 origin_{}, cellSize_{};
    int columns_ = 1, rows_ = 1;
    std::vector<uint32_t> cellStart_, cellTargets_;  // the targets of cell c: cellStart_[c] .. [c + 1]
    std::vector<uint32_t> candidates_;
};
