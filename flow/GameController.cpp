/*
 * Runs the level loop of the game scene: one start-up sequence, then preparation and fight by
 * turns. start() leads through startupSequence() to a timer, whose firstLevelStep() reveals the
 * game screen and places the first armies. startFight() opens a fight, and nextLevel(),
 * restartLevel() and retryLevel() rebuild the stage through baseInit(). The phases share
 * fightStarted_, which also decides whether update() holds the camera at initialCamPos_, and
 * isFail_, which carries a defeat into the replay. The manager pointers are null until the second
 * start-up step, so the level methods check what they need before working.
 */
#include "flow/GameController.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "army/ArmyManager.h"
#include "battle/RocketManager.h"
#include "battle/TweenKit.h"
#include "economy/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "game/NumberText.h"
#include "game/PlayerSettings.h"
#include "game/Wiring.h"
#include "levels/LevelGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/os/Os.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "presentation/BackgroundTheme.h"
#include "presentation/CameraController.h"
#include "presentation/SoundManager.h"
#include "services/AdService.h"
#include "services/GameTelemetry.h"
#include "services/RemoteSettings.h"
#include "ui/GameButtonManager.h"
#include "ui/TutorialManager.h"

// The first controller to awake finds no other with kept_ set and claims the scene; a later one
// finds it and destroys its own object. It returns with kept_ still false, which stops start()
// from running the sequence a second time.
void GameController::awake() {
    for (const auto& object : scene().objects()) {
        const GameController* other = object->getComponent<GameController>();
        if (other && other != this && other->kept_) {
            scene().destroy(&gameObject());
            return;
        }
    }
    kept_ = true;
}

void GameController::start() {
    if (!kept_) return;
    startupSequence();
}

// The camera is found once: the lock and every projectile ask for it, and a scene walk each time is waste.
GameObject* GameController::mainCamera() const {
    // The Ref goes empty once the camera object is gone, so the next call searches again instead
    // of handing out a stale pointer. Without a camera in the scene the result is null, which
    // callers have to check.
    if (!mainCamera_) {
        Camera* cam = Camera::main(scene());
        mainCamera_ = cam ? &cam->gameObject() : nullptr;
    }
    return mainCamera_.get();
}

namespace {

// Start-up steps reach scene references and managers through this, so a missing one ends the sequence at
// its step, as a failed step should, instead of crashing the game.
template <class T>
T& req(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("missing ") + what);
    return *p;
}

struct StartupStep {
    int number;
    const char* name;
    std::function<void()> run;
};

// Runs one step; on failure writes the line that names it and says why.
bool ran(const StartupStep& step) {
    std::string why;
    try {
        step.run();
        return true;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "unknown error";
    }
    // With no loader wired, the line reads "*** start-up stopped at step 6 (show the loader):
    // missing loader".
    Log::write("*** start-up stopped at step " + std::to_string(step.number) + " (" + step.name +
               "): " + why);
    return false;
}

}  // namespace

// The steps run in this order; the first that fails ends the sequence and the game goes on with whatever
// was done.
void GameController::startupSequence() {
    // Later steps lean on checks made by earlier ones: step 3 proves playerSettings for steps 11
    // and 13 and ads for step 14, step 4 proves both grids for step 5, and step 6 proves the
    // loader for step 9. A step moved ahead of its check could dereference null instead of ending
    // in a logged stop. The timer of step 10 fires after step 14 has run, so afterWaitProcess()
    // already knows the device class. A failure after step 10 does not cancel that timer.
    const StartupStep steps[] = {
        {1, "clear isFail", [this] { isFail_ = false; }},
        {2, "look up the managers", [this] { lookUpManagers(); }},
        {3, "initialise the managers", [this] { initManagers(); }},
        {4, "hide the game screen", [this] { hideGameScreen(); }},
        {5, "setgridPos", [this] { setGridPos(); }},
        {6, "show the loader", [this] { req(parts_.loader, "loader").gameObject().setActive(true); }},
        {7, "initialCamPos",
         [this] { initialCamPos_ = req(mainCamera(), "main camera").transform().position(); }},
        {8, "initLevel and statueActivator",
         [this] {
             req(managers_.levelGenerator, "levelGenerator").initLevel();
             managers_.levelGenerator->statueActivator();
         }},
        {9, "fill the loader", [this] { TweenKit::fillSlider(*parts_.loader, 3.5f); }},
        {10, "first-level timer", [this] { startRoutine(waitAndDo(4.0f, [this] { firstLevelStep(); })); }},
        {11, "setInterstitialTime", [this] { managers_.playerSettings->setInterstitialTime(); }},
        {12, "checkSettingsButtons", [this] { checkSettingsButtons(); }},
        {13, "rateUsClicked", [this] { managers_.playerSettings->restoreRateUsAnswer(); }},
        {14, "device class", [this] { applyDeviceClass(); }},
    };
    for (const StartupStep& step : steps)
        if (!ran(step)) return;
}

// The gold account's costs depend on the create counters, so the army manager comes first.
void GameController::initManagers() {
    // The texts given to req() are what the log shows, and some differ from the member names:
    // "missing charManager" means armyManager was not found, and "missing permData" means
    // playerSettings.
    req(managers_.armyManager, "charManager").init();
    req(managers_.playerSettings, "permData").init();
    req(managers_.cameraController, "camController").initPos();
    req(managers_.ads, "admostManager").init(GameButtonManager::askConsent(managers_.gameButtonManager));
    req(managers_.goldManager, "goldManager").init();
}

void GameController::hideGameScreen() {
    req(parts_.levelStartBar, "levelStartBar").setActive(false);
    req(parts_.topBar, "topBar").setActive(false);
    req(parts_.theGrid, "theGrid").setActive(false);
    req(parts_.enemyGrid, "enemyGrid").setActive(false);
}

// Results are stored unchecked, so a manager absent from this object stays null and is noticed
// only where it is needed: in req(), in a requireWired() list or in a plain null test.
void GameController::lookUpManagers() {
    GameObject& self = gameObject();
    managers_.gameButtonManager = self.getComponent<GameButtonManager>();
    managers_.levelGenerator = self.getComponent<LevelGenerator>();
    managers_.backgroundTheme = self.getComponent<BackgroundTheme>();
    managers_.cameraController = self.getComponent<CameraController>();
    managers_.armyManager = self.getComponent<ArmyManager>();
    managers_.ads = self.getComponent<AdService>();
    managers_.playerSettings = self.getComponent<PlayerSettings>();
    managers_.goldManager = self.getComponent<GoldManager>();
    managers_.soundManager = self.getComponent<SoundManager>();
    managers_.tutorialManager = self.getComponent<TutorialManager>();
    managers_.telemetry = self.getComponent<GameTelemetry>();
    managers_.rocketManager = self.getComponent<RocketManager>();
    managers_.offlineEarningManager = self.getComponent<OfflineEarningManager>();
}

DeviceClass GameController::deviceClassOf(int width, int height) {
    // The ratio is taken in single precision and compared with the double constants, so 1080 x 1920 (0.5625f)
    // lands in no class and 1152 x 1920 in semiBadTablet.
    float ratio = static_cast<float>(width) / static_cast<float>(height);
    double r = ratio;
    if (r >= 0.62) return DeviceClass::badTablet;
    if (r >= 0.58) return DeviceClass::semiBadTablet;
    if (r >= 0.49 && r < 0.56) return DeviceClass::lowrisk;
    return DeviceClass::none;
}

DeviceClass GameController::deviceClass() const {
    return deviceClass_;
}

void GameController::moveDownByWorldUnits(GameObject* obj, float worldUnits) {
    if (!obj) return;
    // Widgets live in canvas units (1080 x 1920 scaled to fit); a world unit is one camera-height share of
    // it.
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    float w = static_cast<float>(engine().screenWidth()), h = static_cast<float>(engine().screenHeight());
    // On a 1536 x 2048 screen the scale is min(1.422, 1.067) = 1.067, so the canvas is 2048 /
    // 1.067 = 1920 units high. If the camera sees 10 world units, one of them is 192 canvas units,
    // and a move of 0.35 lowers the object by 67.2.
    float canvasScale = std::min(w / 1080.0f, h / 1920.0f);
    float canvasPerWorld = (h / canvasScale) / cam->visibleHeight();
    Vec3 p = obj->transform().localPosition();
    obj->transform().setLocalPosition({p.x, p.y - worldUnits * canvasPerWorld, p.z});
}

void GameController::applyDeviceClass() {
    switch (deviceClassOf(engine().screenWidth(), engine().screenHeight())) {
        case DeviceClass::badTablet:
            applyBadTablet();
            break;
        case DeviceClass::semiBadTablet:
            deviceClass_ = DeviceClass::semiBadTablet;
            break;
        case DeviceClass::lowrisk:
            deviceClass_ = DeviceClass::lowrisk;
            break;
        case DeviceClass::none:
            break;
    }
}

void GameController::applyBadTablet() {
    // Recorded before the req() calls that can throw: a missing start button then ends step 14,
    // but afterWaitProcess() and baseInit() still keep the banner hidden.
    deviceClass_ = DeviceClass::badTablet;
    managers_.ads->hideBanner();
    GameObject& start = req(req(managers_.gameButtonManager, "gameButtonManager").parts().startFightButton,
                            "startFightButton");
    start.transform().setLocalScale({0.9f, 0.9f, 0.9f});
    moveDownByWorldUnits(&start, 0.35f);
    for (const PurchaseButtons& b : managers_.gameButtonManager->parts().purchase) {
        moveDownByWorldUnits(b.ad, 0.35f);
        moveDownByWorldUnits(b.gold, 0.35f);
    }
}

void GameController::firstLevelStep() {
    requireWired({{parts_.levelStartBar, "levelStartBar"},
                  {parts_.topBar, "topBar"},
                  {parts_.theGrid, "theGrid"},
                  {parts_.enemyGrid, "enemyGrid"},
                  {parts_.loader, "loader"}});
    parts_.levelStartBar->setActive(true);
    parts_.topBar->setActive(true);
    parts_.theGrid->setActive(true);
    parts_.enemyGrid->setActive(true);
    parts_.loader->gameObject().setActive(false);
    afterWaitProcess();
}

// Completes the first level, for which step 8 ran only initLevel() and statueActivator(): the
// armies are placed here by initCharacterPos(). Later levels go through baseInit() instead, so a
// change to how a level is presented may be needed in both.
void GameController::afterWaitProcess() {
    requireWired({{managers_.ads, "admostManager"},
                  {managers_.gameButtonManager, "gameButtonManager"},
                  {managers_.playerSettings, "permData"},
                  {managers_.tutorialManager, "tutorialManager"},
                  {managers_.offlineEarningManager, "offlineEarningManager"},
                  {managers_.rocketManager, "rocketManager"}});
    if (deviceClass_ == DeviceClass::badTablet)
        managers_.ads->hideBanner();
    else
        managers_.ads->showBanner();
    managers_.gameButtonManager->refreshCharacterButtons(false);
    initCharacterPos(false);
    refreshLevelText();
    managers_.tutorialManager->init();
    if (managers_.playerSettings->savedLevel() == 2 && managers_.tutorialManager->parts().hand3)
        managers_.tutorialManager->parts().hand3->setActive(true);
    engine().os().requestPermission("android.permission.POST_NOTIFICATIONS");
    managers_.playerSettings->setAdFrequency(RemoteSettings::getData(engine(), RemoteKey::intfreq));
    managers_.gameButtonManager->appearRocketButton();
    managers_.offlineEarningManager->startupJobs();
    managers_.rocketManager->init();
}

// Rebuilds the stage for whatever savedLevel() returns, so nextLevel() must store the new level
// before calling this. A true isFailRetry replays the level with reduced enemy health.
void GameController::baseInit(bool isFailRetry) {
    requireWired({{managers_.ads, "admostManager"},
                  {managers_.levelGenerator, "levelGenerator"},
                  {managers_.armyManager, "charManager"},
                  {managers_.gameButtonManager, "gameButtonManager"},
                  {managers_.playerSettings, "permData"},
                  {managers_.tutorialManager, "tutorialManager"},
                  {mainCamera(), "main camera"}});
    if (deviceClass_ != DeviceClass::badTablet) managers_.ads->showBanner();
    managers_.levelGenerator->statueActivator();
    refreshLevelText();
    // Cleared before the camera goes back, so that update() holds the preparation position from
    // here on. The old stage is then emptied before initCharacterPos() places new fighters on it.
    fightStarted_ = false;
    managers_.armyManager->destroyAndClearStage();
    mainCamera()->transform().setPosition(initialCamPos_);
    managers_.levelGenerator->initLevel();
    initCharacterPos(isFailRetry);
    managers_.gameButtonManager->refreshCharacterButtons(true);
    managers_.gameButtonManager->showButtons();
    if (managers_.playerSettings->savedLevel() == 2 && managers_.tutorialManager->parts().hand3)
        managers_.tutorialManager->parts().hand3->setActive(true);
    managers_.gameButtonManager->appearRocketButton();
}

void GameController::restartLevel() {
    baseInit(true);
}

// Does the same rebuild as restartLevel(), for callers that know only the LevelLoop interface.
// isFail_ is left alone, so a defeat noted by markLevelFailed() still shows in lastFightLost()
// during the replay.
void GameController::retryLevel() {
    baseInit(true);
}

void GameController::markLevelFailed() {
    isFail_ = true;
}

void GameController::initCharacterPos(bool isFailRetry) {
    requireWired({{managers_.armyManager, "charManager"},
                  {managers_.levelGenerator, "levelGenerator"},
                  {managers_.playerSettings, "permData"}});
    managers_.armyManager->startMyArmy();
    managers_.levelGenerator->initEnemy(managers_.playerSettings->savedLevel(), isFailRetry);
    if (isFailRetry) managers_.levelGenerator->reduceEnemyHealth();
}

void GameController::refreshLevelText() {
    if (parts_.levelText)
        parts_.levelText->setText("LEVEL " + std::to_string(managers_.playerSettings->savedLevel()));
}

void GameController::startFight() {
    requireWired({{managers_.armyManager, "charManager"},
                  {managers_.gameButtonManager, "gameButtonManager"},
                  {mainCamera(), "main camera"}});
    if (managers_.armyManager->isHolding()) return;
    managers_.armyManager->saveCurrentArmy();
    // Must be set before goForward(): while it is false, update() puts the camera back at
    // initialCamPos_ every frame and would undo the move.
    fightStarted_ = true;
    managers_.gameButtonManager->hideButtons();
    TweenKit::goForward(*mainCamera(), 1.0f, 1.5f);
    // A side that starts empty (a level whose formation placed nothing) loses no fighter, so no removal
    // would ever decide the fight: decide it now.
    if (managers_.armyManager->enemyFighters().empty() || managers_.armyManager->playerFighters().empty())
        managers_.armyManager->checkWinner();
}

// After a win on level 2 the event is finished_level_2; if levelAfter(2) gives 3, trackLevel()
// receives 3 and the tutorial is reported as completed. The event has to precede the level change
// and baseInit() has to follow it, because both read savedLevel().
void GameController::nextLevel() {
    requireWired({{managers_.levelGenerator, "levelGenerator"},
                  {managers_.playerSettings, "permData"},
                  {managers_.ads, "admostManager"},
                  {managers_.telemetry, "eventController"},
                  {managers_.gameButtonManager, "gameButtonManager"}});
    managers_.levelGenerator->clearFailures();
    isFail_ = false;
    try {
        GameTelemetry::logEvent(engine().services().analytics,
                                "finished_level_" + std::to_string(managers_.playerSettings->savedLevel()));
    } catch (const std::exception& e) {
        // A failed report must not hold up the level change.
        Log::write(std::string("*** finished_level event not reported: ") + e.what());
    }
    managers_.ads->showInterstitialWithCheck();
    // After a claim the store holds this level already (storeNextLevel); stored again for a win without one.
    managers_.playerSettings->setSavedLevel(
        PlayerSettings::levelAfter(managers_.playerSettings->savedLevel()));
    managers_.telemetry->trackLevel(managers_.playerSettings->savedLevel());
    if (managers_.playerSettings->savedLevel() == 3) managers_.telemetry->trackTutorialCompleted();
    baseInit(false);
    managers_.gameButtonManager->showRateUs();
    // Counted last, so the win counter does not include this win yet while showRateUs() runs.
    managers_.levelGenerator->countWin();
}

void GameController::update() {
    if (fightStarted_) return;
    if (GameObject* cam = mainCamera()) cam->transform().setPosition(initialCamPos_);
}

std::string GameController::numberFormatter(int32_t val) {
    return NumberText::shortForm(val);
}

bool GameController::fightRunning() const {
    return fightStarted_;
}

GameObject* GameController::grid(bool ally) const {
    return ally ? parts_.theGrid : parts_.enemyGrid;
}

GameObject* GameController::projectileContainer() const {
    return managers_.levelGenerator ? managers_.levelGenerator->collaborators().spawnAreaBullets : nullptr;
}

bool GameController::lastFightLost() const {
    return isFail_;
}

bool GameController::closing() const {
    return gameObject().markedForDestroy();
}

// Both parameters are taken by value because the coroutine keeps its own copies across co_await; a
// reference to the caller's temporary function would dangle by the time the wait ends.
Routine GameController::waitAndDo(float time, std::function<void()> call) {
    co_await Wait(time);
    call();
}

void GameController::shakeCam() {
    startRoutine(shakeNow(0.15f, 0.2f));
}

Routine GameController::shakeNow(float duration, float magnitude) {
    GameObject* cam = mainCamera();
    if (!cam) co_return;
    Ref<GameObject> camRef(cam);
    Vec3 origin = cam->transform().position();
    float elapsed = 0;
    while (elapsed < duration) {
        if (!camRef) co_return;
        float r1 = engine().random().range(-0.5f, 0.5f);
        float r2 = engine().random().range(-0.5f, 0.5f);
        camRef->transform().setPosition({origin.x + r1 * magnitude, origin.y + r2 * magnitude, origin.z});
        elapsed += engine().time().deltaTime();
        co_await NextFrame();
    }
    if (camRef) camRef->transform().setPosition(origin);
}

void GameController::setGridPos() {
    for (GameObject* grid : {parts_.enemyGrid, parts_.theGrid}) {
        Vec3 p = grid->transform().position();
        grid->transform().setPosition({p.x, p.y - 20.6f, p.z});
    }
}

// An "off" mark is shown when its setting is 0. Missing managers or marks are skipped without an
// error, so they do not end the start-up sequence.
void GameController::checkSettingsButtons() {
    if (!managers_.gameButtonManager || !managers_.playerSettings) return;
    if (managers_.gameButtonManager->parts().vibrationOff)
        managers_.gameButtonManager->parts().vibrationOff->setActive(managers_.playerSettings->vibration() ==
                                                                     0);
    if (managers_.gameButtonManager->parts().soundsOff)
        managers_.gameButtonManager->parts().soundsOff->setActive(managers_.playerSettings->sound() == 0);
}

// Turns off only the drawing of the player's grid; the object itself stays active. A missing grid
// or sprite is ignored.
void GameController::deactivateGridLines() {
    if (auto* sprite = parts_.theGrid ? parts_.theGrid->getComponent<SpriteRenderer>() : nullptr)
        sprite->setEnabled(false);
}

void GameController::printIt(const std::string& val) {
    Log::debug(val);
}
