#pragma once

class ContentLibrary;
class Scene;

// Builds the start scene (build number 0): the loader that hands over to the game scene, the frame-rate
// setter, and a plain backdrop to show while the game scene is prepared.
class StartSceneBuilder {
  public:
    explicit StartSceneBuilder(const ContentLibrary& content) : content_(content) {}
    void build(Scene& scene) const;

  private:
    const ContentLibrary& content_;
};
