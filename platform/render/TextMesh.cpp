/*
 * Numbers each text from the sprites' counter, so creation order holds across both kinds.
 */
#include "platform/render/TextMesh.h"

#include "platform/render/SpriteRenderer.h"

TextMesh::TextMesh() : serial_(SpriteRenderer::takeSerial()) {}
