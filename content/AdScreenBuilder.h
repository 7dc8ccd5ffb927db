#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"
#include "platform/engine/Vec2.h"
#include "services/AdScreen.h"

class GameObject;
class Scene;

// Builds the ad canvas, drawn above every other canvas: the full-screen ad (`adScreen`, with `adCountdown`,
// `adCloseButton`, a progress bar and the `adCtaButton`) and the banner strip (`adBanner`) at the bottom
// centre, both inactive until the ad network has something on screen. The ads are house ads for the game.
class AdScreenBuilder {
  public:
    static constexpr int canvasOrder = 100;

    AdScreenBuilder(Scene& scene, const UiLook& look) : scene_(scene), look_(look) {}
    AdScreen* build();

    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    void screen(AdScreen& view, AdScreen::SceneParts& parts, GameObject* canvas);
    void closeButton(AdScreen& view, AdScreen::SceneParts& parts, GameObject* parent);
    void mergePicture(GameObject* parent, Vec2 at);
    void fighter(GameObject* parent, const std::string& name, Vec2 at, float size, int level);
    void banner(AdScreen& view, AdScreen::SceneParts& parts, GameObject* canvas);
    void adLabel(GameObject* parent, Vec2 anchor, Vec2 at, float height);

    Scene& scene_;
    const UiLook& look_;
};
