/*
 * Redraws the ad canvas from the network's state at each update and passes taps back to the
 * network. It keeps no ad state of its own: update() asks what is showing, hides the parts that
 * have nothing to show and fills in the rest. Taps that open the store page report the click
 * first.
 */
#include "services/AdScreen.h"

#include <cmath>

#include "platform/ads/AdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/os/Os.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "services/DeploymentSettings.h"

namespace {
// Acts only on a change, so repeated updates do not set an object's state again; a part not wired
// is skipped.
void setShown(GameObject* obj, bool visible) {
    if (obj && obj->activeSelf() != visible) obj->setActive(visible);
}
void write(Text* text, const std::string& value) {
    if (text && text->text() != value) text->setText(value);
}
const std::string& taglineOf(int creative) {
    const std::vector<std::string>& lines = AdScreen::taglines();
    // Wraps round the list: with three lines, creative 4 gets index 1, the second line.
    return lines[static_cast<size_t>(creative) % lines.size()];
}
}  // namespace

const std::vector<std::string>& AdScreen::taglines() {
    static const std::vector<std::string> lines{"Merge to win!", "Two fighters become one!",
                                                "Build the army no one can beat!"};
    return lines;
}

std::string AdScreen::countdownText(bool rewarded, double secondsLeft, bool rewardEarned) {
    // Rounded up, so 4.2 seconds reads 5 and an interstitial's text is empty only once no time is
    // left. A rewarded ad goes by rewardEarned, not by the time.
    int seconds = static_cast<int>(std::ceil(secondsLeft));
    if (rewarded) return rewardEarned ? "Reward earned!" : "Reward in " + std::to_string(seconds);
    return seconds > 0 ? "Close in " + std::to_string(seconds) : "";
}

void AdScreen::update() {
    AdNetwork* net = engine().services().ads;
    const AdNetwork::ShowingAd* ad = net ? net->showing() : nullptr;
    setShown(parts_.adScreen, ad != nullptr);
    if (ad) {
        fitToScreen();
        double left = net->showingSecondsLeft();
        bool rewarded = ad->format == AdFormat::Rewarded;
        write(parts_.adCountdown, countdownText(rewarded, left, ad->rewardEarned));
        setShown(parts_.adCloseButton, net->showingClosable());
        // The bar fills as time runs: 7.5 of 30 seconds left gives 0.75. An ad with no run time
        // shows a full bar, which also avoids dividing by zero.
        if (parts_.adProgress)
            parts_.adProgress->setValue(ad->runSeconds > 0 ? static_cast<float>(1 - left / ad->runSeconds)
                                                           : 1);
        write(parts_.adTagline, taglineOf(ad->info.creative));
    }
    std::optional<AdInfo> banner = net ? net->bannerAd() : std::nullopt;
    setShown(parts_.adBanner, banner.has_value());
    if (banner) write(parts_.bannerTagline, taglineOf(banner->creative));
}

void AdScreen::fitToScreen() {
    auto* face = parts_.adScreen->getComponent<Image>();
    Canvas* canvas = face ? face->canvas() : nullptr;
    if (canvas) face->size = canvas->area();
}

void AdScreen::closeAd() {
    if (AdNetwork* net = engine().services().ads) net->closeShowing();
}

void AdScreen::clickAd() {
    AdNetwork* net = engine().services().ads;
    // A tap that arrives after the ad has gone does nothing.
    if (!net || !net->showing()) return;
    net->clickShowing();
    openStorePage();
}

void AdScreen::clickBanner() {
    AdNetwork* net = engine().services().ads;
    if (!net || !net->bannerVisible()) return;
    net->clickBanner();
    openStorePage();
}

void AdScreen::openStorePage() {
    if (const DeploymentSettings* settings = deployment_)
        engine().os().openUrl("market://details?id=" + settings->packageId);
}
