#include "platform/render/SpriteRenderer.h"

namespace {
uint64_t nextSerial = 0;  // main thread only, like every scene change
}

SpriteRenderer::SpriteRenderer() : serial_(takeSerial()) {}

uint64_t SpriteRenderer::takeSerial() {
    return ++nextSerial;
}
