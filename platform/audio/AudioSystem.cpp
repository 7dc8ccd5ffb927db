/*
 * Keeps clips by name and passes play requests on to a single output, which is either the
 * SDL_mixer device or a silent one that only times its voices. Volume and pitch are brought into
 * range here, so an output is never started with a NaN. A start that succeeds leaves the clip's
 * name in a bounded queue until takeSounds() empties it.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/backends/headless/RecordingAudio.h"
#include "platform/backends/sdl/SdlMixerOutput.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace {
constexpr float lowestPitch = 0.125f;
constexpr float highestPitch = 8.0f;

// NaN needs its own test: its comparisons are all false, so std::clamp would hand it back
// unchanged.
float saneVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// The lower bound is above zero because outputs refuse a pitch of 0 or less: a request for 0 plays
// at 0.125, eight times as long as the clip.
float sanePitch(float pitch) {
    return std::isnan(pitch) ? 1.0f : std::clamp(pitch, lowestPitch, highestPitch);
}

// A steady clock never steps back, so changing the system time can't stretch or cut a silent
// voice.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::live(std::string* error) {
    std::string why;
    if (auto device = SdlMixerOutput::open(&why)) return std::make_unique<AudioSystem>(std::move(device));
    Log::write("audio: " + why + "; the game plays silently");
    if (error) *error = why;
    auto system = std::make_unique<AudioSystem>(std::make_unique<RecordingAudio>(wallSeconds));
    system->silent_ = true;
    return system;
}

std::unique_ptr<AudioSystem> AudioSystem::recording(const Time& time) {
    auto system =
        std::make_unique<AudioSystem>(std::make_unique<RecordingAudio>([&time] { return time.realtime(); }));
    system->silent_ = true;
    return system;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

// Voices end before the device closes; the output's destructor sees to it.
AudioSystem::~AudioSystem() = default;

void AudioSystem::addClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    if (output_->playsSamples() && !clip->rendered()) renderAhead(clip);
    std::string name = clip->name;
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

// A device plays the samples: they are made now, so that no first play waits for them - on a worker thread
// where there are threads, else here.
void AudioSystem::renderAhead(const std::shared_ptr<const AudioClip>& clip) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    clip->samples();
#else
    try {
        // The lambda holds its own reference, so a clip replaced in clips_ during its render stays
        // alive. The future must be kept: the destructor of one from std::async waits for the
        // task, so dropping it here would block this call.
        rendering_.push_back(std::async(std::launch::async, [clip] { clip->samples(); }));
    } catch (const std::system_error&) {
        clip->samples();  // no thread to spare
    }
#endif
}

// The bare pointer keeps nothing alive: replacing the clip under this name may free it. Use
// sharedClip() to hold on to it.
const AudioClip* AudioSystem::clip(const std::string& name) const {
    return sharedClip(name).get();
}

std::shared_ptr<const AudioClip> AudioSystem::sharedClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

AudioSystem::VoiceId AudioSystem::play(std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                                       bool loop) {
    if (!clip) return 0;
    std::string name = clip->name;
    VoiceId voice = output_->start(std::move(clip), saneVolume(volume), sanePitch(pitch), loop);
    if (voice == 0) return 0;
    if (sounds_.size() >= maxKeptSounds) sounds_.pop_front();
    sounds_.push_back(std::move(name));
    return voice;
}

void AudioSystem::setVolume(VoiceId voice, float volume) {
    // Voice 0 is what play() returns when nothing started, so its result can be passed on
    // unchecked.
    if (voice != 0) output_->setVolume(voice, saneVolume(volume));
}

std::vector<std::string> AudioSystem::takeSounds() {
    std::vector<std::string> taken(std::make_move_iterator(sounds_.begin()),
                                   std::make_move_iterator(sounds_.end()));
    // The moved-from strings are still in the deque; without this the next take would return them
    // again.
    sounds_.clear();
    return taken;
}
