#pragma once
#include "platform/engine/Vec2.h"

class GameObject;
class WidgetKit;

// The interface's little pictures, drawn from shapes under a parent at a point, size in canvas units.
class UiIcons {
  public:
    static void coin(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void sword(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void cannon(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void rocket(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void play(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
};
