/*
 * Drives a game scene from loading screen to fight and on to the next level. start() runs a list
 * of start-up steps, the tenth of which sets a timer; when it fires, firstLevelStep() shows the
 * game screen and afterWaitProcess() places both armies. From then on startFight() begins a fight
 * and baseInit() resets the stage for a replay or a new level. fightStarted separates the two
 * phases and frees the camera from update(), while permData->savedLevel decides which enemies and
 * which label a rebuild produces. Manager pointers are usable only after lookUpManagers().
 */
#include "flow/GlobalManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "army/CharacterManager.h"
#include "battle/AnimationManager.h"
#include "battle/RocketManager.h"
#include "economy/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "game/NumberText.h"
#include "game/PermData.h"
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
#include "presentation/CamController.h"
#include "presentation/ColorManager.h"
#include "presentation/SoundManager.h"
#include "services/AdmostManager.h"
#include "services/EventController.h"
#include "services/RemoteDataManager.h"
#include "ui/GameButtonManager.h"
#include "ui/TutorialManager.h"

// kept_ marks the one instance that owns the scene. An instance that finds another already marked
// destroys its own object and leaves its own flag false, so its start() does nothing even if it is
// still called.
void GlobalManager::awake() {
    for (const auto& object : scene().objects()) {
        const GlobalManager* other = object->getComponent<GlobalManager>();
        if (other && other != this && other->kept_) {
            scene().destroy(&gameObject());
            return;
        }
    }
    kept_ = true;
}

void GlobalManager::start() {
    if (!kept_) return;
    startupSequence();
}

// The camera is found once: the lock and every projectile ask for it, and a scene walk each time is waste.
GameObject* GlobalManager::mainCamera() const {
    // An empty Ref means either that no search has succeeded yet or that the camera found earlier
    // is gone; both lead to a new search. The result is null when the scene has no main camera.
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
        // Something thrown that is not a std::exception carries no text to report, but it still
        // has to end the sequence here rather than escape from start().
        why = "unknown error";
    }
    Log::write("*** start-up stopped at step " + std::to_string(step.number) + " (" + step.name +
               "): " + why);
    return false;
}

}  // namespace

// The steps run in this order; the first that fails ends the sequence and the game goes on with whatever
// was done.
void GlobalManager::startupSequence() {
    // The order carries the null checks: lookUpManagers() fills the pointers, initManagers() then
    // proves permData and admostManager for steps 11, 13 and 14, hideGameScreen() proves the grids
    // for setGridPos(), and step 6 proves the loader for step 9. Step 10 only starts a wait of
    // 4.0, longer than the 3.5 given to the loader's fill, and the remaining steps finish before
    // it fires.
    const StartupStep steps[] = {
        {1, "clear isFail", [this] { isFail = false; }},
        {2, "look up the managers", [this] { lookUpManagers(); }},
        {3, "initialise the managers", [this] { initManagers(); }},
        {4, "hide the game screen", [this] { hideGameScreen(); }},
        {5, "setgridPos", [this] { setGridPos(); }},
        {6, "show the loader", [this] { req(loader, "loader").gameObject().setActive(true); }},
        {7, "initialCamPos",
         [this] { initialCamPos = req(mainCamera(), "main camera").transform().position(); }},
        {8, "initLevel and statueActivator",
         [this] {
             req(levelGenerator, "levelGenerator").initLevel();
             levelGenerator->statueActivator();
         }},
        {9, "fill the loader", [this] { AnimationManager::fillSlider(*loader, 3.5f); }},
        {10, "first-level timer", [this] { startRoutine(waitAndDo(4.0f, [this] { firstLevelStep(); })); }},
        {11, "setInterstitialTime", [this] { permData->setInterstitialTime(); }},
        {12, "checkSettingsButtons", [this] { checkSettingsButtons(); }},
        {13, "rateUsClicked", [this] { permData->rateUsClicked = permData->rateus == 1; }},
        {14, "device class", [this] { applyDeviceClass(); }},
    };
    for (const StartupStep& step : steps)
        if (!ran(step)) return;
}

// The gold account's costs depend on the create counters, so the army manager comes first.
void GlobalManager::initManagers() {
    req(charManager, "charManager").init();
    req(permData, "permData").init();
    req(camController, "camController").initPos();
    req(admostManager, "admostManager").init(GameButtonManager::askConsent(gameButtonManager));
    req(goldManager, "goldManager").init();
}

// The four objects hidden here are the ones firstLevelStep() shows again. An object added only to
// this list would stay hidden, since nothing else in this class switches these on.
void GlobalManager::hideGameScreen() {
    req(levelStartBar, "levelStartBar").setActive(false);
    req(topBar, "topBar").setActive(false);
    req(theGrid, "theGrid").setActive(false);
    req(enemyGrid, "enemyGrid").setActive(false);
}

void GlobalManager::lookUpManagers() {
    GameObject& self = gameObject();
    gameButtonManager = self.getComponent<GameButtonManager>();
    levelGenerator = self.getComponent<LevelGenerator>();
    colorManager = self.getComponent<ColorManager>();
    camController = self.getComponent<CamController>();
    charManager = self.getComponent<CharacterManager>();
    admostManager = self.getComponent<AdmostManager>();
    permData = self.getComponent<PermData>();
    goldManager = self.getComponent<GoldManager>();
    soundManager = self.getComponent<SoundManager>();
    tutorialManager = self.getComponent<TutorialManager>();
    eventController = self.getComponent<EventController>();
    rocketManager = self.getComponent<RocketManager>();
    offlineEarningManager = self.getComponent<OfflineEarningManager>();
}

// A wide screen such as 1200 x 1920 gives 0.625 and badTablet; 1080 x 2160 gives 0.5 and lowrisk;
// 1080 x 2400 gives 0.45, below the last range, and none.
DeviceClass GlobalManager::deviceClassOf(int width, int height) {
    // The ratio is taken in single precision and compared with the double constants, so 1080 x 1920 (0.5625f)
    // lands in no class and 1152 x 1920 in semiBadTablet.
    float ratio = static_cast<float>(width) / static_cast<float>(height);
    double r = ratio;
    if (r >= 0.62) return DeviceClass::badTablet;
    if (r >= 0.58) return DeviceClass::semiBadTablet;
    if (r >= 0.49 && r < 0.56) return DeviceClass::lowrisk;
    return DeviceClass::none;
}

// The class is kept as three separate flags, of which applyDeviceClass() sets at most one. If
// several were set, the widest class would win; with none set the answer is none.
DeviceClass GlobalManager::deviceClass() const {
    if (isBadTablet) return DeviceClass::badTablet;
    if (isSemiBadTablet) return DeviceClass::semiBadTablet;
    if (lowriskTable) return DeviceClass::lowrisk;
    return DeviceClass::none;
}

void GlobalManager::moveDownByWorldUnits(GameObject* obj, float worldUnits) {
    if (!obj) return;
    // Widgets live in canvas units (1080 x 1920 scaled to fit); a world unit is one camera-height share of
    // it.
    Camera* cam = Camera::main(scene());
    if (!cam) return;
    float w = static_cast<float>(engine().screenWidth()), h = static_cast<float>(engine().screenHeight());
    float canvasScale = std::min(w / 1080.0f, h / 1920.0f);
    float canvasPerWorld = (h / canvasScale) / cam->visibleHeight();
    Vec3 p = obj->transform().localPosition();
    obj->transform().setLocalPosition({p.x, p.y - worldUnits * canvasPerWorld, p.z});
}

void GlobalManager::applyDeviceClass() {
    switch (deviceClassOf(engine().screenWidth(), engine().screenHeight())) {
        case DeviceClass::badTablet:
            applyBadTablet();
            break;
        case DeviceClass::semiBadTablet:
            isSemiBadTablet = true;
            break;
        case DeviceClass::lowrisk:
            lowriskTable = true;
            break;
        case DeviceClass::none:
            break;
    }
}

void GlobalManager::applyBadTablet() {
    // Set first, so that the banner stays hidden on later levels even if the missing start button
    // makes req() throw below.
    isBadTablet = true;
    admostManager->hideBanner();
    GameObject& start = req(req(gameButtonManager, "gameButtonManager").startFightButton, "startFightButton");
    start.transform().setLocalScale({0.9f, 0.9f, 0.9f});
    moveDownByWorldUnits(&start, 0.35f);
    for (const PurchaseButtons& b : gameButtonManager->purchase) {
        moveDownByWorldUnits(b.ad, 0.35f);
        moveDownByWorldUnits(b.gold, 0.35f);
    }
}

// Called by the timer and not through ran(), so an exception from here is not logged as a failed
// start-up step.
void GlobalManager::firstLevelStep() {
    requireWired({{levelStartBar, "levelStartBar"},
                  {topBar, "topBar"},
                  {theGrid, "theGrid"},
                  {enemyGrid, "enemyGrid"},
                  {loader, "loader"}});
    levelStartBar->setActive(true);
    topBar->setActive(true);
    theGrid->setActive(true);
    enemyGrid->setActive(true);
    loader->gameObject().setActive(false);
    afterWaitProcess();
}

void GlobalManager::afterWaitProcess() {
    requireWired({{admostManager, "admostManager"},
                  {gameButtonManager, "gameButtonManager"},
                  {permData, "permData"},
                  {tutorialManager, "tutorialManager"},
                  {offlineEarningManager, "offlineEarningManager"},
                  {rocketManager, "rocketManager"}});
    if (isBadTablet)
        admostManager->hideBanner();
    else
        admostManager->showBanner();
    gameButtonManager->refreshCharacterButtons(false);
    initCharacterPos(false);
    refreshLevelText();
    tutorialManager->init();
    if (permData->savedLevel == 2 && tutorialManager->hand3) tutorialManager->hand3->setActive(true);
    engine().os().requestPermission("android.permission.POST_NOTIFICATIONS");
    // The remote value is read here, after the start-up wait, and baseInit() does not read it
    // again for later levels.
    permData->adFreqInSec = RemoteDataManager::getData(engine(), RemoteKey::intfreq);
    gameButtonManager->appearRocketButton();
    offlineEarningManager->startupJobs();
    rocketManager->init();
}

// Both replays and new levels pass through here, and only isFailRetry tells them apart. The level
// itself comes from permData->savedLevel, which must be up to date before the call. isFail is not
// touched, so a replay after a defeat still counts as one.
void GlobalManager::baseInit(bool isFailRetry) {
    requireWired({{admostManager, "admostManager"},
                  {levelGenerator, "levelGenerator"},
                  {charManager, "charManager"},
                  {gameButtonManager, "gameButtonManager"},
                  {permData, "permData"},
                  {tutorialManager, "tutorialManager"},
                  {mainCamera(), "main camera"}});
    if (!isBadTablet) admostManager->showBanner();
    levelGenerator->statueActivator();
    refreshLevelText();
    fightStarted = false;
    charManager->destroyAndClearStage();
    mainCamera()->transform().setPosition(initialCamPos);
    levelGenerator->initLevel();
    initCharacterPos(isFailRetry);
    gameButtonManager->refreshCharacterButtons(true);
    gameButtonManager->showButtons();
    if (permData->savedLevel == 2 && tutorialManager->hand3) tutorialManager->hand3->setActive(true);
    gameButtonManager->appearRocketButton();
}

void GlobalManager::restartLevel() {
    baseInit(true);
}

void GlobalManager::retryLevel() {
    baseInit(true);
}

void GlobalManager::markLevelFailed() {
    isFail = true;
}

// The enemies must be placed by initEnemy() before reduceEnemyHealth() can weaken them.
void GlobalManager::initCharacterPos(bool isFailRetry) {
    requireWired({{charManager, "charManager"}, {levelGenerator, "levelGenerator"}, {permData, "permData"}});
    charManager->startMyArmy();
    levelGenerator->initEnemy(permData->savedLevel, isFailRetry);
    if (isFailRetry) levelGenerator->reduceEnemyHealth();
}

void GlobalManager::refreshLevelText() {
    if (levelTxt) levelTxt->setText("LEVEL " + std::to_string(permData->savedLevel));
}

void GlobalManager::startFight() {
    requireWired({{charManager, "charManager"},
                  {gameButtonManager, "gameButtonManager"},
                  {mainCamera(), "main camera"}});
    if (charManager->isHolding()) return;
    // Saved before the fight begins, so the stored army is the one the player prepared and not
    // what the fight leaves of it.
    charManager->saveCurrentArmy();
    // update() stops resetting the camera once this is true, so it has to come before the forward
    // move.
    fightStarted = true;
    gameButtonManager->hideButtons();
    AnimationManager::goForward(*mainCamera(), 1.0f, 1.5f);
    // A side that starts empty (a level whose formation placed nothing) loses no fighter, so no removal
    // would ever decide the fight: decide it now.
    if (charManager->enemyFighters().empty() || charManager->playerFighters().empty())
        charManager->checkWinner();
}

// The event names the level just finished, so it is sent while savedLevel still holds it: 2 gives
// finished_level_2. If levelAfter(2) then yields 3, the tutorial is reported as completed.
// baseInit() comes after the change because it builds from the new value.
void GlobalManager::nextLevel() {
    requireWired({{levelGenerator, "levelGenerator"},
                  {permData, "permData"},
                  {admostManager, "admostManager"},
                  {eventController, "eventController"},
                  {gameButtonManager, "gameButtonManager"}});
    levelGenerator->failCount = 0;
    isFail = false;
    try {
        EventController::logEvent(engine().services().analytics,
                                  "finished_level_" + std::to_string(permData->savedLevel));
    } catch (const std::exception& e) {
        // A failed report must not hold up the level change.
        Log::write(std::string("*** finished_level event not reported: ") + e.what());
    }
    admostManager->showInterstitialWithCheck();
    // After a claim the store holds this level already (storeNextLevel); stored again for a win without one.
    permData->savedLevel = PermData::levelAfter(permData->savedLevel);
    // Takes no argument, so the field must already hold the new level at this point.
    permData->setSavedLevel();
    eventController->trackLevel(permData->savedLevel);
    if (permData->savedLevel == 3) eventController->trackTutorialCompleted();
    baseInit(false);
    gameButtonManager->showRateUs();
    levelGenerator->wincount = levelGenerator->wincount + 1;
}

// Outside a fight the camera is put back every frame, so moving it during preparation has no
// lasting effect unless initialCamPos changes too.
void GlobalManager::update() {
    if (fightStarted) return;
    if (GameObject* cam = mainCamera()) cam->transform().setPosition(initialCamPos);
}

std::string GlobalManager::numberFormatter(int32_t val) {
    return NumberText::shortForm(val);
}

bool GlobalManager::fightRunning() const {
    return fightStarted;
}

GameObject* GlobalManager::grid(bool ally) const {
    return ally ? theGrid : enemyGrid;
}

GameObject* GlobalManager::projectileContainer() const {
    return levelGenerator ? levelGenerator->spawnAreaBullets : nullptr;
}

bool GlobalManager::lastFightLost() const {
    return isFail;
}

bool GlobalManager::closing() const {
    return gameObject().markedForDestroy();
}

// The function is taken by value so that it lives in the coroutine until the wait is over, long
// after the caller's temporary is gone.
Routine GlobalManager::waitAndDo(float time, std::function<void()> call) {
    co_await Wait(time);
    call();
}

void GlobalManager::shakeCam() {
    startRoutine(shakeNow(0.15f, 0.2f));
}

// Random offsets reach half the magnitude each way, so shakeCam() with 0.2 moves the camera by at
// most 0.1 on x and y. They start from a fixed origin and do not add up. The Ref is tested after
// every suspension because the camera may be destroyed between frames.
Routine GlobalManager::shakeNow(float duration, float magnitude) {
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

// Lowers both grids from where they stand, so a second call would lower them by 20.6 again;
// start-up does it once. Both pointers must be set, which step 4 has checked by then.
void GlobalManager::setGridPos() {
    for (GameObject* grid : {enemyGrid, theGrid}) {
        Vec3 p = grid->transform().position();
        grid->transform().setPosition({p.x, p.y - 20.6f, p.z});
    }
}

void GlobalManager::checkSettingsButtons() {
    if (!gameButtonManager || !permData) return;
    if (gameButtonManager->vibrationOff) gameButtonManager->vibrationOff->setActive(permData->vibration == 0);
    if (gameButtonManager->soundsOff) gameButtonManager->soundsOff->setActive(permData->sound == 0);
}

void GlobalManager::deactivateGridLines() {
    // Only the sprite is disabled; the player's grid object stays active for code that asks for it
    // through grid().
    if (auto* sprite = theGrid ? theGrid->getComponent<SpriteRenderer>() : nullptr) sprite->setEnabled(false);
}

void GlobalManager::printIt(const std::string& val) {
    Log::debug(val);
}
