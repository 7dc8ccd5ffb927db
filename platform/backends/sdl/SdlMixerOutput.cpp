#include "platform/backends/sdl/SdlMixerOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/backends/sdl/MixerLibrary.h"
#include "platform/engine/Log.h"

namespace {
constexpr int chunkFrames = 1024;  // about 23 ms at 44.1 kHz: low latency without underruns on slow machines
constexpr int firstMixerChannels = 32;
constexpr int mostMixerChannels = 128;

// With SDL_mixer's maximum of 128, a volume of 0.5 becomes 64.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Clamping comes first, since a sample beyond full scale would not fit 16 bits; 1 maps to 32767
// and -1 to -32767.
int16_t toPcm(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Linear resampling by step source samples per output frame, written interleaved over the device's
// channels. A loop reads across its seam into its own start, so the repeat stays continuous.
std::vector<int16_t> convert(const std::vector<float>& in, double step, int channels, bool loop) {
    // Must be at least 1, or n - 1 below wraps around; start() turns empty clips away.
    size_t n = in.size();
    // At step 2, five samples played once give floor(4 / 2) + 1 = 3 frames, at positions 0, 2 and
    // 4. A loop of four gives floor(4 / 2) = 2, at 0 and 2, because position 4 is its start again.
    // At least one frame is made even when the step is longer than a loop.
    size_t frames =
        std::max<size_t>(1, static_cast<size_t>(std::floor((loop ? n : n - 1) / step)) + (loop ? 0 : 1));
    std::vector<int16_t> out;
    out.reserve(frames * channels);
    for (size_t f = 0; f < frames; ++f) {
        // Multiplied afresh for each frame, so rounding errors don't add up over a long clip.
        double pos = f * step;
        size_t i = static_cast<size_t>(pos);
        double frac = pos - i;
        float a = in[std::min(i, n - 1)];
        float b = i + 1 < n ? in[i + 1] : (loop ? in[0] : a);
        int16_t v = toPcm(static_cast<float>(a + (b - a) * frac));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}
}  // namespace

// One started sound: its samples in device format and the chunk that plays them. The chunk only points at
// pcm, so it must be freed first.
struct SdlMixerOutput::Voice {
    explicit Voice(const MixerLibrary& library) : mix(library) {}
    ~Voice() {
        if (chunk) mix.freeChunk(chunk);  // halts the channel if it still plays this chunk
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    const MixerLibrary& mix;
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
};

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card alsa-lib prints lines of its own on standard error while SDL opens the device ("ALSA
// lib confmisc.c:855:(parse_card) cannot find card '0'", ...), before the one line in which the game says
// so. While SDL's ALSA driver opens the device, those go nowhere: alsa-lib is already loaded by SDL then,
// and its handler is reached through it; nothing is linked against it.
class QuietAlsa {
  public:
    QuietAlsa() {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || SDL_strcmp(driver, "alsa") != 0) return;
        library_ = SDL_LoadObject("libasound.so.2");
        if (library_) setHandler_ = SDL_LoadFunction(library_, "snd_lib_error_set_handler");
        set(dropAlsaError);
    }
    ~QuietAlsa() {
        set(nullptr);  // alsa-lib's own again
        if (library_) SDL_UnloadObject(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    void set(AlsaErrorHandler handler) const {
        if (setHandler_) reinterpret_cast<int (*)(AlsaErrorHandler)>(setHandler_)(handler);
    }
    void* library_ = nullptr;
    void* setHandler_ = nullptr;
};

}  // namespace

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::open(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    std::string why;
    const MixerLibrary* mix = MixerLibrary::load(&why);
    if (!mix) return fail(why);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no audio subsystem: ") + SDL_GetError());
    int opened = 0;
    {
        QuietAlsa quiet;
        opened = mix->openAudio(AudioClip::sampleRate, AUDIO_S16SYS, 2, chunkFrames);
    }
    if (opened != 0) {
        why = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int deviceRate = 0, channels = 0;
    Uint16 format = 0;
    mix->querySpec(&deviceRate, &format, &channels);
    if (format != AUDIO_S16SYS || deviceRate <= 0 || channels <= 0) {
        mix->closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the audio device opened in a format the mixer can't feed");
    }
    return std::unique_ptr<SdlMixerOutput>(new SdlMixerOutput(*mix, deviceRate, channels));
}

SdlMixerOutput::SdlMixerOutput(const MixerLibrary& mix, int deviceRate, int deviceChannels)
    : mix_(mix),
      deviceRate_(deviceRate),
      deviceChannels_(deviceChannels),
      mixerChannels_(firstMixerChannels) {
    mix_.allocateChannels(mixerChannels_);
}

SdlMixerOutput::~SdlMixerOutput() {
    mix_.haltChannel(-1);
    // Cleared by hand because freeing a chunk calls into the mixer; as a member the map would go
    // only after closeAudio().
    voices_.clear();
    mix_.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioOutput::VoiceId SdlMixerOutput::start(std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                                           bool loop) {
    if (!clip || clip->empty() || !(pitch > 0)) return 0;
    sweepEnded();
    int channel = freeChannel();
    if (channel < 0) {
        Log::write("audio: every mixer channel is busy; a sound was dropped");
        return 0;
    }
    auto voice = std::make_unique<Voice>(mix_);
    // Where clip and device rates match, pitch 2 gives step 2: every other sample is skipped, so
    // the sound is an octave higher and half as long.
    double step = pitch * AudioClip::sampleRate / deviceRate_;
    voice->pcm = convert(clip->samples(), step, deviceChannels_, loop);
    // The chunk borrows pcm without copying it, so pcm must not be resized from here on. Moving
    // the unique_ptr into voices_ leaves the buffer where it is.
    voice->chunk = mix_.quickLoadRaw(reinterpret_cast<Uint8*>(voice->pcm.data()),
                                     static_cast<Uint32>(voice->pcm.size() * sizeof(int16_t)));
    if (!voice->chunk) {
        Log::write(std::string("audio: cannot make a mixer chunk: ") + SDL_GetError());
        return 0;
    }
    mix_.volume(channel, mixVolume(volume));  // before it sounds, so it never starts at the last volume
    // A loop count of -1 repeats without end; the last -1 sets no time limit.
    voice->channel = mix_.playChannelTimed(channel, voice->chunk, loop ? -1 : 0, -1);
    if (voice->channel < 0) {
        Log::write(std::string("audio: cannot play: ") + SDL_GetError());
        return 0;
    }
    VoiceId id = nextId_++;
    voices_.emplace(id, std::move(voice));
    return id;
}

void SdlMixerOutput::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (playing(*it->second)) mix_.haltChannel(it->second->channel);
    voices_.erase(it);
}

bool SdlMixerOutput::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && playing(*it->second);
}

void SdlMixerOutput::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && playing(*it->second)) mix_.volume(it->second->channel, mixVolume(volume));
}

// A channel reused by a later voice plays another chunk, so the chunk tells whether this voice still sounds.
bool SdlMixerOutput::playing(const Voice& voice) const {
    // Both tests are needed: a channel remembers its last chunk after it has finished, so the
    // chunk alone would report an ended sound as playing.
    return mix_.playing(voice.channel) != 0 && mix_.getChunk(voice.channel) == voice.chunk;
}

// Looks for an idle channel and, when there is none, doubles their number from 32 to 64 and then
// 128 before giving up with -1.
int SdlMixerOutput::freeChannel() {
    for (;;) {
        for (int c = 0; c < mixerChannels_; ++c) {
            if (mix_.playing(c) == 0) return c;
        }
        if (mixerChannels_ >= mostMixerChannels) return -1;
        int grown = mix_.allocateChannels(mixerChannels_ * 2);
        // Without growth another pass would find the same busy channels and the loop might spin.
        if (grown <= mixerChannels_) return -1;
        mixerChannels_ = grown;
    }
}

void SdlMixerOutput::sweepEnded() {
    // Erasing an entry frees its chunk and samples, which would otherwise pile up for sounds
    // nobody stops.
    std::erase_if(voices_, [this](const auto& entry) { return !playing(*entry.second); });
}
