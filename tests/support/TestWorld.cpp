/*
 * Drives a headless game for tests. The constructor loads or reuses the content, fills a
 * SessionConfig and starts a GameRunner, through which the other methods advance frames, send
 * pointer events and look up parts of the running game. The reach methods step the game to a known
 * point, and clearStage() empties the field and the records from there. Log lines collect in
 * logSeen_, where the console queries read them. World positions become screen pixels before they
 * go to the runner as a finger.
 */
#include "TestWorld.h"

#include <stdexcept>
#include <utility>

#include "app/harness/Script.h"
#include "app/runtime/HeadlessDisplay.h"
#include "army/ArmyManager.h"
#include "battle/FighterBrain.h"
#include "content/ContentLibrary.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "levels/LevelGenerator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/os/Os.h"
#include "platform/render/Camera.h"
#include "services/DeploymentSettings.h"
#include "ui/GameButtonManager.h"

namespace {

// Content is loaded once per catalogue size and kept for the process: scenes refer into it.
const ContentLibrary& contentFor(size_t meleeLevels, size_t fireLevels) {
    static std::map<std::pair<size_t, size_t>, std::unique_ptr<ContentLibrary>> loaded;
    // The lookup creates an empty entry for new sizes. A failed load leaves it empty, so the next
    // call with those sizes tries again. Entries of a std::map stay where they are when others are
    // added, so returned references stay valid.
    auto& library = loaded[{meleeLevels, fireLevels}];
    if (!library) {
        std::string error;
        library = ContentLibrary::load(ContentLibrary::defaultDir(), &error, {meleeLevels, fireLevels});
        if (!library) throw std::runtime_error(error);
    }
    return *library;
}

const DeploymentSettings& shippedSettings() {
    static const DeploymentSettings defaults = DeploymentSettings::defaults();
    return defaults;
}

// Turns a missing part into an exception, which lets the accessors return references. The word
// passed in completes the message: "scene" gives "the game has no scene now".
template <class T>
T& need(T* part, const char* what) {
    if (!part) throw std::runtime_error(std::string("the game has no ") + what + " now");
    return *part;
}

}  // namespace

TestWorld::TestWorld(const TestWorldOptions& options) {
    Log::setEcho(false);
    const ContentLibrary& content = contentFor(options.meleeLevels, options.fireLevels);
    SessionConfig config;
    config.dataDir = dataDir_.path();
    config.seed = options.seed;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    // The config keeps a pointer, so the default settings live in a static that outlasts the
    // worlds using it.
    config.settings = options.settings ? options.settings : &shippedSettings();
    config.remoteUrl = options.remoteUrl.empty() ? "file://" + (dataDir_ / "remote-server.json").string()
                                                 : options.remoteUrl;
    config.registerScenes = [&content](SceneManager& scenes, GameContext& game) {
        content.registerScenes(scenes, game);
    };
    std::string error;
    runner_ = GameRunner::start(config, std::make_unique<HeadlessDisplay>(), out_, &error);
    if (!runner_) throw std::runtime_error(error);
    for (const auto& [key, value] : options.remote) setRemote(key, value);
}

// The runner goes first, so that whatever it logs while shutting down is dropped by take() before
// the echo is switched on. The log is shared by the process, and leftover lines would show up in
// the next world's queries.
TestWorld::~TestWorld() {
    runner_.reset();
    Log::take();
    Log::setEcho(true);
}

// ---- getting somewhere ----------------------------------------------------------------------------------

bool TestWorld::started() {
    // The managers are looked up by the start-up sequence's first step.
    GameController* g = runner_->session().game().controller.get();
    return g && g->managers().playerSettings;
}

// Runs single frames so that it stops on the very frame that built the controller. The last check
// makes sure the start-up sequence has not run yet, since the caller counts on acting before it.
// After 600 frames without a controller it gives up.
void TestWorld::reachCreation() {
    for (int i = 0; i < 600 && !runner_->session().game().controller; ++i) frames(1);
    if (!runner_->session().game().controller) throw std::runtime_error("the game scene never loaded");
    if (started()) throw std::runtime_error("the controller started in the frame that built it");
}

void TestWorld::reachStartup() {
    for (int i = 0; i < 600 && !started(); ++i) frames(1);
    if (!started()) throw std::runtime_error("the game scene never started");
    startTime = time();
}

void TestWorld::reachLevel() {
    reachStartup();
    // The deadline counts from startTime, and the two frames on top leave a margin for a step that
    // falls due exactly four seconds after it.
    waitUntil(startTime + 4.0 + 2 * frameSeconds);
}

// The frame after the removal lets the destroyed fighters go, and it has to come before the
// draining so that its own log lines, sounds and pulses are dropped too. logTaken_ is an index
// into logSeen_ and must return to 0 with it, or takeLog() would start past the end.
void TestWorld::clearStage() {
    army().destroyAndClearStage();
    frames(1);
    pullLog();
    logSeen_.clear();
    logTaken_ = 0;
    takeSounds();
    takeHaptics();
}

void TestWorld::frames(int64_t count) {
    runner_->runFrames(count);
}

void TestWorld::wait(double seconds) {
    runner_->waitSeconds(seconds);
}

// The small tolerance keeps a clock that falls short of the target only by rounding from costing
// one more frame. A target already passed runs no frame.
void TestWorld::waitUntil(double gameTime) {
    while (time() + 1e-9 < gameTime) frames(1);
}

void TestWorld::frameOf(float seconds) {
    engine().frame(seconds);
}

// The whole text is parsed first, so a syntax error throws before any command has run. A failing
// command throws what the runner wrote about it.
void TestWorld::script(const std::string& text) {
    std::string error;
    auto parsed = Script::parse(text, &error);
    if (!parsed) throw std::runtime_error(error);
    std::ostringstream err;
    if (runner_->runScript(*parsed, err) != 0) throw std::runtime_error(err.str());
}

void TestWorld::setRemote(const std::string& key, const std::string& value) {
    std::string error;
    if (!runner_->setRemote(key, value, &error)) throw std::runtime_error(error);
}

void TestWorld::restart() {
    std::string error;
    if (!runner_->restart(&error)) throw std::runtime_error(error);
}

double TestWorld::time() {
    return engine().time().time();
}

// ---- the game's parts -----------------------------------------------------------------------------------

Engine& TestWorld::engine() {
    // This and the accessors below look their part up on every call instead of keeping it, because
    // restart() and a change of scene replace objects. Call them again after either one; a
    // reference held from before does not follow.
    return runner_->session().engine();
}
Scene& TestWorld::scene() {
    return need(engine().scene(), "scene");
}
PrefStore& TestWorld::store() {
    return runner_->store();
}
Os& TestWorld::os() {
    return runner_->session().os();
}
AudioSystem& TestWorld::audio() {
    return runner_->session().audio();
}
GameController& TestWorld::gm() {
    return need(runner_->session().game().controller.get(), "game controller");
}
ArmyManager& TestWorld::army() {
    return need(gm().managers().armyManager, "army manager");
}
GoldManager& TestWorld::gold() {
    return need(gm().managers().goldManager, "gold manager");
}
GameButtonManager& TestWorld::buttons() {
    return need(gm().managers().gameButtonManager, "button manager");
}
LevelGenerator& TestWorld::levels() {
    return need(gm().managers().levelGenerator, "level generator");
}

std::string TestWorld::takeOutput() {
    std::string text = out_.str();
    out_.str({});
    return text;
}

FighterBrain& TestWorld::ai(GameObject* fighter) {
    return need(need(fighter, "fighter there").getComponent<FighterBrain>(), "fighter behaviour on it");
}

// ---- the console ----------------------------------------------------------------------------------------

void TestWorld::pullLog() {
    // Moves the lines out of the shared log into logSeen_, which keeps them after they were handed
    // out. That way takeLog() returns a line once, while logCount() and logged() still find it
    // later.
    for (std::string& line : Log::take()) logSeen_.push_back(std::move(line));
}

std::vector<std::string> TestWorld::takeLog() {
    pullLog();
    // With five lines seen and logTaken_ at 3, this copies the last two and the index moves to 5.
    std::vector<std::string> lines(logSeen_.begin() + static_cast<std::ptrdiff_t>(logTaken_), logSeen_.end());
    logTaken_ = logSeen_.size();
    return lines;
}

int TestWorld::logCount(const std::string& line) {
    pullLog();
    int n = 0;
    for (const std::string& l : logSeen_) n += l == line;
    return n;
}

bool TestWorld::logged(const std::string& part) {
    pullLog();
    for (const std::string& l : logSeen_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::vector<std::string> TestWorld::takeSounds() {
    return audio().takeSounds();
}

int TestWorld::takeHaptics() {
    return os().takeHaptics();
}

// ---- the grids ------------------------------------------------------------------------------------------

GameObject* TestWorld::cell(bool ally, const std::string& coord) {
    GameObject* grid = ally ? gm().parts().theGrid : gm().parts().enemyGrid;
    return &need(ArmyManager::findCell(grid, coord), ("cell " + coord).c_str());
}

GameObject* TestWorld::marker(bool ally, const std::string& coord) {
    return cell(ally, coord)->child(0);
}

GameObject* TestWorld::occupant(bool ally, const std::string& coord) {
    GameObject* c = cell(ally, coord);
    // The decrement happens after the comparison, so three children are visited as 2, then 1.
    // Child 0 is the marker and is never returned, and a cell with the marker alone skips the
    // loop.
    for (size_t i = c->childCount(); i-- > 1;)
        if (!c->child(i)->markedForDestroy()) return c->child(i);
    return nullptr;
}

int TestWorld::idIn(bool ally, const std::string& coord) {
    GameObject* f = occupant(ally, coord);
    return f ? ai(f).record()->id : -1;
}

Vec3 TestWorld::centre(bool ally, const std::string& coord) {
    return cell(ally, coord)->transform().position();
}

Vec3 TestWorld::openGround() {
    // Halfway between the rows of the two grids that face each other, off the statue's middle line.
    Vec3 mine = centre(true, "00"), theirs = centre(false, "00");
    return {mine.x, (mine.y + theirs.y) / 2, 0};
}

// ---- the finger -----------------------------------------------------------------------------------------

namespace {
// The camera's y and the pointer's y run in opposite directions, so y is flipped: on a screen 1920
// high, 480 becomes 1440.
Vec2 pixelOf(Engine& engine, Scene& scene, Vec3 world) {
    Camera& camera = need(Camera::main(scene), "main camera");
    Vec3 screen = camera.worldToScreen(world);
    return {screen.x, static_cast<float>(engine.screenHeight()) - screen.y};
}
}  // namespace

void TestWorld::down(Vec3 world) {
    runner_->pointerDown(pixelOf(engine(), scene(), world));
}

void TestWorld::move(Vec3 world) {
    runner_->pointerMove(pixelOf(engine(), scene(), world));
}

void TestWorld::up() {
    runner_->pointerUp();
}

void TestWorld::press(const std::string& control) {
    auto centre = runner_->visibleControlCentre(control);
    if (!centre) throw std::runtime_error("no visible control named " + control);
    runner_->pointerDown(*centre);
    runner_->pointerUp();
}

void TestWorld::drag(const std::string& from, const std::vector<std::string>& via) {
    Vec3 at = centre(true, from);
    down(at);
    for (const std::string& coord : via) {
        Vec3 to = centre(true, coord);
        // Each leg is cut into eight equal moves, the last landing on the cell's centre, so the
        // finger also crosses the ground in between. Two via cells make one press, sixteen moves
        // and one release. An empty list lets go where it pressed.
        for (int i = 1; i <= 8; ++i) move(at + (to - at) * (static_cast<float>(i) / 8));
        at = to;
    }
    up();
}
