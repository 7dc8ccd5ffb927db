#pragma once
#include "army/FighterFamily.h"
#include "content/Sketch.h"
#include "platform/engine/Vec2.h"

class FighterBuilder;
class GameObject;
class Scene;
class WidgetKit;
struct UnitLevel;

// How each fighter family is drawn: the one place that names a family's drawing code (its sketch, its object
// tree, the gear its levels may list, the icon on its purchase buttons). A family without an entry here
// does not compile.
class FamilyArt {
  public:
    // Every gear name a level of the family may list, ending with nullptr.
    static const char* const* gearNames(FamilyId family);
    // The fighter's object tree, as the family builds it.
    static GameObject* build(const FighterBuilder& builder, Scene& scene, const UnitLevel& level);
    // The level's drawing outside the arena (a card): what the player sees.
    static Sketch sketch(const FighterBuilder& builder, const UnitLevel& level);
    // The picture on the family's purchase buttons, size in canvas units.
    static void buttonIcon(FamilyId family, WidgetKit& kit, GameObject* parent, Vec2 at, float size);
};
