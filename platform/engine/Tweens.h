#pragma once
#include <functional>
#include <memory>

#include "platform/engine/Sequence.h"
#include "platform/engine/Vec3.h"

class Component;
class GameObject;
class Scene;

// Makers of the tweens the game uses. Each one starts playing on its own (on the next frame) unless it is put
// into a sequence, which then plays it. Object tweens end silently when their object is destroyed.
class Tweens {
  public:
    static std::shared_ptr<Tween> move(GameObject& obj, Vec3 worldTarget, float duration);
    static std::shared_ptr<Tween> moveY(GameObject& obj, float worldY, float duration);
    // World rotation about z, the shortest way round.
    static std::shared_ptr<Tween> rotateZ(GameObject& obj, float worldDegrees, float duration);
    static std::shared_ptr<Tween> scale(GameObject& obj, Vec3 localScale, float duration);
    // A float owned by a component (a slider's value, say): ends with the component's object.
    static std::shared_ptr<Tween> value(Component& owner, std::function<float()> get,
                                        std::function<void(float)> set, float target, float duration);
    static std::shared_ptr<Sequence> sequence(Scene& scene);
};
