#include "presentation/Rotator.h"

#include "platform/engine/Engine.h"

void Rotator::update() {
    float degrees = engine().time().deltaTime() * rotationsPerMinute * 6;
    transform().rotate(left ? -degrees : degrees);
}
