/*
 * Imitates an ads service with a clock and a queue: initialization, loads and shows all become
 * delayed tasks on one worker thread. AdsSdk queues each request with the settings of that moment,
 * and a successful load hands out an ad that queues its own show events on the same Worker. One
 * mutex guards the task heap, the settings and the stop flag. The SDK and the running thread own
 * the Worker, while ads refer to it weakly, so an ad may outlive the SDK and then calls nothing
 * back.
 */
#include "engine/ads/AdsSdk.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace ads_detail {

// One thread that runs callbacks when they are due, in due order (and in the
// order they were asked for when due together).
class Worker : public std::enable_shared_from_this<Worker> {
public:
    using Clock = std::chrono::steady_clock;

    explicit Worker(AdsSdkSettings s) : settings_(std::move(s)) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        // Only reached with a running thread when the last owner was that thread itself.
        if (thread_.joinable()) thread_.detach();
    }

    // Runs fn on the worker thread delayMs from now. False (and fn dropped) once stopped.
    bool schedule(int delayMs, std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(m_);
        if (stopping_) return false;
        // The thread starts with the first task, since shared_from_this() needs an owning
        // shared_ptr, which does not exist yet in the constructor. The captured self keeps the
        // Worker alive until run() returns.
        if (!thread_.joinable()) thread_ = std::thread([self = shared_from_this()] { self->run(); });
        const auto due = Clock::now() + std::chrono::milliseconds(std::max(0, delayMs));
        tasks_.push_back({due, nextSeq_++, std::move(fn)});
        std::push_heap(tasks_.begin(), tasks_.end(), Later{});
        // Wakes run() even if it sleeps towards a later due time, as this task may come first.
        cv_.notify_one();
        return true;
    }

    // Drops what is not yet due and waits for a callback that is running.
    void stop() {
        std::vector<Task> dropped;
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
            dropped.swap(tasks_);
            // A thread cannot join itself, so a stop from a callback leaves thread_ in place for
            // the destructor.
            if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread = std::move(thread_);
            cv_.notify_all();
        }
        dropped.clear();  // outside the lock: a dropped callback's captures may call back in
        // Joined without the lock, because run() must take m_ again before it can see stopping_
        // and leave.
        if (thread.joinable()) thread.join();
    }

    bool stopped() const {
        std::lock_guard<std::mutex> lock(m_);
        return stopping_;
    }

    AdsSdkSettings settings() const {
        std::lock_guard<std::mutex> lock(m_);
        return settings_;
    }
    void setSettings(AdsSdkSettings s) {
        std::lock_guard<std::mutex> lock(m_);
        settings_ = std::move(s);
    }

    std::atomic<bool> initialized{false};
    std::atomic<int> rewardedLoads{0};
    std::atomic<int> interstitialLoads{0};

private:
    struct Task {
        Clock::time_point due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    // Heap order: the earliest due (then the earliest asked) on top.
    struct Later {
        // The standard heap keeps its greatest element on top, so the comparison is turned round:
        // of tasks due at 30 and 60 ms, the one at 60 counts as smaller.
        bool operator()(const Task& a, const Task& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };

    void run() {
        std::unique_lock<std::mutex> lock(m_);
        while (!stopping_) {
            if (tasks_.empty()) {
                cv_.wait(lock);
                continue;
            }
            const auto due = tasks_.front().due;
            if (Clock::now() < due) {
                // A new task or stop() can end this wait early, so the loop looks at the flag and
                // the heap's top afresh.
                cv_.wait_until(lock, due);
                continue;
            }
            std::pop_heap(tasks_.begin(), tasks_.end(), Later{});
            std::function<void()> fn = std::move(tasks_.back().fn);
            tasks_.pop_back();
            // Callbacks run unlocked: they may start another load or show, which takes m_, and
            // that mutex is not recursive.
            lock.unlock();
            try {
                fn();
            } catch (const std::exception& e) {
                // The engine log belongs to the main thread; this thread writes to stderr only.
                std::fprintf(stderr, "[error] Ads SDK callback threw: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "[error] Ads SDK callback threw an unknown exception\n");
            }
            // Destroys the captures before locking again; a destructor among them that calls into
            // the Worker would otherwise deadlock.
            fn = nullptr;
            lock.lock();
        }
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::vector<Task> tasks_;
    std::uint64_t nextSeq_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    AdsSdkSettings settings_;
};

}  // namespace ads_detail

using ads_detail::Worker;

// ---------------------------------------------------------------- ads

bool FullScreenAd::canShow() const {
    if (used_.load()) return false;
    auto w = worker_.lock();
    return w && !w->stopped();
}

void FullScreenAd::showWith(std::function<void(AdReward)> onReward) {
    auto w = worker_.lock();
    if (!w) return;  // the SDK is gone: nothing calls back any more
    const AdsSdkSettings s = w->settings();
    // The show works with the callbacks set now, so that they are never read while being set.
    auto opened = onAdOpened;
    auto closed = onAdClosed;
    auto failed = onAdFailedToShow;
    auto fail = [failed](std::string message) {
        return [failed, message = std::move(message)] {
            if (failed) failed(message);
        };
    };
    // The exchange lets just one of several simultaneous shows through. It comes before the
    // failShows test, so a simulated failure uses the ad up as well.
    if (used_.exchange(true)) {
        w->schedule(s.showDelayMs, fail("The ad has already been shown."));
        return;
    }
    if (s.failShows) {
        w->schedule(s.showDelayMs, fail("The ad failed to show (simulated)."));
        return;
    }
    w->schedule(s.showDelayMs, [opened] {
        if (opened) opened();
    });
    // Interstitials pass no onReward and so queue no reward. With showDelayMs at 30, opening is
    // due at 30 ms, reward and close at about 60; the close is asked for last, so it runs last
    // even on a tie.
    if (onReward && !s.skipReward) {
        w->schedule(2 * s.showDelayMs,
                    [onReward, reward = AdReward{s.rewardAmount, s.rewardType}] { onReward(reward); });
    }
    w->schedule(2 * s.showDelayMs, [closed] {
        if (closed) closed();
    });
}

// ---------------------------------------------------------------- SDK

AdsSdk::AdsSdk() : AdsSdk(AdsSdkSettings{}) {}
AdsSdk::AdsSdk(AdsSdkSettings settings) : worker_(std::make_shared<Worker>(std::move(settings))) {}

AdsSdk::~AdsSdk() { worker_->stop(); }

void AdsSdk::shutdown() { worker_->stop(); }

AdsSdk* AdsSdk::get() {
    World* w = World::currentOrNull();
    return w ? w->system<AdsSdk>() : nullptr;
}

void AdsSdk::initialize(std::function<void()> onComplete) {
    // A plain pointer is enough, as run() holds the Worker while a task executes; a shared_ptr
    // inside a queued task would make the Worker own itself.
    Worker* w = worker_.get();
    w->schedule(w->settings().initDelayMs, [w, onComplete = std::move(onComplete)] {
        w->initialized = true;
        if (onComplete) onComplete();
    });
}

bool AdsSdk::isInitialized() const { return worker_->initialized.load(); }

namespace {
const char* kEmptyUnitError = "Code: 1, Message: Invalid request: the ad unit id is empty.";
const char* kNoFillError = "Code: 3, Message: No fill: the request succeeded but no ad was returned (simulated).";

// The request's copy of the settings decides the outcome, and an empty unit id is reported ahead
// of a simulated no-fill. The ad is created on the worker thread, when the load falls due.
template <class AdT, class Callback>
void load(const std::shared_ptr<Worker>& worker, std::string unitId, Callback callback) {
    const AdsSdkSettings s = worker->settings();
    std::weak_ptr<Worker> weak = worker;
    worker->schedule(s.loadDelayMs, [weak, unitId = std::move(unitId), callback = std::move(callback),
                                     fail = s.failLoads] {
        if (!callback) return;
        if (unitId.empty()) {
            callback(nullptr, kEmptyUnitError);
        } else if (fail) {
            callback(nullptr, kNoFillError);
        } else {
            callback(std::make_shared<AdT>(unitId, weak), std::string());
        }
    });
}
}  // namespace

void AdsSdk::loadRewarded(std::string unitId, RewardedLoadCallback callback) {
    ++worker_->rewardedLoads;
    load<RewardedAd>(worker_, std::move(unitId), std::move(callback));
}

void AdsSdk::loadInterstitial(std::string unitId, InterstitialLoadCallback callback) {
    ++worker_->interstitialLoads;
    load<InterstitialAd>(worker_, std::move(unitId), std::move(callback));
}

AdsSdkSettings AdsSdk::settings() const { return worker_->settings(); }
void AdsSdk::setSettings(AdsSdkSettings settings) { worker_->setSettings(std::move(settings)); }

int AdsSdk::rewardedLoadRequests() const { return worker_->rewardedLoads.load(); }
int AdsSdk::interstitialLoadRequests() const { return worker_->interstitialLoads.load(); }
