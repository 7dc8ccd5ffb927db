/*
 * Compares world position, rotation and scale from Transform bit for bit with a slow recomputation
 * over the parent chain. One random tree of 40 objects is kept for 50 rounds of new placements, so
 * a stale value held over from an earlier round would show up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "EngineTestFixture.h"

namespace {

// The world values as the plain recursion over the parent chain gives them, with a fresh cos and sin at
// every turn: what Transform must give to the last bit, however it keeps or combines them.
Vec3 referencePoint(const GameObject* o, Vec3 local) {
    // Works from the inside out: at each level scale, then turn, then move. Another grouping of
    // the same sums could differ in the last bit.
    for (; o; o = o->parent()) {
        const Transform& t = o->transform();
        Vec3 v = local.scaled(t.localScale());
        float d = t.localRotation();
        if (d != 0) {
            float c = std::cos(d * 0.017453292519943295f), s = std::sin(d * 0.017453292519943295f);
            v = {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
        }
        local = v + t.localPosition();
    }
    return local;
}
// Adds from the root down, since float addition depends on the grouping: (root + parent) + own,
// not root + (parent + own).
float referenceRotation(const GameObject* o) {
    return o->parent() ? referenceRotation(o->parent()) + o->transform().localRotation()
                       : o->transform().localRotation();
}
Vec3 referenceScale(const GameObject* o) {
    return o->parent() ? referenceScale(o->parent()).scaled(o->transform().localScale())
                       : o->transform().localScale();
}

TEST_F(EngineTest, WorldValuesAreThoseOfThePlainChainToTheLastBit) {
    std::mt19937 random(3);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    std::vector<GameObject*> objects{scene().createObject("root")};
    // Parents come from the objects made so far, so the tree has no cycles and its depth varies.
    for (int i = 1; i < 40; ++i)
        objects.push_back(scene().createObject("o" + std::to_string(i), objects[random() % objects.size()]));
    for (int round = 0; round < 50; ++round) {
        for (GameObject* o : objects) {  // new placements, some angles kept, some zero
            Transform& t = o->transform();
            t.setLocalPosition({uniform(-5, 5), uniform(-5, 5), uniform(-1, 1)});
            if (random() % 3 == 0) t.setLocalRotation(random() % 2 ? 0.0f : uniform(-720, 720));
            t.setLocalScale({uniform(0.2f, 3), uniform(0.2f, 3), 1});
        }
        for (const GameObject* o : objects) {
            Transform::Pose pose = o->transform().worldPose();
            // An object's own scale and rotation do not move its own origin, so the chain starts
            // at the parent.
            Vec3 position = o->parent() ? referencePoint(o->parent(), o->transform().localPosition())
                                        : o->transform().localPosition();
            ASSERT_EQ(pose.position, position) << o->name();
            ASSERT_EQ(o->transform().position(), position) << o->name();
            ASSERT_EQ(pose.rotation, referenceRotation(o)) << o->name();
            ASSERT_EQ(pose.scale, referenceScale(o)) << o->name();
        }
    }
}

}  // namespace
