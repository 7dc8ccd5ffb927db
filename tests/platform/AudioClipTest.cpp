/*
 * Checks that a clip made from a recipe knows its length up front and renders its samples late,
 * once, and from the right steps. A counting recipe shows when rendering happens: a recording
 * system plays such a clip on a virtual clock without asking for samples, while a device that
 * reads them triggers a single render. The last test takes two clips from one synth at different
 * stages and compares them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/engine/Time.h"

namespace {

// A tone made from a recipe that counts how often it is rendered.
std::shared_ptr<const AudioClip> countedTone(const std::string& name, double seconds,
                                             std::atomic<int>* renders) {
    ClipSynth synth(seconds);
    synth.add(ClipSynth::Note{.duration = seconds, .freq = 440, .decay = 0.5});
    synth.normalize();
    std::shared_ptr<const AudioClip> made = synth.clip(name);
    // The frame count is handed over separately from the recipe, so length() can answer without
    // running it. The recipe keeps a raw pointer to the counter, which must therefore outlive any
    // rendering.
    return std::make_shared<const AudioClip>(name, made->frames(), [made, renders] {
        ++*renders;
        return made->samples();
    });
}

// A device stand-in: reads every started clip's samples, as the mixer does.
class SampleReadingOutput : public AudioOutput {
  public:
    VoiceId start(std::shared_ptr<const AudioClip> clip, float, float, bool) override {
        read = clip->samples().size();
        // Counting up before returning makes the first id 1, since 0 means that no voice started.
        return ++started;
    }
    void stop(VoiceId) override {}
    bool isPlaying(VoiceId) const override { return false; }
    void setVolume(VoiceId, float) override {}
    size_t read = 0;
    VoiceId started = 0;
};

TEST(AudioClip, ASilentRunKnowsEachClipsLengthAndNeverRendersIt) {
    Time time;
    time.setVirtualCounter(true);
    auto audio = AudioSystem::recording(time);
    std::atomic<int> renders = 0;
    auto clip = countedTone("chime", 0.5, &renders);
    audio->addClip(clip);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);

    AudioSystem::VoiceId voice = audio->play(audio->sharedClip("chime"), 1, 1, false);
    ASSERT_NE(voice, 0u);
    // 29 frames of 1/60 s come to about 0.483 s, just short of the 0.5 s clip; two more make about
    // 0.517 s, just past it. Neither check lands on the exact end, where rounding would decide.
    for (int i = 0; i < 29; ++i) time.beginFrame(1.0f / 60);
    EXPECT_TRUE(audio->isPlaying(voice)) << "plays for its length";
    for (int i = 0; i < 2; ++i) time.beginFrame(1.0f / 60);
    EXPECT_FALSE(audio->isPlaying(voice));
    EXPECT_EQ(audio->takeSounds(), std::vector<std::string>{"chime"});
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(clip->rendered());
}

TEST(AudioClip, ADeviceGetsTheRecipesSamplesRenderedOnce) {
    std::atomic<int> renders = 0;
    auto clip = countedTone("chime", 0.25, &renders);
    {
        auto output = std::make_unique<SampleReadingOutput>();
        // The reference is taken before the move because the system owns the output afterwards; it
        // is valid only inside this block.
        SampleReadingOutput& device = *output;
        AudioSystem audio(std::move(output));
        audio.addClip(clip);  // starts rendering on a worker; the first play waits for it if need be
        audio.play(clip, 1, 1, false);
        audio.play(clip, 1, 1, false);
        EXPECT_EQ(device.read, clip->frames());
    }
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(clip->rendered());
}

TEST(AudioClip, TheSynthRendersWhatItWasToldWhenAsked) {
    ClipSynth synth(0.2);
    synth.add(ClipSynth::Note{.duration = 0.2, .freq = 300});
    std::shared_ptr<const AudioClip> early = synth.clip("early");
    synth.add(ClipSynth::Noise{.duration = 0.1, .seed = 3});
    synth.normalize();
    std::shared_ptr<const AudioClip> late = synth.clip("late");
    // Checked before samples() is called below, since that call renders the clip.
    EXPECT_FALSE(early->rendered());
    EXPECT_EQ(late->samples(), synth.samples()) << "a clip renders the steps made before it was taken";
    EXPECT_NE(early->samples(), late->samples());
    EXPECT_EQ(early->samples().size(), early->frames());
}

}  // namespace
