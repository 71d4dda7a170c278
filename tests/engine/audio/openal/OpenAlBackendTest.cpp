// Sound through OpenAL Soft, written to a WAV file by its wave backend so that
// the test hears what was really played.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace {
// Makes a 440 Hz sine with its samples already filled in, so a voice need not wait for them to be
// synthesized. 0.3 s at 22050 Hz gives 6615 samples.
std::shared_ptr<AudioClip> tone(float seconds, float amplitude) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->sampleRate = 22050;
    c->length = seconds;
    c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(c->sampleRate)));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = amplitude * std::sin(2.0f * Mathf::PI * 440.0f * static_cast<float>(i) / 22050.0f);
    return c;
}

// Loudest 16-bit sample in the WAV file (0 when there is none).
int peak(const std::string& path) {
    // Returns -1 when the file is missing, is not RIFF or names no 16-bit format, which sets those
    // cases apart from real silence, 0.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return -1;
    // Chunks start after the 12 bytes of "RIFF", the file size and "WAVE". Each has a 4-byte id, a
    // 4-byte size and then its body.
    size_t at = 12;
    int bits = 0, best = 0;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const char* id = bytes.data() + at;
        if (std::memcmp(id, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            std::uint16_t b = 0;
            // Bits per sample lie 14 bytes into the format body, and the chunk header adds 8.
            std::memcpy(&b, bytes.data() + at + 22, 2);
            bits = b;
        } else if (std::memcmp(id, "data", 4) == 0 && bits == 16) {
            // The size in the header may exceed what is in the file, so the end is held to the
            // bytes read.
            const size_t end = std::min(bytes.size(), at + 8 + static_cast<size_t>(size));
            for (size_t i = at + 8; i + 1 < end; i += 2) {
                std::int16_t s = 0;
                std::memcpy(&s, bytes.data() + i, 2);
                // Widened to int first, since the absolute value of -32768 does not fit in 16
                // bits.
                best = std::max(best, std::abs(static_cast<int>(s)));
            }
        }
        // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return bits == 16 ? best : -1;
}

class OpenAlSound : public ::testing::Test {
protected:
    void SetUp() override {
        wav = gltest::waveOutputFile();
        std::string error;
        backend = OpenAlBackend::open(error);
        // A skip in SetUp keeps the test body from running, so the tests use backend without
        // checking it for null.
        if (!backend) GTEST_SKIP() << "no OpenAL device: " << error;
    }
    // Lets the device mix for a while, then closes it so that the file is complete.
    int playedPeak(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // The backend is gone after this, so playedPeak has to be a test's last use of it.
        backend.reset();
        return peak(wav);
    }
    std::string wav;
    std::unique_ptr<OpenAlBackend> backend;
};

TEST_F(OpenAlSound, AVoicePlaysItsClipAtItsGain) {
    auto clip = tone(0.3f, 0.8f);
    VoiceParams p;
    p.gain = 1;
    EXPECT_GT(backend->startVoice(*clip, 0, p), 0);
    EXPECT_EQ(backend->playingCount(), 1);
    // The bound is 8191; the clip itself peaks near 26200.
    EXPECT_GT(playedPeak(0.4), 32767 / 4);  // well above silence (the mix is quieter than the clip)
}

TEST_F(OpenAlSound, ASilentVoiceProducesNothing) {
    auto clip = tone(0.3f, 0.8f);
    VoiceParams p;
    p.gain = 0;
    backend->startVoice(*clip, 0, p);
    // Allows a few steps around zero instead of asking for exact silence.
    EXPECT_LT(playedPeak(0.4), 100);
}

TEST_F(OpenAlSound, VoicesPauseResumeAndStop) {
    auto clip = tone(0.5f, 0.5f);
    VoiceParams p;
    // Looping keeps the voice from running out, so the counts below change only through the calls
    // made here.
    p.loop = true;
    const int v = backend->startVoice(*clip, 0.1f, p);
    EXPECT_EQ(backend->playingCount(), 1);
    backend->pauseVoice(v, true);
    EXPECT_EQ(backend->playingCount(), 0);
    backend->pauseVoice(v, false);
    EXPECT_EQ(backend->playingCount(), 1);
    backend->stopVoice(v);
    EXPECT_EQ(backend->playingCount(), 0);
    backend->stopVoice(v);  // twice is harmless
    // A clip without samples (silence) gets a voice that plays nothing.
    AudioClip empty;
    empty.length = 1;
    // The voice still gets a valid number, so callers can treat it like another, but it never
    // counts as playing.
    EXPECT_GT(backend->startVoice(empty, 0, p), 0);
    EXPECT_EQ(backend->playingCount(), 0);
}

// The clip is read from JSON without being synthesized, so startVoice returns a voice before there
// is anything to hear.
TEST_F(OpenAlSound, AClipWhoseSamplesAreNotMadeYetStartsWhenTheWorkerHasMadeThem) {
    auto clip = AudioClip::fromJson(R"({"length": 2, "synth": {"freq": 440, "volume": 0.8}})", "tone");
    VoiceParams p;
    const int v = backend->startVoice(*clip, 0, p);
    EXPECT_GT(v, 0);
    // The device asks each frame how the voice goes on; it is heard once the samples are in.
    for (int frame = 0; frame < 600 && backend->playingCount() == 0; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        backend->updateVoice(v, p);
    }
    EXPECT_EQ(backend->playingCount(), 1);
    EXPECT_FALSE(clip->samples.empty());
    EXPECT_GT(playedPeak(0.3), 32767 / 4);
}

TEST_F(OpenAlSound, TheAudioSystemPlaysSourcesThroughTheDevice) {
    TestWorld tw;
    // Taken before the move below, which hands the backend to the system and leaves the fixture's
    // pointer null. It stays usable while the system in tw keeps the backend.
    auto* device = backend.get();
    auto& audio = tw.world.addSystem<AudioSystem>(std::move(backend));
    // Stored under the path that the scene names, so loading finds this tone and needs no clip
    // file.
    tw.assets.put<AudioClip>("audio/tone.clip.json", tone(1.0f, 0.5f));
    tw.loadInline("Sound", R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "audio/tone.clip.json", "loop": true, "playOnAwake": true}]}]})");
    tw.frames(1);
    EXPECT_EQ(audio.voiceCount(), 1u);
    EXPECT_EQ(device->playingCount(), 1);
    tw.obj("Radio")->getComponent<AudioSource>()->Stop();
    // The device is looked at after a further frame, which gives the system its turn to pass the
    // stop on.
    tw.frames(1);
    EXPECT_EQ(device->playingCount(), 0);
}
}  // namespace
