#include "platform/physics/PhysicsWorld.h"
#include "platform/engine/Callback.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <utility>

#include "platform/engine/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SensorSweep.h"
#include "platform/physics/TriggerListener.h"

namespace {
constexpr int velocityIterations = 8;
constexpr int positionIterations = 3;

// The colliders of one object, in component order.
std::vector<Collider2D*> collidersOn(const GameObject& object) {
    std::vector<Collider2D*> found;
    for (auto& c : object.components())
        if (auto* collider = dynamic_cast<Collider2D*>(c.get())) found.push_back(collider);
    return found;
}

class PointQuery : public b2QueryCallback {
  public:
    explicit PointQuery(b2Vec2 point) : point_(point) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->TestPoint(point_)) hits.push_back(Collider2D::of(fixture));
        return true;
    }
    std::vector<Collider2D*> hits;

  private:
    b2Vec2 point_;
};

// A buffered contact still counts while both colliders are the very attachments that touched.
bool stillLive(const Ref<Collider2D>& collider, uint32_t generation) {
    return collider && collider->attached() && collider->generation() == generation;
}
bool stillLive(const TriggerListener::Contact& c) {
    return stillLive(c.a, c.generationA) && stillLive(c.b, c.generationB);
}

// Every enabled component of self's object hears of other, unless a handler takes self out of the world.
void notify(Collider2D& self, Collider2D& other) {
    GameObject& object = self.gameObject();
    size_t count = object.components().size();
    for (size_t i = 0; i < count && i < object.components().size() && self.attached(); ++i) {
        Component* c = object.components()[i].get();
        if (c->enabled())
            Callback::run("onTriggerEnter", c->gameObject().name(),
                          [c, &other] { c->onTriggerEnter(other); });
    }
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      listener_(std::make_unique<TriggerListener>()),
      sweep_(std::make_unique<SensorSweep>()),
      world_(std::make_unique<b2World>(b2Vec2_zero)) {
    world_->SetAllowSleeping(false);
    world_->SetContactListener(listener_.get());
}

PhysicsWorld::~PhysicsWorld() {
    bodies_.clear();
    world_.reset();  // frees every b2Body and fixture; calls no listener
}

void PhysicsWorld::step(float dt) {
    bool still = pullTransforms();
    for (auto& b : bodies_) still &= !b->applyMotion(dt);
    // A step in which nothing in Box2D moves changes nothing in it once a step like it has run (that one
    // settles the poses Box2D derives from its own sweep), so from the second such step on it is left out -
    // most frames of a game that waits for the player. Free sensors are not in Box2D: the sweep runs always.
    stillSteps_ = still ? stillSteps_ + 1 : 0;
    bool box2dSteps = stillSteps_ < 2;
    if (box2dSteps) world_->Step(dt, velocityIterations, positionIterations);
    for (auto& b : bodies_) b->settleMotion();
    // Step(0) finds and updates contacts without integrating, so a begin of touching caused by this step's
    // movement is reported in this step rather than the next.
    if (box2dSteps) world_->Step(0, velocityIterations, positionIterations);
    if (box2dSteps) ++box2dStepCount_;
    sweep_->run(bodies_, *listener_);
    for (auto& b : bodies_) b->pushTransform();
    dispatchTriggers();
}

void PhysicsWorld::dispatchTriggers() {
    for (const TriggerListener::Contact& c : listener_->take()) {
        if (!stillLive(c)) continue;
        notify(*c.a, *c.b);
        if (!stillLive(c)) continue;  // the first side's handlers may have taken either out
        notify(*c.b, *c.a);
    }
}

bool PhysicsWorld::pullTransforms() {
    bool unchanged = !std::exchange(box2dChanged_, false);
    for (auto& b : bodies_) {
        b->pullTransform();
        unchanged &= !b->takeBox2dChange();
    }
    return unchanged;
}

std::vector<Collider2D*> PhysicsWorld::overlapPoint(Vec2 worldPoint) {
    // Only refreshes the bodies' poses; contacts wait for the next step, which learns of the change.
    for (auto& b : bodies_) b->pullTransform();
    b2Vec2 p{worldPoint.x, worldPoint.y};
    PointQuery query(p);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    world_->QueryAABB(&query, box);
    for (auto& b : bodies_)
        if (b->freeSensor())
            for (b2Fixture* f = b->body().GetFixtureList(); f; f = f->GetNext()) query.ReportFixture(f);

    struct Ranked {
        Collider2D* collider;
        int64_t drawKey;
        size_t created;
    };
    const auto& objects = scene_.objects();
    std::vector<Ranked> ranked;
    for (Collider2D* c : query.hits) {
        const GameObject& o = c->gameObject();
        auto it = std::find_if(objects.begin(), objects.end(), [&](auto& sp) { return sp.get() == &o; });
        ranked.push_back({c, pickOrder_ ? pickOrder_(o) : 0, static_cast<size_t>(it - objects.begin())});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
        return x.drawKey != y.drawKey ? x.drawKey > y.drawKey : x.created > y.created;
    });
    std::vector<Collider2D*> result;
    for (const Ranked& r : ranked) result.push_back(r.collider);
    return result;
}

PhysicsBody& PhysicsWorld::createBody(GameObject& object, Rigidbody2D* rigidbody) {
    BodyType type = rigidbody ? rigidbody->bodyType() : BodyType::Static;
    auto body = std::make_unique<PhysicsBody>(*world_, object, type, rigidbody);
    body->index = bodies_.size();
    bodies_.push_back(std::move(body));
    return *bodies_.back();
}

void PhysicsWorld::destroyBody(PhysicsBody& body) {
    box2dChanged_ |= !body.freeSensor();
    world_->DestroyBody(&body.body());
    size_t i = body.index;
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
    bodies_.pop_back();
}

void PhysicsWorld::addBody(Rigidbody2D& rigidbody) {
    if (rigidbody.body_) return;
    rigidbody.body_ = &createBody(rigidbody.gameObject(), &rigidbody);
    // Colliders enabled before the body move from their static bodies onto it.
    for (Collider2D* c : collidersOn(rigidbody.gameObject()))
        if (c->wanted_) attach(*c);
}

void PhysicsWorld::removeBody(Rigidbody2D& rigidbody) {
    if (!rigidbody.body_) return;
    GameObject& object = rigidbody.gameObject();
    std::vector<Collider2D*> colliders = collidersOn(object);
    for (Collider2D* c : colliders)
        if (c->body_ == rigidbody.body_) detach(*c);
    destroyBody(*rigidbody.body_);
    rigidbody.body_ = nullptr;
    // Only the body was disabled: its colliders stay, as static ones. When the whole object goes, they
    // follow.
    if (!object.activeInHierarchy() || object.markedForDestroy()) return;
    for (Collider2D* c : colliders)
        if (c->wanted_) attach(*c);
}

void PhysicsWorld::attach(Collider2D& collider) {
    detach(collider);
    GameObject& object = collider.gameObject();
    Rigidbody2D* rigidbody = object.getComponent<Rigidbody2D>();
    bool onRigidbody = rigidbody && rigidbody->body_;
    PhysicsBody& body = onRigidbody ? *rigidbody->body_ : createBody(object, nullptr);
    collider.body_ = &body;
    collider.ownsBody_ = !onRigidbody;
    collider.fixture_ = body.addFixture(collider);
    ++collider.generation_;
}

void PhysicsWorld::detach(Collider2D& collider) {
    if (!collider.fixture_) return;
    sweep_->forget(collider);
    collider.body_->removeFixture(collider);
    if (collider.ownsBody_) destroyBody(*collider.body_);
    collider.fixture_ = nullptr;
    collider.body_ = nullptr;
    collider.ownsBody_ = false;
}

// Box2D times its step, broad phase and each island's solve with gettimeofday for b2World::GetProfile, a
// dozen clock reads per step with a few fighters - about a tenth of a fight's frame - and nothing here reads
// that profile. Debian's shared library can't be built without the timers, but it calls them through its
// symbol table, so these definitions take their place: a timer that reads zero, as Box2D's own build gives
// on platforms without a clock of its choice (the browser build among them). Kept to the Linux build, where
// the library is shared; b2World::GetProfile reads zero there too.
#if defined(__linux__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
#endif
