#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "army/FightStage.h"
#include "game/DeviceClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Vec3.h"
#include "ui/LevelLoop.h"

class AdService;
class CameraController;
class ArmyManager;
class BackgroundTheme;
class GameTelemetry;
class GameButtonManager;
class GoldManager;
class LevelGenerator;
class OfflineEarningManager;
class PlayerSettings;
class RocketManager;
class Slider;
class SoundManager;
class Text;
class TutorialManager;
struct Template;

// The game controller: owner of the level loop. One instance per game scene, made and wired by the scene's
// builder; the other managers are components of its own object, looked up by the start-up sequence. A second
// controller added to a scene that has one removes its object.
class GameController : public Component, public FightStage, public LevelLoop {
  public:
    // The scene's objects the controller shows, hides and moves, handed over by the scene's builder.
    struct SceneParts {
        GameObject* levelStartBar = nullptr;
        GameObject* topBar = nullptr;
        Slider* loader = nullptr;
        GameObject* confettiArea = nullptr;
        GameObject* goldEffect = nullptr;
        const Template* goldTemplate = nullptr;
        const Template* goldBurst = nullptr;
        GameObject* theGrid = nullptr;
        GameObject* enemyGrid = nullptr;
        Text* levelText = nullptr;
    };
    void wire(const SceneParts& parts) { parts_ = parts; }
    const SceneParts& parts() const { return parts_; }

    // The managers on the controller's own object, looked up by the start-up sequence (all absent before).
    struct Managers {
        LevelGenerator* levelGenerator = nullptr;
        BackgroundTheme* backgroundTheme = nullptr;
        CameraController* cameraController = nullptr;
        ArmyManager* armyManager = nullptr;
        GameButtonManager* gameButtonManager = nullptr;
        PlayerSettings* playerSettings = nullptr;
        SoundManager* soundManager = nullptr;
        AdService* ads = nullptr;
        GoldManager* goldManager = nullptr;
        TutorialManager* tutorialManager = nullptr;
        GameTelemetry* telemetry = nullptr;
        RocketManager* rocketManager = nullptr;
        OfflineEarningManager* offlineEarningManager = nullptr;
    };
    const Managers& managers() const { return managers_; }

    // Where the camera stands while the player prepares: taken at start-up, restored on every new level.
    Vec3 initialCameraPosition() const { return initialCamPos_; }
    // The fight's flag alone, without startFight's camera move and buttons: for runs that stage a fight.
    void setFightRunning(bool running) { fightStarted_ = running; }
    // Whether the level is being replayed after a defeat (cleared by nextLevel).
    void setLastFightLost(bool lost) { isFail_ = lost; }

    void nextLevel() override;
    void restartLevel();
    // The controls' view of the level loop (LevelLoop).
    void retryLevel() override;
    void markLevelFailed() override;
    void baseInit(bool isFailRetry);
    void initCharacterPos(bool isFailRetry);
    void startFight();
    void afterWaitProcess();
    void setGridPos();
    void checkSettingsButtons();
    void refreshLevelText();
    void deactivateGridLines();
    static std::string numberFormatter(int32_t val);
    Routine waitAndDo(float time, std::function<void()> call);
    void shakeCam() override;
    Routine shakeNow(float duration, float magnitude);
    // A debug print: kept in the console log, shown in the terminal only with --verbose.
    void printIt(const std::string& val);

    // The device class of a screen, and the one set at start-up (DeviceClass::none before).
    static DeviceClass deviceClassOf(int width, int height);
    DeviceClass deviceClass() const override;
    GameObject* mainCamera() const override;

    // The rules' view of the level loop (FightStage).
    bool fightRunning() const override;
    GameObject* grid(bool ally) const override;
    GameObject* projectileContainer() const override;
    bool lastFightLost() const override;
    bool closing() const override;

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    void startupSequence();
    void lookUpManagers();
    void initManagers();
    void hideGameScreen();
    void applyDeviceClass();
    void applyBadTablet();
    void firstLevelStep();
    void moveDownByWorldUnits(GameObject* obj, float worldUnits);

    SceneParts parts_;
    Managers managers_;
    bool isFail_ = false;
    bool fightStarted_ = false;
    Vec3 initialCamPos_{};
    DeviceClass deviceClass_ = DeviceClass::none;  // set once by the start-up's last step
    mutable Ref<GameObject> mainCamera_;
    bool kept_ = false;  // awoke as the scene's controller (not a second one)
};
