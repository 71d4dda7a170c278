// The sound device side of audio: mirrors the playing sources onto a backend
// (headless by default; the window build plugs in the real device), keeps the
// list of listeners, computes each voice's gain, and records what was played
// for tests.
//
//   auto& audio = world.addSystem<AudioSystem>();
//   ... audio.playHistory(), audio.activeVoices()
//
// Sources report their starts, stops and pauses as they happen; after each
// frame (endFrame) the system drops voices whose sound ended and hands the
// others their gain, pitch and position.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    Vec3 position;
    bool loop = false;
};

// What a sound device offers. Voice ids are positive and chosen by the backend.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip at offset seconds into it. The clip outlives the voice (until
    // stopVoice); a device that needs the clip's samples makes them (AudioClip::samplesReady).
    virtual int startVoice(AudioClip& clip, float offset, const VoiceParams& params) = 0;
    virtual void updateVoice(int voice, const VoiceParams& params) = 0;
    virtual void pauseVoice(int voice, bool paused) = 0;
    virtual void stopVoice(int voice) = 0;
    virtual void setListener(Vec3 position, Quaternion rotation) = 0;
};

// No device: remembers the live voices and their last parameters.
class HeadlessAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clipName;
        VoiceParams params;
        bool paused = false;
    };
    int startVoice(AudioClip& clip, float offset, const VoiceParams& params) override;
    void updateVoice(int voice, const VoiceParams& params) override;
    void pauseVoice(int voice, bool paused) override;
    void stopVoice(int voice) override;
    void setListener(Vec3 position, Quaternion rotation) override;

    const std::map<int, Voice>& voices() const { return voices_; }
    Vec3 listenerPosition() const { return listenerPosition_; }

private:
    std::map<int, Voice> voices_;
    int nextId_ = 1;
    Vec3 listenerPosition_;
};

struct AudioPlayRecord {
    std::string sourcePath;  // object path of the source
    std::string clipName;
    bool oneShot = false;
    std::uint64_t frame = 0;
};

struct AudioVoiceInfo {
    std::string sourcePath;
    std::string clipName;
    bool oneShot = false;
    bool paused = false;
    float time = 0;  // seconds into the clip
    float gain = 0;
};

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }

    // Every start of a clip or one-shot, oldest first (the oldest half is
    // dropped past historyCapacity entries).
    const std::vector<AudioPlayRecord>& playHistory() const { return history_; }
    void clearHistory() { history_.clear(); }
    size_t historyCapacity = 10000;
    // The sounds playing or paused now.
    std::vector<AudioVoiceInfo> activeVoices();
    size_t voiceCount() const { return voices_.size(); }

    // The listener in use, or null.
    AudioListener* listener() const;
    // Gain of the source heard at listenerPos: volume (0 when muted), attenuated by
    // distance according to the roll-off mode, blended by spatialBlend (0: the
    // distance does not matter, 1: it fully applies).
    static float computeGain(const AudioSource& source, Vec3 listenerPos);
    // The same for the listener in use; without one, sounds are heard as 2D.
    float gainFor(const AudioSource& source) const;

    // --- reported by sources and listeners ---
    void clipStarted(AudioSource& source);
    void oneShotStarted(AudioSource& source, const AudioSource::OneShot& shot);
    void sourceStopped(AudioSource& source);
    void sourcePaused(AudioSource& source, bool paused);
    void listenerEnabled(AudioListener& l);
    void listenerDisabled(AudioListener& l);

    void endFrame() override;
    void shutdown() override;

private:
    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<AudioClip> clip;
        bool oneShot = false;
        int shotId = 0;    // one-shots
        int serial = 0;    // the clip: the source's play serial at its start
        float volumeScale = 1;
        int backendId = 0;
    };
    void record(const AudioSource& source, const AudioClip& clip, bool oneShot);
    VoiceParams paramsFor(const AudioSource& source, float volumeScale) const;
    void stopVoiceAt(size_t i);
    void refresh();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<AudioPlayRecord> history_;
    std::vector<Ref<AudioListener>> listeners_;
};
