#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"

class GameButtonManager;
class Image;
class PlayerSettings;

// The rate-us dialog on its panel: five stars, the rate button and the close button. Four or five stars
// send the player to the store page; one to three open a mail to the maker instead. Either way the player
// is not asked again.
class RateUsManager : public Component {
  public:
    // Collaborators, handed over by the scene's builder.
    void wire(GameButtonManager* buttons, PlayerSettings* data) {
        buttons_ = buttons;
        data_ = data;
    }
    static constexpr float fadedOpacity = 0.36f;

    // The star images, left to right, made by the dialog's builder.
    void setStars(const std::array<Image*, 5>& stars) { stars_ = stars; }
    const std::array<Image*, 5>& stars() const { return stars_; }
    // The rating, 1 to 5; 5 once the dialog has started.
    int32_t rating() const { return rating_; }

    // Star N: stars 1 to N at full opacity, the rest faded; the rating becomes N.
    void clickButton1();
    void clickButton2();
    void clickButton3();
    void clickButton4();
    void clickButton5();
    // Sets the opacity of the image's colour, keeping its red, green and blue.
    static void fade(Image* img, float val);
    static void fadeButtonIn(Image* img);
    static void fadeButtonOut(Image* img);
    void rateIt();
    void closeIt();

  protected:
    void start() override;

  private:
    void clickButton(int32_t stars);

    GameButtonManager* buttons_ = nullptr;
    PlayerSettings* data_ = nullptr;
    std::array<Image*, 5> stars_{};
    int32_t rating_ = 1;
};
