#pragma once
#include <string>

#include "content/ContentModel.h"

class GameObject;
class Scene;
class SpriteRenderer;

// Small helpers that make drawn objects: one child object with a sprite per part.
class ShapeKit {
  public:
    static GameObject* sprite(Scene& scene, GameObject* parent, const std::string& name, const PartLook& part,
                              const std::string& layer);
    static PartLook part(Shape shape, Vec2 size, Vec2 at, Color color, int order, float rotation = 0);
    // A darker shade for outlines and shading; alpha kept.
    static Color darker(Color c, float factor = 0.62f);
    static Color lighter(Color c, float amount = 0.35f);
    static void outline(GameObject* obj, Color color, float width);
    // A rounded rectangle baked as one convex shape (corner radius as a fraction of the smaller side), so
    // translucent tiles draw as one piece.
    static Shape roundedTile(float cornerFraction);
};
