#pragma once
#include <functional>
#include <map>
#include <memory>

class Engine;
class Scene;

// Progress of an asynchronous scene load, as a loader sees it: progress grows to 0.9 while the scene is
// being prepared; isDone turns true when the new scene has replaced the old one.
struct LoadOperation {
    float progress = 0;
    bool isDone = false;
};

// Scenes by build number. The content registers a builder for each; loading replaces the current scene with a
// freshly built one at the end of a frame (the old one gets onDisable and onDestroy first).
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneManager(Engine& engine);
    Engine& engine() const { return engine_; }
    ~SceneManager();

    void registerScene(int buildIndex, Builder builder);
    bool hasScene(int buildIndex) const { return builders_.count(buildIndex) > 0; }
    // Replaces the current scene at once (start-up). Asked while the current scene runs a frame, it replaces
    // it at the end of that frame.
    void loadNow(int buildIndex);
    // Starts loading; progress grows by 0.3 after each frame up to 0.9, and after the next frame the new
    // scene replaces the old one and isDone turns true. Unknown numbers log one line and return an operation
    // that never completes.
    std::shared_ptr<LoadOperation> loadAsync(int buildIndex);
    Scene* current() const { return current_.get(); }
    // Engine side: after each frame, advance a pending load.
    void afterFrame();
    // Drops the current scene without callbacks (a killed process).
    void drop();

  private:
    Engine& engine_;
    std::map<int, Builder> builders_;
    std::unique_ptr<Scene> current_;
    int pendingIndex_ = -1;
    std::shared_ptr<LoadOperation> pending_;
    bool switching_ = false;  // the old scene is unloading
};
