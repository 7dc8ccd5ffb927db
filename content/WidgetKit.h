#pragma once
#include <functional>
#include <string>

#include "content/UiLook.h"
#include "platform/render/Shape.h"

class Button;
class GameObject;
class Image;
class Scene;
class Text;

// Small helpers that make interface objects under a parent: a plain group, an image, a text, a button with
// its label. Lengths are canvas units.
class WidgetKit {
  public:
    explicit WidgetKit(Scene& scene) : scene_(scene) {}

    GameObject* group(GameObject* parent, const std::string& name, Vec2 anchor = {}, Vec2 at = {});
    Image* image(GameObject* parent, const std::string& name, const UiBox& box, Shape shape);
    Image* panel(GameObject* parent, const std::string& name, const UiBox& box, float radius);
    Text* text(GameObject* parent, const std::string& name, const std::string& value, const UiBox& box,
               Color color);
    Button* button(GameObject* parent, const std::string& name, const UiBox& box,
                   std::function<void()> onClick);
    // A full-screen dim that takes every press behind a modal panel.
    Image* blocker(GameObject* parent, const std::string& name, Color color);

    static UiBox at(Vec2 anchor, Vec2 position, Vec2 size, Color color = Color::white(), float fontSize = 56);

  private:
    GameObject* object(GameObject* parent, const std::string& name, const UiBox& box);
    Scene& scene_;
};
