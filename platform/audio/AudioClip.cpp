/*
 * Makes clips from ready samples or from a recipe, with once_ ensuring that samples() renders at
 * most once.
 */
#include "platform/audio/AudioClip.h"

#include <cassert>
#include <utility>

AudioClip::AudioClip(std::string clipName, std::vector<float> samples)
    : name(std::move(clipName)), frames_(samples.size()), samples_(std::move(samples)), rendered_(true) {
    // Uses up once_, so samples() never calls the empty render_.
    std::call_once(once_, [] {});
}

AudioClip::AudioClip(std::string clipName, size_t frames, Render render)
    : name(std::move(clipName)), frames_(frames), render_(std::move(render)) {}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(once_, [this] {
        samples_ = render_();
        assert(samples_.size() == frames_ && "a clip's recipe gives the length it promised");
        // Without asserts, a short result is padded with silence and a long one cut, keeping
        // length() true.
        samples_.resize(frames_);
        render_ = nullptr;
        rendered_ = true;
    });
    return samples_;
}
