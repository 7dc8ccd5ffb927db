/*
 * Turns the object each frame in proportion to the frame's time, so the speed does not depend on
 * the frame rate.
 */
#include "presentation/Rotator.h"

#include "platform/engine/Engine.h"

void Rotator::update() {
    // One turn a minute is 360 / 60 = 6 degrees a second, so 100 turns a minute give 600.
    float degrees = engine().time().deltaTime() * spin_.rotationsPerMinute * 6;
    transform().rotate(spin_.clockwise ? -degrees : degrees);
}
