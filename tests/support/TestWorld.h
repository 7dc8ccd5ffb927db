#pragma once
// The game as tests and benchmarks play it: the shipped content (or a catalogue of its first levels), the
// scenes its builders make, run headless by the game's own runner on a temporary data dir of its own. A
// step that can't be carried out throws std::runtime_error saying why, which fails the test that asked for
// it.
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/harness/GameRunner.h"
#include "app/harness/StateWriter.h"
#include "platform/engine/Vec3.h"

class AudioSystem;
class FighterBrain;
class DeploymentSettings;
class ArmyManager;
class Engine;
class GameButtonManager;
class GameObject;
class GameController;
class GoldManager;
class LevelGenerator;
class Os;
class PrefStore;
class Scene;

struct TestWorldOptions {
    uint64_t seed = 1;
    int width = 1080, height = 1920;
    size_t meleeLevels = 0, fireLevels = 0;  // a catalogue of the first levels of each kind; 0: all of them
    std::string remoteUrl;                   // where remote values are fetched; empty: the data dir's file
    std::map<std::string, std::string> remote;  // what the data dir's remote server answers from the start
    const DeploymentSettings* settings =
        nullptr;  // the deployment settings (outliving the world); null: the shipped
};

class TestWorld {
  public:
    static constexpr double frameSeconds = GameRunner::headlessFrameSeconds;

    // Starts the process: the start scene, which hands over to the game scene within a few frames.
    explicit TestWorld(const TestWorldOptions& options = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // ---- getting somewhere ----
    void reachCreation();  // the game scene is built; its controller has not started
    void reachStartup();   // the controller's start-up sequence ran; startTime is the game time of it
    void reachLevel();     // past the first-level step: both armies placed, the game screen shown
    // Both armies removed (and gone, a frame later); the console, sounds and haptics drained: what the
    // console queries below see starts here.
    void clearStage();

    void frames(int64_t count);
    void wait(double seconds);
    void waitUntil(double gameTime);
    // One frame of another length, straight to the engine (the local clock stays where it is).
    void frameOf(float seconds);
    // Script lines through the runner, as QA scenarios drive it.
    void script(const std::string& text);
    void setRemote(const std::string& key, const std::string& value);
    // Drops the process as a kill would and starts it again on the same data dir.
    void restart();
    double time();

    // ---- the game's parts ----
    GameRunner& runner() { return *runner_; }
    Engine& engine();
    Scene& scene();
    PrefStore& store();
    Os& os();
    AudioSystem& audio();
    GameController& gm();
    ArmyManager& army();
    GoldManager& gold();
    GameButtonManager& buttons();
    LevelGenerator& levels();
    StateWriter::Json state() { return runner_->peekState(); }
    const std::filesystem::path& dataDir() const { return dataDir_.path(); }
    // What `state` commands printed since the last call.
    std::string takeOutput();
    static FighterBrain& ai(GameObject* fighter);

    // ---- the console ----
    std::vector<std::string> takeLog();     // lines since the last call
    int logCount(const std::string& line);  // lines exactly so since the start or clearStage()
    bool logged(const std::string& part);   // a line containing part since the start or clearStage()
    std::vector<std::string> takeSounds();  // sounds started since the last call
    int takeHaptics();                      // haptic pulses since the last call

    // ---- the grids ----
    GameObject* cell(bool ally, const std::string& coord);
    GameObject* marker(bool ally, const std::string& coord);
    // The fighter standing in a cell (its last child after the marker not being destroyed), or nullptr.
    GameObject* occupant(bool ally, const std::string& coord);
    int idIn(bool ally, const std::string& coord);  // -1: nobody there
    Vec3 centre(bool ally, const std::string& coord);
    // A point of the battlefield that no cell, fighter or control covers: between the two grids.
    Vec3 openGround();

    // ---- the finger, at world points; each call simulates one frame ----
    void down(Vec3 world);
    void move(Vec3 world);
    void up();
    // Press on the player's fighter in cell from, slide through the via cells and let go over the last.
    void drag(const std::string& from, const std::vector<std::string>& via);
    // A finger's tap on the centre of the visible control of that name (two frames).
    void press(const std::string& control);

    double startTime = 0;

  private:
    bool started();
    void pullLog();

    TempDir dataDir_{"mergearmy-world"};
    std::ostringstream out_;
    std::unique_ptr<GameRunner> runner_;
    std::vector<std::string> logSeen_;
    size_t logTaken_ = 0;
};
