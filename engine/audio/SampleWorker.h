// One background thread that makes clips' samples (AudioClip::SampleJob) in the
// order they are asked for, so that the sound device never holds up a frame to
// synthesize a sound. A job asked for twice runs once; the thread ends (after
// the job in hand) when the worker is destroyed.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"

class SampleWorker {
public:
    SampleWorker();
    ~SampleWorker();
    SampleWorker(const SampleWorker&) = delete;
    SampleWorker& operator=(const SampleWorker&) = delete;

    void add(std::shared_ptr<AudioClip::SampleJob> job);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<AudioClip::SampleJob>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
