// A sound: its length and, for the sound device, mono PCM samples made by a
// small synthesizer. Loading a clip file reads its notes and length only; the
// samples are made when the sound device first needs them (makeSamples, or a
// SampleWorker running sampleJob() off the main thread), so a headless run,
// which plays nothing, never makes any. The length, and with it everything the
// game reads about a playing sound, is known at once.
//
// File (assets/audio/*.clip.json):
//   {"length": 1.5, "sampleRate": 22050,
//    "synth": [{"wave": "sine", "freq": 440, "freqEnd": 220, "volume": 0.5,
//               "start": 0, "duration": 0.4, "attack": 0.01, "release": 0.1}, ...]}
// "synth" is one note or a list of notes, mixed together and clipped to -1..1:
//   wave      "sine", "square", "saw", "triangle" or "noise" (default "sine")
//   freq      Hz at the note's start (default 440); freqEnd: Hz at its end (a glide; default freq)
//   volume    0..1 (default 0.5)
//   start     seconds into the clip (default 0); duration: seconds (default: to the clip's end)
//   attack    seconds of fade-in, release: seconds of fade-out (defaults 0.005 and 0.05)
// "length" may be left out when there are notes: the clip then ends with its last note.
// Without "synth" the clip is silence of that length (no samples are kept).
// The same file always gives the same samples (the noise is seeded per note).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

class AudioClip : public Asset {
public:
    float length = 0;  // seconds
    int channels = 1;
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, -1..1; empty for silence and until made

    int sampleCount() const { return static_cast<int>(static_cast<double>(length) * sampleRate + 0.5); }

    // The synthesis of one clip's samples, shareable with a worker thread: run() may be
    // called from any thread (the first call makes the samples, later ones wait for it).
    class SampleJob {
    public:
        struct Note;
        SampleJob(std::vector<Note> notes, size_t count, int sampleRate);
        ~SampleJob();
        void run();
        bool done() const { return done_.load(std::memory_order_acquire); }

    private:
        friend class AudioClip;
        std::vector<Note> notes_;
        size_t count_;
        int sampleRate_;
        std::vector<float> out_;
        std::mutex mutex_;
        std::atomic<bool> done_{false};
    };

    // Null when there is nothing left to make (silence, or the samples are in).
    const std::shared_ptr<SampleJob>& sampleJob() const { return job_; }
    // Main thread: true when the samples are in `samples` (taking them over from a
    // finished job); false while a job still has to run.
    bool samplesReady();
    // Main thread: makes the samples now if they are not in yet.
    void makeSamples();

    // A silent clip made in code (tests, placeholders).
    static std::shared_ptr<AudioClip> silence(const std::string& name, float length);
    static std::shared_ptr<AudioClip> fromJson(const std::string& text, const std::string& path);
    static std::shared_ptr<AudioClip> loadAsset(const std::string& fullPath, const std::string& path);

private:
    std::shared_ptr<SampleJob> job_;
};
