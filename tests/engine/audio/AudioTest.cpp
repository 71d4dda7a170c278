/*
 * Checks when audio sources play, how loud they are and how clip files become samples, with no
 * sound device: a test steps a TestWorld frame by frame and then reads the state back. Sources
 * come either from a scene loaded as inline JSON or from speaker(), which hands out a silent clip
 * of known length. The AudioTest fixture joins a scratch asset folder, a world that reads from it
 * and an AudioSystem whose voices and play history mirror what the sources do. The first test
 * builds its own worlds instead, because it also runs without an AudioSystem. Time passes only
 * through the stepped frames, so nothing here waits on a clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {
// Scratch folder that lives as long as the object. It must be made while a test is running, since
// its name comes from current_test_info(), which is null at other times.
struct TempAssets {
    fs::path root;
    TempAssets() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id plus test name keeps test programs running side by side, and tests within one
        // program, out of each other's folders.
        root = fs::temp_directory_path() / ("courier-audio-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that was killed never reached the destructor, and process ids come round again, so
        // leftovers are cleared first.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempAssets() { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) const {
        // rel may name subfolders, as in "audio/engine.clip.json", and an ofstream does not create
        // them.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

// Counts 60 frames to the second. The added 0.5 rounds to the nearest frame: 0.6 - 0.4 comes out
// just under 0.2, which times 60 would be cut to 11 instead of 12.
void seconds(TestWorld& tw, double s) { tw.frames(static_cast<int>(s * 60.0 + 0.5)); }

// Makes an object with a source that stays quiet until the caller calls Play(). The world owns
// both, so the reference must not outlive it.
AudioSource& speaker(TestWorld& tw, const std::string& name, float length, bool loop = false) {
    GameObject& g = tw.world.createGameObject(name);
    auto* src = g.addComponent<AudioSource>();  // no clip yet: playOnAwake plays nothing
    src->clip = AudioClip::silence(name + "-clip", length);
    src->loop = loop;
    return *src;
}

// Zero counts as positive here, so a run of zeros adds nothing and a wave that touches zero on its
// way through is counted once. A full period gives two changes.
int signChanges(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}
}  // namespace

// Playing time is length divided by the size of the pitch: 1 s at pitch 2 or -2 lasts 0.5 s, hence
// the looks at 0.4 and 0.6. The time scale rows expect the same times as the plain one, and the
// loop is checked at 3.1 s, after three full rounds.
TEST(AudioPlayback, ClipPlaysForLengthOverPitchOnRealTimeWithOrWithoutAnAudioSystem) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        float timeScale;
        double stillPlayingAt, checkAgainAt;
        bool playingAtEnd;
    };
    const Case cases[] = {
        {"plain", 1, false, 1, 0.9, 1.1, false},
        {"game paused", 1, false, 0, 0.9, 1.1, false},
        {"slow motion", 1, false, 0.25f, 0.9, 1.1, false},
        {"double pitch", 2, false, 1, 0.4, 0.6, false},
        {"reversed pitch", -2, false, 1, 0.4, 0.6, false},
        {"loop", 1, true, 1, 0.9, 3.1, true},
    };
    for (const Case& c : cases) {
        for (bool withSystem : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withSystem ? " with audio system" : " without audio system"));
            TestWorld tw;
            // Without the system the source has to keep its own time, so both runs must give the
            // same answers.
            AudioSystem* audio = withSystem ? &tw.world.addSystem<AudioSystem>() : nullptr;
            AudioSource& src = speaker(tw, "Speaker", 1.0f, c.loop);
            src.pitch = c.pitch;
            tw.world.time().timeScale = c.timeScale;
            src.Play();
            seconds(tw, c.stillPlayingAt);
            EXPECT_TRUE(src.isPlaying());
            // Both times in a row are measured from Play(), so only the difference is left to
            // wait.
            seconds(tw, c.checkAgainAt - c.stillPlayingAt);
            EXPECT_EQ(src.isPlaying(), c.playingAtEnd);
            if (audio) {
                EXPECT_EQ(audio->voiceCount(), c.playingAtEnd ? 1u : 0u);
            }
        }
    }
}

// Member order matters: the folder must exist before the world is given its path, and the system
// is added to that world. Destruction runs backwards, so the world is gone before its folder is
// deleted.
struct AudioTest : ::testing::Test {
    TempAssets files;
    TestWorld tw{files.root.string()};
    AudioSystem& audio = tw.world.addSystem<AudioSystem>();
};

TEST_F(AudioTest, HidingOrDisablingASourceStopsItAndShowingItPlaysOnAwakeAgain) {
    // The clip lasts only 0.5 s, but the scene loops it, so it cannot end by itself during the
    // test.
    files.write("audio/engine.clip.json", R"({"length": 0.5, "synth": {"wave": "saw", "freq": 80, "volume": 0.3}})");
    tw.loadInline("Main", R"({"objects": [{"name": "Car", "children": [
      {"name": "Engine", "components": [{"type": "AudioSource", "clip": "audio/engine.clip.json", "loop": true,
                                         "spatialBlend": 1, "rolloffMode": "Linear"}]}]}]})");
    auto* src = tw.obj("Car/Engine")->getComponent<AudioSource>();
    ASSERT_TRUE(src->clip);
    EXPECT_EQ(src->clip->name, "engine");
    EXPECT_EQ(src->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_TRUE(src->isPlaying()) << "playOnAwake";
    ASSERT_EQ(audio.playHistory().size(), 1u);
    EXPECT_EQ(audio.playHistory()[0].sourcePath, "Car/Engine");
    EXPECT_EQ(audio.playHistory()[0].clipName, "engine");
    EXPECT_FALSE(audio.playHistory()[0].oneShot);

    tw.frames(2);
    // Hides the parent, not the source's own object, so the stop has to come down through the
    // hierarchy.
    tw.obj("Car")->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);
    // Emptied so that the message found below can only come from this Play().
    tw.world.log().clear();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(tw.world.log().contains("cannot play a disabled audio source ('Car/Engine')"));

    tw.obj("Car")->setActive(true);
    EXPECT_TRUE(src->isPlaying());
    // Two entries: one from loading and one from showing the car again. The refused Play() left
    // none.
    EXPECT_EQ(audio.playHistory().size(), 2u);
    src->setEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioTest, OneShotsRestartsAndPauseAreMirroredAsVoices) {
    AudioSource& src = speaker(tw, "Sounder", 2.0f, true);
    auto blip = AudioClip::silence("blip", 0.5f);
    src.Play();
    // Moves the clip off its start; otherwise the time of 0 after the restart would prove nothing.
    tw.frames(6);
    src.Play();  // restart: one voice, from the start
    EXPECT_EQ(audio.voiceCount(), 1u);
    EXPECT_FLOAT_EQ(src.time(), 0.0f);
    src.PlayOneShot(blip, 0.5f);
    auto voices = audio.activeVoices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_TRUE(voices[1].oneShot);
    EXPECT_EQ(voices[1].clipName, "blip");
    EXPECT_FLOAT_EQ(voices[1].gain, 0.5f);
    // Both calls of Play() and the one-shot are recorded, although the restart left a single
    // voice.
    ASSERT_EQ(audio.playHistory().size(), 3u);
    EXPECT_TRUE(audio.playHistory()[2].oneShot);

    // Outlasts the 0.5 s blip, so its voice goes, while the looping clip keeps its own.
    seconds(tw, 0.6);
    EXPECT_EQ(src.oneShotCount(), 0);
    EXPECT_EQ(audio.voiceCount(), 1u);

    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    const float at = src.time();
    // Longer than the whole 2 s clip. A paused source keeps its voice, so the count stays at 1.
    seconds(tw, 5);
    EXPECT_FLOAT_EQ(src.time(), at) << "a paused clip does not advance";
    EXPECT_EQ(audio.voiceCount(), 1u);
    src.UnPause();
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_EQ(audio.voiceCount(), 0u);

    AudioSource& bare = speaker(tw, "Bare", 1.0f);
    // A one-shot brings its own clip, so a source without one can still play it.
    bare.clip.reset();
    bare.PlayOneShot(blip);
    EXPECT_FALSE(bare.isPlaying()) << "a one-shot is not the source's clip";
    EXPECT_EQ(bare.oneShotCount(), 1);
}

TEST_F(AudioTest, LinearRollOffGainBetweenMinAndMaxDistanceBlendedBySpatialBlend) {
    AudioSource& src = speaker(tw, "Car", 1.0f);
    src.rolloffMode = AudioRolloffMode::Linear;
    src.minDistance = 5;
    src.maxDistance = 50;
    src.volume = 0.8f;
    struct Case {
        float blend, distance, gain;
    };
    // Linear roll-off falls from 1 at 5 to 0 at 50: at 27.5 it is (50 - 27.5) / 45 = 0.5, times
    // volume 0.8 gives 0.4. The blend mixes that with 1, the value without distance: at blend 0.5
    // it is 0.75, so the gain is 0.6. Past 50 a blend of 0.5 still leaves 0.4.
    const Case cases[] = {
        {1, 0, 0.8f},     {1, 5, 0.8f},  {1, 27.5f, 0.4f}, {1, 50, 0.0f},
        {1, 80, 0.0f},    {0, 80, 0.8f}, {0.5f, 80, 0.4f}, {0.5f, 27.5f, 0.6f},
    };
    for (const Case& c : cases) {
        src.spatialBlend = c.blend;
        EXPECT_NEAR(AudioSystem::computeGain(src, {0, 0, c.distance}), c.gain, 1e-5f)
            << "blend " << c.blend << " distance " << c.distance;
    }
    src.spatialBlend = 1;
    src.mute = true;
    EXPECT_FLOAT_EQ(AudioSystem::computeGain(src, {}), 0.0f);
    src.mute = false;
    src.volume = 3;  // clamped
    EXPECT_FLOAT_EQ(AudioSystem::computeGain(src, {}), 1.0f);
    src.volume = 1;
    src.rolloffMode = AudioRolloffMode::Logarithmic;
    src.minDistance = 1;
    // Logarithmic roll-off is minDistance over distance here: 1 / 4.
    EXPECT_NEAR(AudioSystem::computeGain(src, {0, 0, 4}), 0.25f, 1e-5f);

    // The listener enabled last is the one that hears.
    GameObject& uiCam = tw.world.createGameObject("uiCam");
    uiCam.addComponent<AudioListener>();
    GameObject& gameCam = tw.world.createGameObject("ingameCam");
    gameCam.transform().setPosition({0, 0, 4});
    gameCam.addComponent<AudioListener>();
    EXPECT_EQ(&audio.listener()->gameObject(), &gameCam);
    EXPECT_NEAR(audio.gainFor(src), 0.25f, 1e-5f);
    // Hiding the newer listener hands hearing back to uiCam, which sits at the source, so the gain
    // returns to 1.
    gameCam.setActive(false);
    EXPECT_EQ(&audio.listener()->gameObject(), &uiCam);
    EXPECT_NEAR(audio.gainFor(src), 1.0f, 1e-5f);
}

TEST_F(AudioTest, WithoutASoundDeviceClipsPlayForTheirExactLengthAndNoSamplesAreMade) {
    // No "length" is given, so the clip takes it from the end of its note, 0.5 s.
    files.write("audio/horn.clip.json", R"({"synth": {"wave": "square", "freq": 300, "duration": 0.5}})");
    tw.loadInline("Main", R"({"objects": [{"name": "Horn", "components": [
      {"type": "AudioSource", "clip": "audio/horn.clip.json", "playOnAwake": true}]}]})");
    auto* src = tw.obj("Horn")->getComponent<AudioSource>();
    ASSERT_TRUE(src->clip);
    EXPECT_FLOAT_EQ(src->clip->length, 0.5f);
    EXPECT_TRUE(src->isPlaying());
    // The same clip played as a one-shot gets a voice of its own beside the source's.
    src->PlayOneShot(src->clip);
    seconds(tw, 0.45);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 2u);
    // 27 frames and then 6 make 33, just past the 30 that the clip lasts.
    seconds(tw, 0.1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);
    EXPECT_TRUE(src->clip->samples.empty());
    EXPECT_FALSE(src->clip->samplesReady()) << "the headless device never asks for samples";
}

TEST_F(AudioTest, ClipFilesSynthesizeTheirSamplesAndBrokenOnesAreLogged) {
    auto sine = AudioClip::fromJson(
        R"({"length": 1, "sampleRate": 8000, "synth": {"freq": 100, "volume": 0.5, "attack": 0, "release": 0}})", "a");
    // Reading the file gives the length; the samples are made when asked for.
    EXPECT_FLOAT_EQ(sine->length, 1.0f);
    EXPECT_TRUE(sine->samples.empty());
    EXPECT_FALSE(sine->samplesReady());
    sine->makeSamples();
    EXPECT_TRUE(sine->samplesReady());
    EXPECT_EQ(sine->sampleJob(), nullptr);
    ASSERT_EQ(sine->samples.size(), 8000u);
    // At 8000 samples a second a 100 Hz period has 80 samples, close enough together that one lies
    // within a thousandth of the crest.
    EXPECT_NEAR(*std::max_element(sine->samples.begin(), sine->samples.end()), 0.5f, 1e-3f);
    EXPECT_NEAR(signChanges(sine->samples), 200, 2);
    auto glide = AudioClip::fromJson(
        R"({"length": 1, "sampleRate": 8000, "synth": {"wave": "square", "freq": 100, "freqEnd": 300}})", "b");
    glide->makeSamples();
    EXPECT_NEAR(signChanges(glide->samples), 400, 3) << "a glide from 100 to 300 Hz averages 200 Hz";

    // The noise runs from 0 to 0.5 s and the triangle from 0.25 to 0.75 s, so they overlap and the
    // later end sets the length.
    const char* chord = R"({"synth": [{"wave": "noise", "duration": 0.5},
                                      {"wave": "triangle", "freq": 220, "start": 0.25, "duration": 0.5}]})";
    auto a = AudioClip::fromJson(chord, "c");
    auto b = AudioClip::fromJson(chord, "c");
    a->makeSamples();
    // A job run on another thread gives the same samples.
    std::thread([job = b->sampleJob()] { job->run(); }).join();
    // join() has returned, so what the job wrote on its thread can be read here.
    EXPECT_TRUE(b->samplesReady());
    EXPECT_FLOAT_EQ(a->length, 0.75f) << "the clip ends with its last note";
    EXPECT_EQ(a->samples, b->samples) << "same file, same samples";
    // Rules out that the two clips are equal only because both are empty or silent.
    EXPECT_GT(std::count_if(a->samples.begin(), a->samples.end(), [](float s) { return s != 0; }), 1000);

    auto quiet = AudioClip::fromJson(R"({"length": 2})", "d");
    EXPECT_FLOAT_EQ(quiet->length, 2.0f);
    EXPECT_TRUE(quiet->samplesReady()) << "silence has nothing to make";
    EXPECT_TRUE(quiet->samples.empty());

    // One fault per file: cut-off JSON, a length of zero, one far too long, an unknown wave,
    // neither length nor duration, an unknown key and a volume out of range.
    const std::pair<const char*, const char*> broken[] = {
        {"audio/cut.clip.json", R"({"length": 1, )"},
        {"audio/zero.clip.json", R"({"length": 0})"},
        {"audio/huge.clip.json", R"({"length": 1e9})"},
        {"audio/organ.clip.json", R"({"length": 1, "synth": {"wave": "organ"}})"},
        {"audio/nolength.clip.json", R"({"synth": {"freq": 300}})"},
        {"audio/typo.clip.json", R"({"length": 1, "synth": {"frequency": 300}})"},
        {"audio/loud.clip.json", R"({"length": 1, "synth": {"volume": 4}})"},
    };
    for (auto [path, text] : broken) {
        files.write(path, text);
        // Cleared per file, so a message from an earlier one cannot satisfy the check.
        tw.world.log().clear();
        EXPECT_EQ(tw.assets.get<AudioClip>(path), nullptr) << path;
        EXPECT_TRUE(tw.world.log().contains(std::string("Asset '") + path + "' could not be loaded")) << path;
    }
}
