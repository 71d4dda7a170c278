/*
 * Reads a clip's JSON into a length and a list of notes, and puts the synthesis off into a job
 * that another thread may run. fromJson throws with the asset path on the first bad value; the job
 * later mixes its notes into a private buffer under a mutex and raises a flag. samplesReady moves
 * that buffer into the clip and drops the job, so a clip without a job has nothing left to make.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Math.h"

namespace {
using nlohmann::json;

constexpr float kMaxLength = 600.0f;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

}  // namespace

struct AudioClip::SampleJob::Note {
    Wave wave = Wave::Sine;
    double freq = 440;
    double freqEnd = -1;  // -1: same as freq
    float volume = 0.5f;
    double start = 0;
    double duration = -1;  // -1: to the clip's end
    double attack = 0.005;
    double release = 0.05;
};

namespace {
using Note = AudioClip::SampleJob::Note;

[[noreturn]] void fail(const std::string& path, const std::string& message) {
    throw std::runtime_error(path + ": " + message);
}

double number(const json& v, const std::string& path, const std::string& key, double lo, double hi) {
    if (!v.is_number()) fail(path, "'" + key + "' must be a number");
    double d = v.get<double>();
    if (!(d >= lo && d <= hi)) fail(path, "'" + key + "' must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    return d;
}

// Starts from the defaults and overwrites only the keys present; an unknown key throws, so a
// misspelt one cannot quietly leave its default in place.
Note readNote(const json& n, const std::string& path) {
    if (!n.is_object()) fail(path, "a synth note must be an object");
    Note note;
    for (auto it = n.begin(); it != n.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "wave") {
            if (!v.is_string()) fail(path, "'wave' must be a string");
            const std::string& w = v.get_ref<const std::string&>();
            if (w == "sine") note.wave = Wave::Sine;
            else if (w == "square") note.wave = Wave::Square;
            else if (w == "saw") note.wave = Wave::Saw;
            else if (w == "triangle") note.wave = Wave::Triangle;
            else if (w == "noise") note.wave = Wave::Noise;
            else fail(path, "unknown wave '" + w + "' (sine, square, saw, triangle or noise)");
        } else if (k == "freq") note.freq = number(v, path, k, 1, 20000);
        else if (k == "freqEnd") note.freqEnd = number(v, path, k, 1, 20000);
        else if (k == "volume") note.volume = static_cast<float>(number(v, path, k, 0, 1));
        else if (k == "start") note.start = number(v, path, k, 0, kMaxLength);
        else if (k == "duration") note.duration = number(v, path, k, 0, kMaxLength);
        else if (k == "attack") note.attack = number(v, path, k, 0, kMaxLength);
        else if (k == "release") note.release = number(v, path, k, 0, kMaxLength);
        else fail(path, "unknown synth key '" + k + "'");
    }
    return note;
}

// Adds the note to what out already holds, so notes may overlap; samples past the end of out are
// cut off.
void render(const Note& n, unsigned seed, std::vector<float>& out, int sampleRate) {
    const double total = static_cast<double>(out.size()) / sampleRate;
    // A negative duration runs to the end of out: a note starting at 0.4 s in a 1.5 s clip gets
    // 1.1 s, and one starting past the end gets 0.
    const double dur = n.duration < 0 ? std::max(0.0, total - n.start) : n.duration;
    const auto first = static_cast<size_t>(std::llround(n.start * sampleRate));
    const auto count = static_cast<size_t>(std::llround(dur * sampleRate));
    const double f0 = n.freq, f1 = n.freqEnd < 0 ? n.freq : n.freqEnd;
    double phase = 0;  // in cycles
    std::uint32_t rng = 0x9E3779B9u ^ (seed * 2654435761u);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        double s = 0;
        const double p = phase - std::floor(phase);
        switch (n.wave) {
            case Wave::Sine: s = std::sin(2.0 * Mathf::PI * p); break;
            case Wave::Square: s = p < 0.5 ? 1.0 : -1.0; break;
            case Wave::Saw: s = 2.0 * p - 1.0; break;
            case Wave::Triangle: s = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p; break;
            case Wave::Noise:
                rng = rng * 1664525u + 1013904223u;
                // The upper 24 bits over 2^23 give 0 to just under 2, shifted to -1 to just under
                // 1.
                s = static_cast<double>(rng >> 8) / static_cast<double>(1u << 23) - 1.0;
                break;
        }
        double env = 1.0;
        if (n.attack > 0 && t < n.attack) env = t / n.attack;
        const double left = dur - t;
        // Where the fades overlap the lower one wins: in a 0.1 s note with both at 0.08 s, t =
        // 0.06 gives min(0.75, 0.5) = 0.5.
        if (n.release > 0 && left < n.release) env = std::min(env, std::max(0.0, left / n.release));
        out[first + i] += static_cast<float>(s * env * n.volume);
        // Summed step by step because the frequency changes during a glide; multiplying the
        // current frequency by t would bend the pitch too far.
        phase += (f0 + (f1 - f0) * u) / sampleRate;
    }
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::silence(const std::string& name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = std::max(0.0f, length);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromJson(const std::string& text, const std::string& path) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const std::exception& e) {
        fail(path, std::string("bad JSON: ") + e.what());
    }
    if (!doc.is_object()) fail(path, "a clip file holds one JSON object");
    auto clip = std::make_shared<AudioClip>();
    double length = -1;
    std::vector<Note> notes;
    bool hasSynth = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "length") {
            length = number(v, path, k, 0, kMaxLength);
            if (length <= 0) fail(path, "'length' must be above 0");
        } else if (k == "sampleRate") {
            if (!v.is_number_integer()) fail(path, "'sampleRate' must be a whole number");
            clip->sampleRate = static_cast<int>(number(v, path, k, 8000, 48000));
        } else if (k == "synth") {
            hasSynth = true;
            if (v.is_array()) {
                for (const auto& n : v) notes.push_back(readNote(n, path));
            } else {
                notes.push_back(readNote(v, path));
            }
        } else if (k == "name") {
            if (!v.is_string()) fail(path, "'name' must be a string");
            clip->name = v.get<std::string>();
        } else {
            fail(path, "unknown clip key '" + k + "'");
        }
    }
    // Without a length the clip ends with its latest note: ends at 0.4 and 0.3 + 0.5 give 0.8.
    // Notes without a duration have no end to offer, so a clip with only those is refused.
    if (length < 0) {
        for (const Note& n : notes)
            if (n.duration >= 0) length = std::max(length, n.start + n.duration);
        if (length <= 0) fail(path, "the clip needs a 'length' (or notes with a start and a duration)");
        if (length > kMaxLength) fail(path, "the clip is longer than " + std::to_string(kMaxLength) + " s");
    }
    clip->length = static_cast<float>(length);
    // Comes after the loop because sampleCount() needs the final length and sample rate, whatever
    // order the keys came in.
    if (hasSynth && !notes.empty())
        clip->job_ = std::make_shared<SampleJob>(std::move(notes), static_cast<size_t>(clip->sampleCount()),
                                                 clip->sampleRate);
    return clip;
}

AudioClip::SampleJob::SampleJob(std::vector<Note> notes, size_t count, int sampleRate)
    : notes_(std::move(notes)), count_(count), sampleRate_(sampleRate) {}

AudioClip::SampleJob::~SampleJob() = default;

void AudioClip::SampleJob::run() {
    std::lock_guard lock(mutex_);
    // Tested under the lock, so a caller that waited for another thread's run finds the work done
    // and does not repeat it.
    if (done()) return;
    out_.assign(count_, 0.0f);
    for (size_t i = 0; i < notes_.size(); ++i) render(notes_[i], static_cast<unsigned>(i + 1), out_, sampleRate_);
    // Clipped once all notes are in, since a later note can still bring a peak down.
    for (float& s : out_) s = std::clamp(s, -1.0f, 1.0f);
    // Stored last: a thread that sees true through done() also sees the finished out_.
    done_.store(true, std::memory_order_release);
}

bool AudioClip::samplesReady() {
    if (!job_) return true;
    if (!job_->done()) return false;
    {
        // Waits for run() to let go of the mutex, which it still holds when it raises the flag;
        // the scope ends before the reset because that may destroy the mutex.
        std::lock_guard lock(job_->mutex_);
        samples = std::move(job_->out_);
    }
    job_.reset();
    return true;
}

// If a worker is already inside run(), this blocks until it finishes and then takes its result.
void AudioClip::makeSamples() {
    if (job_) job_->run();
    samplesReady();
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(const std::string& fullPath, const std::string& path) {
    return fromJson(AssetStore::readFile(fullPath), path);
}
