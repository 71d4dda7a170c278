/*
 * Keeps playback as plain numbers instead of asking a device: sync() moves the playheads on by the
 * real time since its last call and drops what has ended. The play and pause calls and the state
 * queries sync before they act, so nothing has to tick the source in between. Starts, stops and
 * pauses are then passed to the world's AudioSystem if there is one; a sound that runs out is not
 * announced.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace {
AudioSystem* audioSystem() {
    World* w = World::currentOrNull();
    return w ? w->system<AudioSystem>() : nullptr;
}
double realNow() {
    World* w = World::currentOrNull();
    return w ? w->time().unscaledTime : 0.0;
}
}  // namespace

bool AudioSource::refusePlay(const char* what) const {
    if (isActiveAndEnabled()) return false;
    Log::warning(fmt::format("{}: cannot play a disabled audio source ('{}')", what, gameObject().path()));
    return true;
}

void AudioSource::sync() const {
    const double now = realNow();
    // The clock reads 0 without a world, so it can step backwards; that counts as no time.
    const double dt = std::max(0.0, now - lastSync_);
    // Moved on while paused too, so that UnPause does not skip ahead by the length of the pause.
    lastSync_ = now;
    // A negative pitch advances like a positive one; at pitch 2, 0.5 s of real time moves the
    // playhead by 1 s.
    const double rate = std::fabs(static_cast<double>(pitch));
    if (playing_ && !paused_) {
        playhead_ += dt * rate;
        const double len = clip ? clip->length : 0.0;
        // Ends a source whose clip was taken away or is empty, and keeps a zero length out of the
        // fmod below.
        if (len <= 0.0) {
            playing_ = false;
            playhead_ = 0;
        } else if (playhead_ >= len) {
            if (loop) {
                // Keeps the overshoot: a playhead of 3.2 in a 1.5 s clip goes on at 0.2.
                playhead_ = std::fmod(playhead_, len);
            } else {
                playing_ = false;
                playhead_ = 0;
            }
        }
    }
    if (!oneShots_.empty() && !paused_) {
        for (auto& s : oneShots_) s.playhead += dt * rate;
        std::erase_if(oneShots_, [](const OneShot& s) { return !s.clip || s.playhead >= s.clip->length; });
    }
}

void AudioSource::Play() {
    if (refusePlay("Play")) return;
    // Without this the next sync would count time from before the start into the new playhead.
    sync();
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    playhead_ = 0;
    ++playSerial_;
    if (AudioSystem* sys = audioSystem()) sys->clipStarted(*this);
}

void AudioSource::Stop() {
    sync();
    // Read after the sync and before the reset, so a source that has already run out reports no
    // stop.
    const bool had = playing_ || !oneShots_.empty();
    playing_ = false;
    paused_ = false;
    playhead_ = 0;
    oneShots_.clear();
    if (had)
        if (AudioSystem* sys = audioSystem()) sys->sourceStopped(*this);
}

void AudioSource::Pause() {
    sync();
    if (paused_ || (!playing_ && oneShots_.empty())) return;
    paused_ = true;
    if (AudioSystem* sys = audioSystem()) sys->sourcePaused(*this, true);
}

void AudioSource::UnPause() {
    sync();
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem* sys = audioSystem()) sys->sourcePaused(*this, false);
}

bool AudioSource::isPlaying() const {
    sync();
    return playing_ && !paused_;
}

bool AudioSource::isPaused() const {
    sync();
    return paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::warning(fmt::format("PlayOneShot was called without a clip ('{}')", gameObject().path()));
        return;
    }
    if (refusePlay("PlayOneShot")) return;
    sync();
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({oneShot, volumeScale, 0.0, nextOneShotId_++});
    if (AudioSystem* sys = audioSystem()) sys->oneShotStarted(*this, oneShots_.back());
}

float AudioSource::time() const {
    sync();
    return playing_ ? static_cast<float>(playhead_) : 0.0f;
}

int AudioSource::oneShotCount() const {
    sync();
    return static_cast<int>(oneShots_.size());
}

const std::vector<AudioSource::OneShot>& AudioSource::oneShots() const {
    sync();
    return oneShots_;
}

// Does not sync, so a one-shot that ended since the last sync still counts as present.
bool AudioSource::hasOneShot(int id) const {
    for (const auto& s : oneShots_)
        if (s.id == id) return true;
    return false;
}

void AudioSource::onEnable() {
    lastSync_ = realNow();
    if (playOnAwake && clip) Play();
}

// Stop also drops the one-shots, so enabling again does not resume a sound; playOnAwake starts the
// clip afresh.
void AudioSource::onDisable() { Stop(); }

void AudioListener::onEnable() {
    if (AudioSystem* sys = audioSystem()) sys->listenerEnabled(*this);
}

void AudioListener::onDisable() {
    if (AudioSystem* sys = audioSystem()) sys->listenerDisabled(*this);
}

namespace {
// The strings are the names scene files use, so changing one breaks scenes that set it.
const auto regSource = ComponentType<AudioSource>("AudioSource")
                           .field("clip", &AudioSource::clip)
                           .field("volume", &AudioSource::volume)
                           .field("pitch", &AudioSource::pitch)
                           .field("loop", &AudioSource::loop)
                           .field("playOnAwake", &AudioSource::playOnAwake)
                           .field("mute", &AudioSource::mute)
                           .field("spatialBlend", &AudioSource::spatialBlend)
                           .field("rolloffMode", &AudioSource::rolloffMode)
                           .field("minDistance", &AudioSource::minDistance)
                           .field("maxDistance", &AudioSource::maxDistance)
                           .field("priority", &AudioSource::priority)
                           .method("Play", &AudioSource::Play)
                           .method("Stop", &AudioSource::Stop)
                           .method("Pause", &AudioSource::Pause)
                           .method("UnPause", &AudioSource::UnPause);
const auto regListener = ComponentType<AudioListener>("AudioListener");
}  // namespace
