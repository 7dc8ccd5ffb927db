#pragma once
#include "platform/engine/Color.h"
#include "platform/engine/Vec2.h"

class GameObject;
class WidgetKit;

// The pictures of the settings panel and its button, drawn in white from shapes under a parent at a point;
// size is the icon's height in canvas units.
class SettingsIcons {
  public:
    static void gear(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void speaker(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void vibratingPhone(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void envelope(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void shield(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void restartArrow(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    static void cross(WidgetKit& kit, GameObject* parent, Vec2 at, float size);
    // The "off" slash drawn across a switch's icon.
    static void slash(WidgetKit& kit, GameObject* parent, Vec2 at, float size, Color color);
};
