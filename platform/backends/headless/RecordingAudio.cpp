/*
 * Imitates a device by bookkeeping alone: start() stores the clock time at which a voice will end,
 * and isPlaying() compares it with the clock.
 */
#include "platform/backends/headless/RecordingAudio.h"

#include <limits>
#include <utility>

#include "platform/audio/AudioClip.h"

RecordingAudio::RecordingAudio(std::function<double()> now) : now_(std::move(now)) {}

AudioOutput::VoiceId RecordingAudio::start(std::shared_ptr<const AudioClip> clip, float, float pitch,
                                           bool loop) {
    if (!clip || clip->empty() || !(pitch > 0)) return 0;
    sweepEnded();
    // A 2-second clip started at 10 with pitch 2 ends at 11. A loop's infinity is never reached,
    // so sweepEnded() leaves it for stop().
    double end = loop ? std::numeric_limits<double>::infinity() : now_() + clip->length() / pitch;
    VoiceId id = nextId_++;
    voices_.emplace(id, end);
    return id;
}

void RecordingAudio::stop(VoiceId voice) {
    voices_.erase(voice);
}

bool RecordingAudio::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && now_() < it->second;
}

// Keeps a long run from growing without limit: ended voices are forgotten at the next start.
void RecordingAudio::sweepEnded() {
    double t = now_();
    std::erase_if(voices_, [t](const auto& entry) { return t >= entry.second; });
}
