#include "platform/physics/SensorSweep.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/TriggerListener.h"

void SensorSweep::place(const PhysicsBody& body, std::vector<Placed>& into) {
    const b2Transform& pose = body.body().GetTransform();
    for (b2Fixture* f = body.body().GetFixtureList(); f; f = f->GetNext()) {
        Placed p{Collider2D::of(f), f->GetShape(), pose, {}};
        p.shape->ComputeAABB(&p.box, pose, 0);
        into.push_back(p);
    }
}

void SensorSweep::run(const std::vector<std::unique_ptr<PhysicsBody>>& bodies, TriggerListener& listener) {
    sensors_.clear();
    for (const auto& b : bodies)
        if (b->freeSensor()) place(*b, sensors_);
    if (sensors_.empty()) {  // most scenes, most of the time
        touching_.clear();
        return;
    }
    targets_.clear();
    for (const auto& b : bodies)
        if (b->type() == BodyType::Dynamic) place(*b, targets_);
    now_.clear();
    for (const Placed& s : sensors_)
        for (const Placed& t : targets_) {
            if (!b2TestOverlap(s.box, t.box) || !b2TestOverlap(s.shape, 0, t.shape, 0, s.pose, t.pose))
                continue;
            Pair pair{key(s.collider), key(t.collider)};
            now_.push_back(pair);
            if (!std::binary_search(touching_.begin(), touching_.end(), pair))
                listener.record(*s.collider, *t.collider);
        }
    std::sort(now_.begin(), now_.end());
    touching_.swap(now_);
}

void SensorSweep::forget(const Collider2D& collider) {
    std::erase_if(touching_,
                  [&](const Pair& p) { return p.sensor == key(&collider) || p.other == key(&collider); });
}
