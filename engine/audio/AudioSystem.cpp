/*
 * Keeps one voice per sounding clip or one-shot and mirrors each onto a backend. Sources report
 * starts, stops and pauses, which create, remove or pause voices straight away. Everything gradual
 * goes through refresh: it asks each source whether the sound still lives, drops voices that ended
 * and sends fresh parameters for the rest. Gain comes from computeGain, fed with the position of
 * the listener in use. A voice's backendId links it to the device, so the backend is told to stop
 * before the voice is erased.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

// ---------------------------------------------------------------- headless backend

int HeadlessAudioBackend::startVoice(AudioClip& clip, float, const VoiceParams& params) {
    // Ids count up from 1 and are not reused, so a late call with a stopped voice's id finds
    // nothing and is ignored.
    int id = nextId_++;
    voices_[id] = {clip.name, params, false};
    return id;
}

void HeadlessAudioBackend::updateVoice(int voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.params = params;
}

void HeadlessAudioBackend::pauseVoice(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.paused = paused;
}

void HeadlessAudioBackend::stopVoice(int voice) { voices_.erase(voice); }

void HeadlessAudioBackend::setListener(Vec3 position, Quaternion) { listenerPosition_ = position; }

// ---------------------------------------------------------------- system

AudioSystem::AudioSystem() : AudioSystem(std::make_unique<HeadlessAudioBackend>()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // A null backend falls back to the headless one, so the other methods use backend_ without
    // checking it.
    if (!backend_) backend_ = std::make_unique<HeadlessAudioBackend>();
    voices_.reserve(64);
}

AudioSystem::~AudioSystem() = default;

float AudioSystem::computeGain(const AudioSource& source, Vec3 listenerPos) {
    if (source.mute) return 0.0f;
    const float volume = Mathf::Clamp01(source.volume);
    const float blend = Mathf::Clamp01(source.spatialBlend);
    // A fully 2D source skips the distance work, so its roll-off settings do not matter.
    if (blend <= 0.0f) return volume;
    const float d = Vec3::Distance(source.transform().position(), listenerPos);
    const float lo = std::max(0.0f, source.minDistance);
    const float hi = source.maxDistance;
    float attenuation = 1.0f;
    switch (source.rolloffMode) {
        case AudioRolloffMode::Logarithmic:
            // Inverse distance, held level from hi on: with lo 1 and hi 50, distance 4 gives 0.25,
            // and 100 gives 1/50 = 0.02, not silence. A lo of 0 gives silence at every distance
            // above 0.
            if (d > lo) attenuation = lo > 0.0f ? lo / std::min(d, std::max(hi, lo)) : 0.0f;
            break;
        case AudioRolloffMode::Linear:
        case AudioRolloffMode::Custom:
            // Falls evenly from 1 at lo to 0 at hi: with 1 and 5, distance 3 gives 0.5. If hi is
            // not above lo, one of the first two branches is taken, so the division never sees a
            // zero span.
            if (d <= lo) attenuation = 1.0f;
            else if (d >= hi) attenuation = 0.0f;
            else attenuation = (hi - d) / (hi - lo);
            break;
    }
    // Volume 0.8, blend 0.5 and attenuation 0.25 give 0.8 * (0.5 + 0.125) = 0.5.
    return volume * ((1.0f - blend) + blend * attenuation);
}

AudioListener* AudioSystem::listener() const {
    // Searched from the back, so the listener enabled last wins, and an earlier one takes over
    // while that one is inactive.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

float AudioSystem::gainFor(const AudioSource& source) const {
    if (AudioListener* l = listener()) return computeGain(source, l->transform().position());
    // No listener: heard as 2D.
    return computeGain(source, source.transform().position());
}

VoiceParams AudioSystem::paramsFor(const AudioSource& source, float volumeScale) const {
    VoiceParams p;
    p.gain = gainFor(source) * volumeScale;
    p.pitch = source.pitch;
    p.position = source.transform().position();
    p.loop = source.loop;
    return p;
}

void AudioSystem::record(const AudioSource& source, const AudioClip& clip, bool oneShot) {
    // At capacity 10000 this drops the oldest 5001 entries at once, so the shifting cost is not
    // paid on each play. A capacity of 0 lets the history grow without limit.
    if (history_.size() >= historyCapacity && historyCapacity > 0)
        history_.erase(history_.begin(), history_.begin() + static_cast<long>(historyCapacity / 2 + 1));
    World* w = World::currentOrNull();
    history_.push_back({source.gameObject().path(), clip.name, oneShot, w ? w->time().frameCount : 0});
}

// Later voices move down one place, so loops that call this must look at index i again instead of
// advancing.
void AudioSystem::stopVoiceAt(size_t i) {
    backend_->stopVoice(voices_[i].backendId);
    voices_.erase(voices_.begin() + static_cast<long>(i));
}

void AudioSystem::clipStarted(AudioSource& source) {
    // A restart replaces the clip's voice.
    for (size_t i = 0; i < voices_.size();) {
        if (!voices_[i].oneShot && voices_[i].source.get() == &source) stopVoiceAt(i);
        else ++i;
    }
    if (!source.clip) return;
    Voice v;
    v.source = &source;
    v.clip = source.clip;
    // Remembers which play this voice belongs to; refresh drops the voice once the source's serial
    // differs.
    v.serial = source.playSerial();
    v.backendId = backend_->startVoice(*source.clip, 0.0f, paramsFor(source, 1.0f));
    voices_.push_back(std::move(v));
    record(source, *source.clip, false);
}

// Every one-shot gets its own voice, so shots overlap each other and the source's clip.
void AudioSystem::oneShotStarted(AudioSource& source, const AudioSource::OneShot& shot) {
    if (!shot.clip) return;
    Voice v;
    v.source = &source;
    v.clip = shot.clip;
    v.oneShot = true;
    v.shotId = shot.id;
    v.volumeScale = shot.volumeScale;
    VoiceParams p = paramsFor(source, shot.volumeScale);
    // paramsFor copies the source's loop flag, which applies to its clip and not to a one-shot.
    p.loop = false;
    v.backendId = backend_->startVoice(*shot.clip, 0.0f, p);
    voices_.push_back(std::move(v));
    record(source, *shot.clip, true);
}

void AudioSystem::sourceStopped(AudioSource& source) {
    for (size_t i = 0; i < voices_.size();) {
        if (voices_[i].source.get() == &source) stopVoiceAt(i);
        else ++i;
    }
}

void AudioSystem::sourcePaused(AudioSource& source, bool paused) {
    for (auto& v : voices_)
        if (v.source.get() == &source) backend_->pauseVoice(v.backendId, paused);
}

void AudioSystem::listenerEnabled(AudioListener& l) {
    // Removing it first prevents duplicates and moves a re-enabled listener to the back, where it
    // takes precedence.
    listenerDisabled(l);
    listeners_.emplace_back(&l);
}

void AudioSystem::listenerDisabled(AudioListener& l) {
    std::erase_if(listeners_, [&l](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

void AudioSystem::refresh() {
    for (size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        AudioSource* s = v.source.get();
        bool alive = s != nullptr;
        if (alive) {
            // The source is brought up to date before it is asked whether the sound is still
            // going.
            s->sync();
            // A one-shot lives as long as the source lists its id. A paused clip counts as alive,
            // so its voice is kept for resuming.
            if (v.oneShot) alive = s->hasOneShot(v.shotId);
            else alive = s->playSerial() == v.serial && (s->isPlaying() || s->isPaused());
        }
        if (!alive) {
            stopVoiceAt(i);
            continue;
        }
        VoiceParams p = paramsFor(*s, v.volumeScale);
        if (v.oneShot) p.loop = false;
        backend_->updateVoice(v.backendId, p);
        ++i;
    }
}

void AudioSystem::endFrame() {
    if (AudioListener* l = listener()) backend_->setListener(l->transform().position(), l->transform().rotation());
    refresh();
}

std::vector<AudioVoiceInfo> AudioSystem::activeVoices() {
    // Also removes voices whose source is gone, which is why the loop below can use s without a
    // null check.
    refresh();
    std::vector<AudioVoiceInfo> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_) {
        const AudioSource* s = v.source.get();
        AudioVoiceInfo info;
        info.sourcePath = s->gameObject().path();
        info.clipName = v.clip->name;
        info.oneShot = v.oneShot;
        info.paused = s->isPaused();
        if (v.oneShot) {
            for (const auto& shot : s->oneShots())
                if (shot.id == v.shotId) info.time = static_cast<float>(shot.playhead);
        } else {
            info.time = s->time();
        }
        info.gain = gainFor(*s) * v.volumeScale;
        out.push_back(std::move(info));
    }
    return out;
}

void AudioSystem::shutdown() {
    // The voices hold the clips alive, so the backend stops using them before clear lets them go.
    for (const Voice& v : voices_) backend_->stopVoice(v.backendId);
    voices_.clear();
    listeners_.clear();
}
