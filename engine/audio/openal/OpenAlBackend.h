// The sound device: OpenAL Soft plays each voice of the AudioSystem from its
// clip's samples with the gain the system computed (volume, mute and the
// distance roll-off of 3D sources are already in it), the pitch and the loop
// flag. Voices are not panned: every voice is heard from the listener's own
// position, so the distance is counted once, by the AudioSystem.
//
// open() gives null when there is no sound device; the game then uses the
// headless backend and plays silently. ALSOFT_DRIVERS=null plays into nothing,
// ALSOFT_DRIVERS=wave (with a config naming the file) into a WAV file.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

class OpenAlBackend : public AudioBackend {
public:
    static constexpr int kMaxSources = 64;

    static std::unique_ptr<OpenAlBackend> open(std::string& error);
    ~OpenAlBackend() override;

    int startVoice(const AudioClip& clip, float offset, const VoiceParams& params) override;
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
    const Buffer* bufferFor(const AudioClip& clip);
    unsigned takeSource();
    void apply(unsigned source, const VoiceParams& params);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_map<int, unsigned> voices_;  // voice id -> source (0: a voice that plays nothing)
    std::vector<unsigned> freeSources_;
    int sourceCount_ = 0;
    int nextVoice_ = 1;
    std::vector<short> pcm_;
    bool warnedFull_ = false;
};
