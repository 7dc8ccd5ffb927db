#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"

class DeploymentSettings;
class Slider;
class Text;

// Draws what the ad network has on screen: the full-screen ad (an interstitial or a rewarded ad) with its
// countdown and close control, and the banner strip at the bottom. It lives on the ad canvas, above every
// other canvas, so while an ad screen is up nothing under it takes the finger. The ads are house ads for
// this game; a tap on one opens its store page.
class AdScreen : public Component {
  public:
    // The controls, handed over by the ad canvas's builder in one call.
    struct SceneParts {
        GameObject* adScreen = nullptr;
        Text* adCountdown = nullptr;
        GameObject* adCloseButton = nullptr;
        Slider* adProgress = nullptr;
        Text* adTagline = nullptr;
        GameObject* adBanner = nullptr;
        Text* bannerTagline = nullptr;
    };
    void wire(const SceneParts& parts) { parts_ = parts; }
    // The package id of the store pages; handed over by the scene's builder.
    void wire(const DeploymentSettings* deployment) { deployment_ = deployment; }

    // One line per creative of the network, by creative number.
    static const std::vector<std::string>& taglines();

    // The controls' operations.
    void closeAd();
    void clickAd();
    void clickBanner();

    // What the countdown reads for an ad of the format with `secondsLeft` to run.
    static std::string countdownText(bool rewarded, double secondsLeft, bool rewardEarned);

  protected:
    void update() override;

  private:
    void fitToScreen();
    void openStorePage();

    SceneParts parts_;
    const DeploymentSettings* deployment_ = nullptr;
};
