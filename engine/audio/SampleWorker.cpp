/*
 * Runs sample jobs one at a time on its own thread, which sleeps until add queues a job or the
 * destructor sets the stop flag.
 */
#include "engine/audio/SampleWorker.h"

#include <algorithm>

// thread_ is declared last, so the members loop uses exist before it starts.
SampleWorker::SampleWorker() : thread_([this] { loop(); }) {}

SampleWorker::~SampleWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void SampleWorker::add(std::shared_ptr<AudioClip::SampleJob> job) {
    if (!job || job->done()) return;
    {
        std::lock_guard lock(mutex_);
        if (std::find(queue_.begin(), queue_.end(), job) != queue_.end()) return;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SampleWorker::loop() {
    for (;;) {
        std::shared_ptr<AudioClip::SampleJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so add does not wait for a job.
        job->run();
    }
}
