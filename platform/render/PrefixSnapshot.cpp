#include "platform/render/PrefixSnapshot.h"

#include <algorithm>
#include <cstring>

namespace {
// FNV-1a over the bytes of a draw.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

// The pixels of the target that the mesh's bounding box covers.
double coveredPixels(const std::vector<SDL_Vertex>& vertices, int width, int height) {
    if (vertices.empty()) return 0;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    float w = std::clamp(x1, 0.0f, float(width)) - std::clamp(x0, 0.0f, float(width));
    float h = std::clamp(y1, 0.0f, float(height)) - std::clamp(y0, 0.0f, float(height));
    return static_cast<double>(w) * h;
}
}  // namespace

PrefixSnapshot::PrefixSnapshot(SDL_Renderer* renderer, Issue issue, Clear clear)
    : renderer_(renderer), issue_(std::move(issue)), clear_(std::move(clear)) {}

PrefixSnapshot::~PrefixSnapshot() {
    if (copy_) SDL_DestroyTexture(copy_);
}

void PrefixSnapshot::begin(uint32_t clearColor, int width, int height) {
    if (holding_) giveUp();  // a frame that was never ended
    width_ = width;
    height_ = height;
    Hash h;
    const int header[3] = {static_cast<int>(clearColor), width, height};
    h.add(header, sizeof header);
    current_.assign(1, h.value);
    pixels_.assign(1, static_cast<double>(width) * height);
    held_.clear();
    holding_ = copy_ && kept_.size() > 1 && kept_[0] == h.value;
    if (!holding_) clear_();
}

uint64_t PrefixSnapshot::signatureOf(const Draw& d, bool isVolatile) {
    Hash h;
    if (isVolatile) {
        ++volatileCount_;
        h.add("volatile", 8);
        h.add(&volatileCount_, sizeof volatileCount_);
        return h.value;
    }
    h.add(&d.texture, sizeof d.texture);
    h.add(d.vertices.data(), d.vertices.size() * sizeof(SDL_Vertex));
    h.add(d.indices.data(), d.indices.size() * sizeof(int));
    return h.value;
}

void PrefixSnapshot::draw(const Draw& d, bool isVolatile) {
    const uint64_t signature = signatureOf(d, isVolatile);
    const double pixels = coveredPixels(d.vertices, width_, height_);
    if (holding_) {
        const size_t at = current_.size();
        if (kept_[at] == signature) {
            current_.push_back(signature);
            pixels_.push_back(pixels);
            held_.push_back({d.texture, d.vertices, d.indices});
            if (current_.size() == kept_.size()) restore();
            return;
        }
        giveUp();
    }
    current_.push_back(signature);
    pixels_.push_back(pixels);
    issue_(d);
    if (current_.size() == takeAt_) take(takeAt_);
}

// Draws what was held back, from the clear on (the draws held are the frame's second signature on).
void PrefixSnapshot::giveUp() {
    holding_ = false;
    clear_();
    for (size_t i = 0; i < held_.size(); ++i) {
        issue_({held_[i].texture, held_[i].vertices, held_[i].indices});
        if (i + 2 == takeAt_) take(takeAt_);
    }
    held_.clear();
}

void PrefixSnapshot::restore() {
    holding_ = false;
    held_.clear();
    SDL_RenderCopy(renderer_, copy_, nullptr, nullptr);
    ++reused_;
    if (current_.size() == takeAt_) takeAt_ = 0;  // the copy already holds this
}

// Copies the target as the frame's first `count` signatures (the clear and its draws) left it.
void PrefixSnapshot::take(size_t count) {
    takeAt_ = 0;
    if (copy_) {
        int w = 0, h = 0;
        SDL_QueryTexture(copy_, nullptr, nullptr, &w, &h);
        if (w != width_ || h != height_) {
            SDL_DestroyTexture(copy_);
            copy_ = nullptr;
        }
    }
    if (!copy_) {
        copy_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_,
                                  height_);
        if (!copy_) return kept_.clear();
        SDL_SetTextureBlendMode(copy_, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy_, nullptr, &pixels, &pitch) != 0) return kept_.clear();
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(copy_);
    if (!read) return kept_.clear();
    kept_.assign(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(count));
}

// Plans the next copy: after the draws this frame had in common with the one before, when they cover at
// least the whole target once (putting the copy back costs about one full-target draw) and the copy does
// not hold them already.
void PrefixSnapshot::end() {
    if (holding_) {
        // Every draw of the frame matched the copy's first draws, but the copy holds more: draw them.
        giveUp();
    }
    size_t common = 0;
    while (common < current_.size() && common < previous_.size() && current_[common] == previous_[common])
        ++common;
    double covered = 0;
    for (size_t i = 1; i < common; ++i) covered += pixels_[i];
    const bool worth = common > 1 && covered >= static_cast<double>(width_) * height_;
    const bool alreadyKept =
        kept_.size() == common && std::equal(kept_.begin(), kept_.end(), current_.begin());
    takeAt_ = worth && !alreadyKept ? common : 0;
    previous_.swap(current_);
}
