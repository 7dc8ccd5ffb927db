/*
 * Gathers begun trigger contacts, from Box2D's callback or straight from record(), until take()
 * empties the list.
 */
#include "platform/physics/TriggerListener.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

void TriggerListener::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;  // solid against solid is a collision, not a trigger
    record(*Collider2D::of(fa), *Collider2D::of(fb));
}

// Stores both generations as of now, so that a later re-attachment can be told apart.
void TriggerListener::record(Collider2D& a, Collider2D& b) {
    begun_.push_back({&a, &b, a.generation(), b.generation()});
}

std::vector<TriggerListener::Contact> TriggerListener::take() {
    std::vector<Contact> taken;
    taken.swap(begun_);
    return taken;
}
