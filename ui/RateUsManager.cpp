/*
 * Turns star clicks into a stored rating and acts on it when the player confirms. Each click
 * handler passes its star's number to clickButton, which repaints the whole row and overwrites the
 * rating, so the last click counts. rateIt reads that rating: 4 or 5 calls rateUs and returns at
 * once, while a lower one opens the mail, records the answer and closes the dialog.
 */
#include "ui/RateUsManager.h"

#include "game/PlayerSettings.h"
#include "game/Wiring.h"
#include "platform/engine/Log.h"
#include "platform/widgets/Image.h"
#include "ui/GameButtonManager.h"

void RateUsManager::start() {
    // A player who presses rate without touching the stars gives five.
    rating_ = 5;
}

void RateUsManager::clickButton1() {
    clickButton(1);
}
void RateUsManager::clickButton2() {
    clickButton(2);
}
void RateUsManager::clickButton3() {
    clickButton(3);
}
void RateUsManager::clickButton4() {
    clickButton(4);
}
void RateUsManager::clickButton5() {
    clickButton(5);
}

void RateUsManager::clickButton(int32_t count) {
    int32_t n = 0;
    // The row is walked left to right with n starting at 1: a count of 3 lights stars 1 to 3 and
    // fades 4 and 5.
    for (Image* star : stars()) {
        if (++n <= count)
            fadeButtonIn(star);
        else
            fadeButtonOut(star);
    }
    rating_ = count;
}

void RateUsManager::fade(Image* img, float val) {
    if (img) img->color = img->color.withAlpha(val);
}
void RateUsManager::fadeButtonIn(Image* img) {
    fade(img, 1);
}
void RateUsManager::fadeButtonOut(Image* img) {
    fade(img, fadedOpacity);
}

void RateUsManager::rateIt() {
    GameButtonManager& buttonManager = wired(buttons_, "gameButtonManager");
    if (rating_ >= 4) {
        buttonManager.rateUs();
        Log::debug("SENT!!");
        return;
    }
    // A low rating goes to the maker, not to the store.
    Log::debug("CLOSED!!");
    buttonManager.sendEmail();
    PlayerSettings& data = wired(data_, "permData");
    data.setRatedUs();
    data.markRateUsAnswered();
    closeIt();
}

void RateUsManager::closeIt() {
    wired(buttons_, "gameButtonManager").closeRateUs();
}
