// A sound player on a scene object, and the listener that hears them.
//
// Play state is kept by the source itself on the game's real (unscaled) clock,
// so it holds with or without an AudioSystem in the world: a sound keeps
// playing while the game is paused at time scale 0, and a clip that does not
// loop stops by itself after length / |pitch| seconds. The AudioSystem, when
// there is one, mirrors the sources onto the sound device.
//
// Scene fields: "clip" (asset path), "volume" (0..1), "pitch", "loop",
// "playOnAwake", "mute", "spatialBlend" (0 = 2D .. 1 = fully 3D), "rolloffMode"
// ("Logarithmic", "Linear" or "Custom"), "minDistance", "maxDistance", "priority".
//
// With playOnAwake the clip starts each time the source is enabled (also when
// its object is shown); disabling the source or hiding its object stops it.
// Play on a disabled source, or on one whose object is hidden, writes a warning
// and plays nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/scene/EnumField.h"

// Logarithmic: full volume inside minDistance, then minDistance / distance up to
// maxDistance. Linear: from full volume at minDistance down to silence at
// maxDistance. Custom has no curve data here and behaves as Linear.
enum class AudioRolloffMode { Logarithmic, Linear, Custom };
template <> struct EnumNames<AudioRolloffMode> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Logarithmic", "Linear", "Custom"};
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;  // 0 (most important) .. 256

    // Starts the clip from its beginning, also when it is already playing.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // The clip (not the one-shots) is playing and not paused.
    bool isPlaying() const;
    bool isPaused() const;
    // Plays another clip once over whatever plays, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Seconds into the clip while it plays or is paused, 0 otherwise.
    float time() const;
    int oneShotCount() const;

    void onEnable() override;
    void onDisable() override;

    // --- used by the audio system ---
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        double playhead = 0;
        int id = 0;
    };
    const std::vector<OneShot>& oneShots() const;
    bool hasOneShot(int id) const;
    // Counts the starts of the clip, so that a restart reads as a new sound.
    int playSerial() const { return playSerial_; }
    // Brings the play state up to the current frame.
    void sync() const;

private:
    bool refusePlay(const char* what) const;
    static constexpr size_t kMaxOneShots = 16;

    mutable bool playing_ = false;  // the clip has a voice, paused or not
    mutable bool paused_ = false;
    mutable double playhead_ = 0;
    mutable double lastSync_ = 0;
    mutable std::vector<OneShot> oneShots_;
    int nextOneShotId_ = 1;
    int playSerial_ = 0;
};

// Where sounds are heard from. The listener enabled last (and still enabled on
// an active object) is the one in use, so swapping camera objects that each
// carry one moves the hearing along.
class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};
