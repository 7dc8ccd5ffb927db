#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

// Headless frames are exactly 1/60 s.
inline constexpr float frameDt = 1.0f / 60;

// Writes each of its callbacks as "id.event" into a shared list; fixedUpdate and update only when asked, as
// they come every frame. Hooks let a test act from inside a callback.
class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& log, std::string id, bool frames)
        : log_(log), id_(std::move(id)), frames_(frames) {}

    std::function<void()> onUpdate, onDestroyed;
    int updates = 0, fixedUpdates = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (frames_) note("fixed");
    }
    void update() override {
        ++updates;
        if (frames_) note("update");
        if (auto hook = onUpdate) hook();  // a copy, so a hook may clear itself
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override {
        note("onDestroy");
        if (auto hook = onDestroyed) hook();
    }

  private:
    void note(const char* event) { log_.push_back(id_ + "." + event); }
    std::vector<std::string>& log_;
    std::string id_;
    bool frames_;
};

// A headless engine with one empty scene (build number 0) loaded.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : engine(1, 1080, 1920, true) {
        engine.scenes().registerScene(0, [](Scene&) {});
        engine.scenes().loadNow(0);
        Log::take();
    }

    Scene& scene() { return *engine.scene(); }
    Time& time() { return engine.time(); }
    // Runs whole frames; each writes "#N" (its frame number) to the log first.
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            if (markFrames) log.push_back("#" + std::to_string(engine.time().frameCount() + 1));
            engine.frame(frameDt);
        }
    }
    // An object named id with one Recorder of the same id.
    GameObject* recorded(const std::string& id, GameObject* parent = nullptr) {
        GameObject* obj = scene().createObject(id, parent);
        obj->addComponent<Recorder>(log, id, recordFrames);
        return obj;
    }
    static Recorder& recorder(GameObject* obj) { return *obj->getComponent<Recorder>(); }
    static bool logged(const std::vector<std::string>& lines, const std::string& line) {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }

    Engine engine;
    std::vector<std::string> log;
    bool recordFrames = true;
    bool markFrames = true;
};
