/*
 * Plays voices through a pool of OpenAL sources fed from buffers cached per clip. A voice id is
 * handed out at once; it maps to a source, or to 0 when nothing sounds. If the clip's samples are
 * missing, the voice also gets an entry in waiting_, and later updateVoice calls start it through
 * startWhenReady. Stopping a voice returns its source to the pool for the next play. The OpenAL
 * calls rely on the context that open makes current.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace {
// The sound libraries write their own complaints to the terminal while OpenAL Soft looks
// for a device (ALSA's "ALSA lib ..." lines on a machine without a sound card, OpenAL
// Soft's "[ALSOFT] (EE)" lines); the game says itself what it found. OpenAL Soft loads
// ALSA at run time, so ALSA is loaded here first (the same library; the handle is never closed) to give
// it an error handler that drops everything. Set ALSOFT_LOGLEVEL to see OpenAL's lines.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Must run before the device is opened, when the messages would appear. The final 0 given to
// setenv keeps a log level that is already set.
void quietSoundLibraries() {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsaError);
}
}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& error) {
    quietSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure releases what was made so far, context before device, and leaves the reason in
    // error.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the sound device has no usable context";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_ = device;
    b->context_ = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) b->deviceName_ = name;
    // The AudioSystem has already applied the roll-off to each voice's gain.
    alDistanceModel(AL_NONE);
    b->freeSources_.reserve(kMaxSources);
    return b;
}

OpenAlBackend::~OpenAlBackend() {
    for (auto& [id, source] : voices_)
        if (source) {
            alSourceStop(source);
            freeSources_.push_back(source);
        }
    for (unsigned s : freeSources_) {
        // OpenAL refuses to delete a buffer that is attached to a source, so the sources are
        // detached and deleted before the buffers.
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
    }
    for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf.id);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
}

const OpenAlBackend::Buffer* OpenAlBackend::bufferFor(const AudioClip& clip) {
    if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
        const Buffer& b = it->second;
        // The address alone does not identify a clip, so the sample pointer, count and rate must
        // match too.
        if (b.data == clip.samples.data() && b.count == clip.samples.size() && b.rate == clip.sampleRate) return &b;
        // Another clip now lives at this address, or the samples changed: make it again.
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    // pcm_ is kept between calls so that its memory can be reused; OpenAL copies the data out of
    // it.
    pcm_.resize(clip.samples.size());
    for (size_t i = 0; i < clip.samples.size(); ++i)
        pcm_[i] = static_cast<short>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
    Buffer b;
    b.data = clip.samples.data();
    b.count = clip.samples.size();
    b.rate = clip.sampleRate;
    // Clears any earlier error, so the check below speaks only for these two calls.
    alGetError();
    alGenBuffers(1, &b.id);
    alBufferData(b.id, AL_FORMAT_MONO16, pcm_.data(), static_cast<ALsizei>(pcm_.size() * sizeof(short)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::warning("Sound clip '" + clip.name + "' could not be handed to the sound device");
        alDeleteBuffers(1, &b.id);
        return nullptr;
    }
    return &buffers_.emplace(&clip, b).first->second;
}

// Reuses a free source before making a new one, up to kMaxSources in total; 0 means none is to be
// had.
unsigned OpenAlBackend::takeSource() {
    if (!freeSources_.empty()) {
        unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (sourceCount_ >= kMaxSources) return 0;
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sourceCount_;
    // Position zero relative to the listener keeps the sound on the listener wherever it moves. A
    // reused source keeps this setting.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    return s;
}

void OpenAlBackend::apply(unsigned source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
    // OpenAL has no reverse play; a pitch of 0 would be invalid.
    alSourcef(source, AL_PITCH, std::clamp(std::fabs(p.pitch), 0.01f, 8.0f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

unsigned OpenAlBackend::play(const AudioClip& clip, float offset, const VoiceParams& params) {
    const Buffer* b = bufferFor(clip);
    if (!b) return 0;
    const unsigned source = takeSource();
    if (!source) {
        if (!warnedFull_) Log::warning("Too many sounds at once; some are not heard");
        warnedFull_ = true;
        return 0;
    }
    // OpenAL does not accept a new buffer on a source that is playing or paused.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(b->id));
    apply(source, params);
    if (offset > 0) alSourcef(source, AL_SEC_OFFSET, offset);
    alSourcePlay(source);
    return source;
}

int OpenAlBackend::startVoice(AudioClip& clip, float offset, const VoiceParams& params) {
    const int id = nextVoice_++;
    if (!clip.samplesReady()) {
        worker_.add(clip.sampleJob());
        waiting_[id] = {&clip, offset, std::chrono::steady_clock::now(), params, false};
        // The voice exists with no source yet, so callers can update, pause or stop it like any
        // other.
        voices_[id] = 0;
        return id;
    }
    voices_[id] = play(clip, offset, params);
    return id;
}

void OpenAlBackend::startWhenReady(int voice, Waiting& w) {
    if (w.paused || !w.clip->samplesReady()) return;
    const auto now = std::chrono::steady_clock::now();
    // Catches up with the time spent waiting: half a second at pitch 2 starts 1.0 seconds in. With
    // a length of 0.8, a looping clip wraps to 0.2, while one that does not loop is already over
    // and stays silent.
    float offset = w.offset + std::chrono::duration<float>(now - w.since).count() * std::fabs(w.params.pitch);
    const float length = w.clip->length;
    if (w.params.loop && length > 0) offset = std::fmod(offset, length);
    if (offset < length) voices_[voice] = play(*w.clip, offset, w.params);
    // This destroys the entry w refers to, so it has to come last.
    waiting_.erase(voice);
}

void OpenAlBackend::updateVoice(int voice, const VoiceParams& params) {
    if (auto w = waiting_.find(voice); w != waiting_.end()) {
        // Stored before the start is tried, so the voice begins with the newest gain and pitch.
        w->second.params = params;
        startWhenReady(voice, w->second);
        return;
    }
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second) apply(it->second, params);
}

void OpenAlBackend::pauseVoice(int voice, bool paused) {
    if (auto w = waiting_.find(voice); w != waiting_.end()) {
        Waiting& wait = w->second;
        const auto now = std::chrono::steady_clock::now();
        // Banks the progress made so far; resetting since then keeps the pause itself out of the
        // count. Paused after 0.3 seconds at pitch 1 and resumed 2 seconds later, the voice
        // continues from 0.3.
        if (paused && !wait.paused)
            wait.offset += std::chrono::duration<float>(now - wait.since).count() * std::fabs(wait.params.pitch);
        wait.since = now;
        wait.paused = paused;
        return;
    }
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second) return;
    ALint state = 0;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    // Only a paused source is resumed, because playing a stopped one would start its sound again
    // from the beginning.
    if (paused && state == AL_PLAYING) alSourcePause(it->second);
    else if (!paused && state == AL_PAUSED) alSourcePlay(it->second);
}

void OpenAlBackend::stopVoice(int voice) {
    // Forgets a start still pending; the job already given to the worker is not withdrawn.
    waiting_.erase(voice);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (unsigned s = it->second) {
        alSourceStop(s);
        // Detached so that an idle source does not keep the clip's buffer from being deleted.
        alSourcei(s, AL_BUFFER, 0);
        freeSources_.push_back(s);
    }
    voices_.erase(it);
}

void OpenAlBackend::setListener(Vec3 position, Quaternion rotation) {
    const Vec3 f = rotation * Vec3::forward(), u = rotation * Vec3::up();
    // OpenAL is right-handed: flip Z.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Counts neither waiting, paused nor finished voices, so it can be lower than the number of voices
// held.
int OpenAlBackend::playingCount() const {
    int n = 0;
    for (const auto& [id, source] : voices_) {
        if (!source) continue;
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}
