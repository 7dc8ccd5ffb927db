/*
 * Plays sounds through AudioSource components and checks when they start, how loud they are and
 * when they end. The first fixture uses a recording system on the engine's clock, so running
 * frames is what makes sounds finish, and takeSounds() tells what was started. The second swaps in
 * a scripted output that keeps each voice's volume, pitch and loop flag, for what the recorder
 * does not show. The last test drives the recording output directly with a hand-set clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backends/headless/RecordingAudio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace {
constexpr float audioFrameDt = 1.0f / 60;

// A headless engine with one empty scene, a recording AudioSystem on its clock and one source.
class AudioSourceTest : public ::testing::Test {
  protected:
    // The audio system reads the engine's clock, so the engine is built first. The service is set
    // before the scene is loaded and the source added. Emptying the log last lets tests compare
    // the exact lines they cause themselves.
    AudioSourceTest() : engine(1, 1080, 1920, true), audio(AudioSystem::recording(engine.time())) {
        testclips::addTo(*audio);
        engine.setServices({.audio = audio.get()});
        engine.scenes().registerScene(0, [](Scene&) {});
        engine.scenes().loadNow(0);
        speaker = engine.scene()->createObject("speaker");
        source = speaker->addComponent<AudioSource>();
        Log::take();
    }

    std::shared_ptr<const AudioClip> clip(const std::string& name) { return audio->sharedClip(name); }
    // Runs whole frames covering at least the given real seconds.
    void run(double seconds) {
        // Rounds up to whole frames: 1.4 s gives 84 and 0.15 s gives 9. Taking off 1e-6 first
        // keeps a quotient that rounding left a hair above a whole number from costing an extra
        // frame.
        for (int frames = static_cast<int>(std::ceil(seconds / audioFrameDt - 1e-6)); frames > 0; --frames)
            engine.frame(audioFrameDt);
    }
    // The frame limit ends the loop even if the source never falls silent, as with a looping clip.
    void runUntilSilent(int maxFrames) {
        for (int i = 0; i < maxFrames && source->isPlaying(); ++i) engine.frame(audioFrameDt);
    }

    Engine engine;
    // Declared after the engine, so it is destroyed first, while the clock it was built on still
    // exists.
    std::unique_ptr<AudioSystem> audio;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};
}  // namespace

TEST_F(AudioSourceTest, PlayLastsTheClipLengthAndStopCutsIt) {
    source->clip = clip("chime");
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    run(1.4);
    EXPECT_TRUE(source->isPlaying());
    // This brings the total to 1.55 s, just past the clip's end.
    run(0.15);
    EXPECT_FALSE(source->isPlaying());  // 1.5 s clip

    source->play();
    run(0.5);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    // Both starts are listed, though the second was cut short: names are kept by start, not by
    // completion.
    EXPECT_EQ(audio->takeSounds(), (std::vector<std::string>{"chime", "chime"}));
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipFromItsStart) {
    source->clip = clip("tone");
    const double length = source->clip->length();
    source->play();
    run(1.0);
    source->play();
    // Counted from the first start this is length + 0.9 s, but from the restart only about length
    // - 0.1 s, so a sound still playing must be the restarted one.
    run(length - 0.1);
    EXPECT_TRUE(source->isPlaying());  // the first start would have ended by now
    // Now about 0.1 s past the end of the restarted clip.
    run(0.2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedButOneShotsIgnoreIt) {
    source->clip = clip("loop");
    source->loop = true;
    source->play();
    run(10 * source->clip->length());
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    // The source's loop flag is still true here, so an ending after one clip length shows that the
    // one-shot does not take it over. The extra frame keeps the check clear of the exact end.
    source->playOneShot(clip("loop"));
    run(clip("loop")->length() + audioFrameDt);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopCutsThemAll) {
    source->playOneShot(clip("click"));   // 0.04 s
    source->playOneShot(clip("whoosh"));  // 0.9 s
    source->playOneShot(clip("click"));
    run(0.1);
    EXPECT_TRUE(source->isPlaying());  // the whoosh outlasts both clicks
    // 0.95 s in all, past the 0.9 s whoosh.
    run(0.85);
    EXPECT_FALSE(source->isPlaying());

    source->clip = clip("chime");
    source->play();
    source->playOneShot(clip("whoosh"));
    source->playOneShot(clip("blip"));
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    // The list was not taken in between, so it covers both halves of the test; stop() removes no
    // names from it.
    EXPECT_EQ(audio->takeSounds(),
              (std::vector<std::string>{"click", "whoosh", "click", "chime", "whoosh", "blip"}));
}

TEST_F(AudioSourceTest, OneShotDoesNotCutTheMainClip) {
    source->clip = clip("chime");
    source->play();
    source->playOneShot(clip("click"));
    // Long after the 0.04 s click has ended, the 1.5 s chime must still be sounding; at 1.6 s it
    // is over.
    run(0.5);
    EXPECT_TRUE(source->isPlaying());
    run(1.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TakeSoundsGivesStartOrderAcrossSourcesAndClears) {
    // A second source on its own object feeds the same audio system, so the order below is that of
    // the calls, not grouped by source.
    auto* other = engine.scene()->createObject("other")->addComponent<AudioSource>();
    source->playOneShot(clip("tick"));
    other->playOneShot(clip("thud"));
    source->playOneShot(clip("blip"));
    EXPECT_EQ(audio->takeSounds(), (std::vector<std::string>{"tick", "thud", "blip"}));
    EXPECT_TRUE(audio->takeSounds().empty());
    other->clip = clip("ding");
    other->play();
    EXPECT_EQ(audio->takeSounds(), std::vector<std::string>{"ding"});
}

TEST_F(AudioSourceTest, PitchScalesHowLongASoundLasts) {
    source->pitch = 2;
    source->playOneShot(clip("chime"));
    // At pitch 2 the 1.5 s chime lasts 0.75 s: still playing at 0.7 s, over at 0.8 s.
    run(0.7);
    EXPECT_TRUE(source->isPlaying());
    run(0.1);
    EXPECT_FALSE(source->isPlaying());  // 1.5 s at double speed

    source->pitch = std::numeric_limits<float>::quiet_NaN();  // bad input plays at the normal rate
    source->playOneShot(clip("chime"));
    // At the normal rate the chime lasts 1.5 s, so it must still be heard after 1.4 s.
    run(1.4);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, NothingToPlayOrNowhereToPlayStartsNothing) {
    source->play();  // no clip
    source->playOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    // A single line is expected: play() without a clip stays quiet, while playOneShot(nullptr) is
    // logged with the object's name.
    EXPECT_EQ(Log::take(), std::vector<std::string>{"audio: playOneShot without a clip on \"speaker\""});

    speaker->setActive(false);
    source->playOneShot(clip("thud"));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Log::take(),
              std::vector<std::string>{"audio: the source on \"speaker\" is inactive and can't play"});
    // Refused sounds leave no name behind, neither those without a clip nor the one on the
    // inactive object.
    EXPECT_TRUE(audio->takeSounds().empty());
}

TEST_F(AudioSourceTest, ASourceOutlivingItsSystemLetsGo) {
    source->clip = clip("loop");
    source->loop = true;
    source->play();
    // The loop is still running at this point, so the source holds a live voice when the system
    // goes away.
    audio.reset();
    EXPECT_FALSE(source->isPlaying());
    source->stop();
    engine.frame(audioFrameDt);  // update must not touch the gone system
}

TEST_F(AudioSourceTest, KeptSoundNamesAreBounded) {
    // Starts five more sounds than are kept, the first five being thuds. Exactly those must drop
    // out, leaving a click in front. Each voice is stopped at once, which does not remove its
    // name.
    for (size_t i = 0; i < AudioSystem::maxKeptSounds + 5; ++i)
        audio->stop(audio->play(clip(i < 5 ? "thud" : "click"), 1, 1, false));
    auto sounds = audio->takeSounds();
    ASSERT_EQ(sounds.size(), AudioSystem::maxKeptSounds);
    EXPECT_EQ(sounds.front(), "click");  // the oldest went first
}

// What an output is asked to do, for the checks the silent recorder cannot show.
class ScriptedOutput : public AudioOutput {
  public:
    struct Voice {
        std::string clip;
        float volume, pitch;
        bool loop, playing;
    };
    // The map belongs to the caller and must outlive the output; tests read it directly, since the
    // audio system owns the output itself.
    explicit ScriptedOutput(std::map<VoiceId, Voice>* voices) : voices_(voices) {}
    VoiceId start(std::shared_ptr<const AudioClip> c, float volume, float pitch, bool loop) override {
        // Entries are never erased, so size + 1 gives unused ids 1, 2, 3 in start order, and 0
        // stays free to mean no voice. Tests rely on this numbering.
        VoiceId id = voices_->size() + 1;
        (*voices_)[id] = {c->name, volume, pitch, loop, true};
        return id;
    }
    // A stopped voice stays in the map with its flag cleared, so its last settings can still be
    // read. Unknown ids are ignored here, whereas setVolume throws on them through at().
    void stop(VoiceId v) override {
        if (voices_->count(v)) voices_->at(v).playing = false;
    }
    // Voices here have no clock: they play until stop() is called.
    bool isPlaying(VoiceId v) const override { return voices_->count(v) && voices_->at(v).playing; }
    void setVolume(VoiceId v, float volume) override { voices_->at(v).volume = volume; }

  private:
    std::map<VoiceId, Voice>* voices_;
};

class AudioVoicesTest : public ::testing::Test {
  protected:
    AudioVoicesTest() : engine(1, 1080, 1920, true), audio(std::make_unique<ScriptedOutput>(&voices)) {
        testclips::addTo(audio);
        engine.setServices({.audio = &audio});
        engine.scenes().registerScene(0, [](Scene&) {});
        engine.scenes().loadNow(0);
        speaker = engine.scene()->createObject("speaker");
        source = speaker->addComponent<AudioSource>();
    }
    // On a fresh fixture the loop becomes voice 1 and the one-shot voice 2.
    void playLoopAndShot() {
        source->clip = audio.sharedClip("loop");
        source->loop = true;
        source->play();
        source->playOneShot(audio.sharedClip("whoosh"));
    }
    // Looks through every voice ever started, so one left running by an earlier step of a test is
    // found too.
    bool anyPlaying() const {
        for (const auto& [id, v] : voices)
            if (v.playing) return true;
        return false;
    }

    // Declared before the audio system so that it is destroyed after it: the output writes to this
    // map through a pointer.
    std::map<AudioOutput::VoiceId, ScriptedOutput::Voice> voices;
    Engine engine;
    AudioSystem audio;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioVoicesTest, VolumeReachesVoicesScaledClampedAndLive) {
    source->volume = 0.5f;
    playLoopAndShot();
    source->playOneShot(audio.sharedClip("thud"), 0.4f);
    source->playOneShot(audio.sharedClip("thud"), 4.0f);
    // Each voice gets the source's volume times its own scale: 0.5 * 1 for the loop, 0.5 * 0.4 =
    // 0.2 for the first thud, and 0.5 * 4 = 2, cut to 1, for the second.
    EXPECT_FLOAT_EQ(voices[1].volume, 0.5f);
    EXPECT_TRUE(voices[1].loop);
    EXPECT_FALSE(voices[2].loop);
    EXPECT_FLOAT_EQ(voices[3].volume, 0.2f);
    EXPECT_FLOAT_EQ(voices[4].volume, 1.0f);  // never above full

    source->volume = 0.25f;
    // The new volume reaches running voices during a frame. A one-shot keeps its own scale, so the
    // first thud goes to 0.25 * 0.4 = 0.1.
    engine.frame(audioFrameDt);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(voices[3].volume, 0.1f);

    // Bad values must not reach the output: a NaN volume becomes silence and a negative pitch some
    // positive one.
    source->volume = std::numeric_limits<float>::quiet_NaN();
    source->pitch = -3;
    source->playOneShot(audio.sharedClip("tick"));
    EXPECT_FLOAT_EQ(voices[5].volume, 0.0f);
    EXPECT_GT(voices[5].pitch, 0.0f);
}

// Each way a source can go away must end its voices at the output, or a looping sound would play forever.
TEST_F(AudioVoicesTest, DeactivatingOrDestroyingTheSourceEndsItsVoices) {
    playLoopAndShot();
    speaker->setActive(false);
    EXPECT_FALSE(anyPlaying());

    // Each round makes the source usable again and starts new voices, so that the next way of
    // ending it has something to end.
    speaker->setActive(true);
    playLoopAndShot();
    source->setEnabled(false);
    EXPECT_FALSE(anyPlaying());

    source->setEnabled(true);
    playLoopAndShot();
    engine.scene()->destroy(speaker);
    // The voices are checked after a frame has run, not straight after destroy().
    engine.frame(audioFrameDt);
    EXPECT_FALSE(anyPlaying());

    // The old source went with its object, so the pointer must be replaced before
    // playLoopAndShot() uses it.
    source = engine.scene()->createObject("again")->addComponent<AudioSource>();
    playLoopAndShot();
    engine.scenes().drop();  // a killed game runs no callbacks, yet its sounds die with it
    EXPECT_FALSE(anyPlaying());
}

TEST(RecordingAudio, VoicesEndOnTheClockAndEndedOnesAreForgotten) {
    // The output reads this variable through the lambda, so assigning to it moves the clock. A
    // clip of sampleRate samples lasts exactly one second.
    double now = 0;
    RecordingAudio out([&now] { return now; });
    auto clip = std::make_shared<const AudioClip>("beep", std::vector<float>(AudioClip::sampleRate, 0.5f));
    auto oneSecond = out.start(clip, 1, 1, false);
    auto loop = out.start(clip, 1, 1, true);
    // A null clip and one without samples both give 0, the id for no voice.
    EXPECT_EQ(out.start(nullptr, 1, 1, false), 0u);
    EXPECT_EQ(out.start(std::make_shared<const AudioClip>("empty", std::vector<float>{}), 1, 1, false), 0u);
    now = 0.999;
    EXPECT_TRUE(out.isPlaying(oneSecond));
    // The end is exclusive: a one-second voice still plays at 0.999 and is over at exactly 1.0.
    now = 1.0;
    EXPECT_FALSE(out.isPlaying(oneSecond));
    EXPECT_TRUE(out.isPlaying(loop));
    out.stop(oneSecond);  // harmless after its end, as for an unknown voice
    out.stop(12345);
    // A one-second voice starts every half second, so few overlap. If ended voices were kept, the
    // count would pass 1000.
    for (int i = 0; i < 1000; ++i) {
        out.start(clip, 1, 1, false);
        now += 0.5;
    }
    EXPECT_LE(out.voiceCount(), 4u);  // the loop and the two or three still sounding
}
