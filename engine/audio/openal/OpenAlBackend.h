// The sound device: OpenAL Soft plays each voice of the AudioSystem from its
// clip's samples with the gain the system computed (volume, mute and the
// distance roll-off of 3D sources are already in it), the pitch and the loop
// flag. Voices are not panned: every voice is heard from the listener's own
// position, so the distance is counted once, by the AudioSystem.
//
// A clip whose samples are not made yet is handed to a SampleWorker; its voice
// starts when they are in (checked each frame, on updateVoice), that far into the
// clip as the voice has been playing meanwhile.
//
// open() gives null when there is no sound device; the game then uses the
// headless backend and plays silently. ALSOFT_DRIVERS=null plays into nothing,
// ALSOFT_DRIVERS=wave (with a config naming the file) into a WAV file.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SampleWorker.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

class OpenAlBackend : public AudioBackend {
public:
    static constexpr int kMaxSources = 64;

    static std::unique_ptr<OpenAlBackend> open(std::string& error);
    ~OpenAlBackend() override;

    int startVoice(AudioClip& clip, float offset, const VoiceParams& params) override;
    void updateVoice(int voice, const VoiceParams& params) override;
    void pauseVoice(int voice, bool paused) override;
    void stopVoice(int voice) override;
    void setListener(Vec3 position, Quaternion rotation) override;

    // Voices whose OpenAL source is playing now.
    int playingCount() const;
    const std::string& deviceName() const { return deviceName_; }

private:
    OpenAlBackend() = default;
    struct Buffer {
        const float* data = nullptr;  // the clip's samples when the buffer was made
        size_t count = 0;
        int rate = 0;
        unsigned id = 0;
    };
    // A voice whose clip's samples are still being made.
    struct Waiting {
        AudioClip* clip = nullptr;
        float offset = 0;  // seconds into the clip at `since`
        std::chrono::steady_clock::time_point since;
        VoiceParams params;
        bool paused = false;
    };
    const Buffer* bufferFor(const AudioClip& clip);
    unsigned play(const AudioClip& clip, float offset, const VoiceParams& params);
    void startWhenReady(int voice, Waiting& w);
    unsigned takeSource();
    void apply(unsigned source, const VoiceParams& params);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_map<int, unsigned> voices_;  // voice id -> source (0: a voice that plays nothing)
    std::unordered_map<int, Waiting> waiting_;
    std::vector<unsigned> freeSources_;
    int sourceCount_ = 0;
    int nextVoice_ = 1;
    std::vector<short> pcm_;
    bool warnedFull_ = false;
    SampleWorker worker_;
};
