#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/TweenManager.h"
#include "platform/engine/Vec3.h"

class Engine;
class PhysicsWorld;
struct Template;

// Owns the objects of one loaded scene and runs its frames:
//   fixed steps (each: pending starts, every fixedUpdate, the physics step, trigger-enter callbacks)
//   -> pending starts -> every update -> routines -> tweens -> removal of destroyed objects.
// Objects created while a frame runs get their start before their first fixedUpdate or update. The update
// and fixedUpdate passes walk lists of the live components that have such a callback, kept as components go
// live and leave (see ComponentList), in the order a walk over all objects would take; objects created
// during a pass join the next one.
class Scene {
  public:
    Scene(Engine& engine, int buildIndex);
    // Dropping a scene runs no callbacks (a killed process runs none either); unload() runs them.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    int buildIndex() const { return buildIndex_; }

    // Creates an active object. Outside a construction its components wake as they are added.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Builds a copy of the template at a world position and rotation (degrees about z), optionally under a
    // parent (keeping that world placement). Its components wake when the whole tree is built.
    GameObject* instantiate(const Template& t, Vec3 position, float rotation = 0,
                            GameObject* parent = nullptr);
    // Marks obj and its children; they are removed at the end of this frame, together with any child added
    // to them meanwhile (a child moved out to a surviving parent stays). Destroying twice is harmless.
    void destroy(GameObject* obj);

    // While a Construction lives, components added to new objects wait; its end wakes them in creation order.
    class Construction {
      public:
        explicit Construction(Scene& scene);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

      private:
        Scene& scene_;
    };

    // First root object with the name, or a slash path from a root ("canvas/panel/button"); nullptr when
    // none.
    GameObject* find(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;

    void frame();
    // Runs onDisable and onDestroy for everything, as when a scene is replaced by another.
    void unload();

    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    PhysicsWorld& physics() { return *physics_; }

    // True while frame() runs (a scene can't be replaced then).
    bool inFrame() const { return inFrame_; }

    // The scene's own instance of T, made on first use and dropped with the scene: where a module above the
    // engine keeps what it knows of one scene (the widgets index its canvases there).
    template <class T>
    T& context() {
        static const size_t slot = nextContextSlot_++;  // one number per kind, for every scene
        if (contexts_.size() <= slot) contexts_.resize(slot + 1);
        if (!contexts_[slot]) contexts_[slot] = std::make_shared<T>();
        return *static_cast<T*>(contexts_[slot].get());
    }

    // Engine side, used by GameObject.
    void wake(GameObject& obj);
    void deferWake(GameObject& obj);  // inside a construction: wake obj when it ends
    void propagateEnable(GameObject& obj);
    void propagateDisable(GameObject& obj);
    void awaitStart(GameObject& obj);  // a component of obj went live before its start
    // An object was given to a parent whose teardown has run: the end of the frame must look for orphans.
    void noteChildOfTornDown() { orphansPossible_ = true; }
    // Every change of a component's live state goes through here, which keeps the pass lists.
    void setLive(Component& component, bool live);
    // How many live components the update and fixedUpdate passes visit; for tests of the bookkeeping.
    size_t updateListSize() const { return updaters_.size(); }
    size_t fixedUpdateListSize() const { return fixedUpdaters_.size(); }
    bool constructing() const { return constructionDepth_ > 0; }

  private:
    void runStarts();
    void fixedStep();
    // Calls call(component) on every started component of list (membership flag member), in list order;
    // drops those that turn out to have no such callback (flag skipped).
    template <class Call>
    void runOnStarted(ComponentList& list, bool Component::*member, const char* what, Call call,
                      bool Component::*skipped);
    static void listIn(ComponentList& list, Component& c, bool& member, bool wanted);
    void removeDestroyed();
    void disableTree(GameObject& obj);
    void enableTree(GameObject& obj);
    void collectTree(GameObject& obj, std::vector<GameObject*>& out);
    void tearDown(std::span<GameObject* const> objects);
    void destroyOrphans();

    Engine& engine_;
    int buildIndex_;
    std::unique_ptr<PhysicsWorld> physics_;  // declared first: destroyed after the objects that use it
    RoutineScheduler routines_;
    TweenManager tweens_;
    std::vector<std::shared_ptr<void>> contexts_;  // by kind's slot; outlives the objects
    static inline size_t nextContextSlot_ = 0;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> marked_;  // marked by destroy() since the last removal; may repeat
    std::vector<GameObject*> unwoken_;
    std::vector<GameObject*> awaitingStart_;  // may hold an object more than once
    ComponentList updaters_, fixedUpdaters_;
    uint64_t createdCount_ = 0;
    int constructionDepth_ = 0;
    bool orphansPossible_ = false;
    bool unloaded_ = false;
    bool inFrame_ = false;
};
