#pragma once
#include <string>
#include <vector>

#include "content/UiLook.h"

class GameObject;
class Scene;
struct GameContext;
struct UiRefs;

// The settings control of the preparation screen and the settings panel it opens: the sound and vibration
// switches with their "off" markers, the contact mail, the privacy page, a restart of the level and the
// close control. Objects carry the names the managers and scripts use (settingsButton, settings,
// soundButton, soundsOff, vibrationButton, vibrationOff, mailButton, privacyButton, restartButton,
// settingsCloseButton).
class SettingsBuilder {
  public:
    SettingsBuilder(Scene& scene, const UiLook& look, const GameContext& game)
        : scene_(scene), look_(look), game_(game) {}

    // The round gear button, in the top bar.
    void button(UiRefs& refs, GameObject* topBar);
    // Fills the panel's card; the card's parent is the panel.
    void panel(UiRefs& refs, GameObject* card);

    // What ui.json must hold for these.
    static const std::vector<std::string>& boxNames();
    static const std::vector<std::string>& colorNames();
    static const std::vector<std::string>& textNames();

  private:
    // A switch tile: an icon, its ON tag, and the marker that covers both while the setting is off.
    GameObject* switchTile(GameObject* card, const std::string& name, const std::string& caption, float x,
                           bool sound, GameObject** offMarker);
    GameObject* linkButton(GameObject* card, const std::string& name, const std::string& caption, float x);

    Scene& scene_;
    const UiLook& look_;
    const GameContext& game_;
};
