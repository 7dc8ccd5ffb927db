#pragma once
#include <vector>

class ContentLibrary;
class DeploymentSettings;
class GameObject;
class GameController;
class Scene;
struct GameContext;
struct Decoration;
struct GridLook;
struct UiRefs;

// Builds the game scene (build number 1) the way an editor would: the camera with the four projectile
// borders, the walls, the background container, decorations and statues, both grids of 3 x 5 cells, the
// game controller's object with every manager, the interface and the ad canvas above it; then wires the
// managers' references and hands each component the collaborators it uses; the game context learns the
// controller.
// Grids and camera are placed start-up offset higher than where they end up, since the controller's start-up
// moves them down by that much.
class GameSceneBuilder {
  public:
    GameSceneBuilder(const ContentLibrary& content, GameContext& game) : content_(content), game_(game) {}
    void build(Scene& scene) const;

    static constexpr int rows = 3, columns = 5;

  private:
    GameObject* camera(Scene& scene) const;
    void walls(Scene& scene, GameObject* cameraObject) const;
    void decorations(Scene& scene, GameObject* cameraObject) const;
    static GameObject* decoration(Scene& scene, GameObject* parent, const Decoration& look,
                                  GameObject* cameraObject);
    std::vector<GameObject*> statues(Scene& scene) const;
    GameObject* grid(Scene& scene, const char* name, const GridLook& look, bool enemy) const;
    void controller(Scene& scene, GameObject* cameraObject, GameObject* theGrid, GameObject* enemyGrid,
                    std::vector<GameObject*> statueList, const UiRefs& ui) const;
    // The controller's object holds every manager: the components built before it get theirs here.
    static void handManagersOut(Scene& scene, GameController& gm, const DeploymentSettings* settings);

    const ContentLibrary& content_;
    GameContext& game_;
};
