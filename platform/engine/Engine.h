#pragma once
#include <cassert>
#include <cstdint>
#include <functional>

#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/SortingLayers.h"

class AdNetwork;
class AnalyticsService;
class AppEventsService;
class AttributionService;
class AudioSystem;
class LocalClock;
class Os;
class PrefStore;
class RemoteConfigService;
class Scene;

// The services one running game needs, owned by the app and handed to the engine. A service the run has not
// set asserts when asked for.
struct EngineServices {
    PrefStore* store = nullptr;
    Os* os = nullptr;
    AudioSystem* audio = nullptr;
    RemoteConfigService* remote = nullptr;
    LocalClock* clock = nullptr;
    AdNetwork* ads = nullptr;
    AttributionService* attribution = nullptr;  // optional: a run without them reports no events there
    AppEventsService* appEvents = nullptr;
    AnalyticsService* analytics = nullptr;
};

// One running game: time, the random generator, the pointer, the scenes and the services. The backend
// feeds input and calls frame() once per frame.
class Engine {
  public:
    Engine(uint64_t seed, int screenWidth, int screenHeight, bool headless);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    Scene* scene() const { return scenes_.current(); }
    // The drawing layers of this game's scenes.
    SortingLayers& sortingLayers() { return sortingLayers_; }
    const SortingLayers& sortingLayers() const { return sortingLayers_; }

    void setServices(const EngineServices& services) { services_ = services; }
    PrefStore& store() const { return *must(services_.store); }
    Os& os() const { return *must(services_.os); }
    AudioSystem& audio() const { return *must(services_.audio); }
    RemoteConfigService& remote() const { return *must(services_.remote); }
    LocalClock& clock() const { return *must(services_.clock); }
    AdNetwork& ads() const { return *must(services_.ads); }
    const EngineServices& services() const { return services_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    bool headless() const { return headless_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Runs before the scene's frame: the widgets take the pointer first (so an overlay gets the finger before
    // the battlefield).
    std::function<void(Scene&)> inputPhase;
    // Runs at the very start of each frame (the headless run settles service work here).
    std::function<void()> beforeFrame;

    // One frame of realDt seconds. The backend has set this frame's pointer state before.
    void frame(float realDt);

  private:
    template <class T>
    static T* must(T* service) {
        assert(service && "service not set for this run");
        return service;
    }
    Time time_;
    Random random_;
    Input input_;
    EngineServices services_;
    SortingLayers sortingLayers_;
    int screenWidth_, screenHeight_;
    bool headless_;
    int targetFrameRate_ = -1;
    SceneManager scenes_;  // last: its scenes use everything above while they unload
};
