#pragma once
#include "platform/engine/Vec3.h"

class GameObject;
class Slider;

// Small tween helpers shared by the game: pop-ins, slides, a swing and the slider fill. Each call builds a
// new animation that starts at once and ends silently if its object goes away.
class TweenKit {
  public:
    static void appearFromZero(GameObject& obj);
    // Scale set to zero, held there for waitTimeAtFirst seconds, then grown to (x, y, z) in time seconds.
    static void appearFromZero(GameObject& obj, float x, float y, float z, float time, float waitTimeAtFirst);
    static void leftRight(GameObject& obj);
    static void goForward(GameObject& obj, float time, float far);
    static void goTo(GameObject& obj, float time, Vec3 pos);
    static void fillSlider(Slider& slider, float time);
};
