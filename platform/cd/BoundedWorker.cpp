#include "BoundedWorker.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

namespace platform {

BoundedWorker::Clock::time_point BoundedWorker::Thread::Deadline(Clock::time_point deadline,
                                                                 Clock::duration patience) const {
    const Clock::rep since = busySince;
    return since ? std::min(deadline, Clock::time_point(Clock::duration(since)) + patience) : deadline;
}

void BoundedWorker::Thread::End() {
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    done.notify_all();
}

bool BoundedWorker::NoneStuck(Clock::time_point deadline) {
    std::erase_if(behind_, [&](const std::shared_ptr<Thread>& thread) {
        std::unique_lock lock(thread->mutex);
        return thread->done.wait_until(lock, thread->Deadline(deadline, patience_), [&] { return thread->ended; });
    });
    return behind_.empty();
}

// What the kept thread and its owner share: the job given and not yet taken,
// and how many were given and ended (equal: the thread is free).
struct BoundedWorker::Kept {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<void()> job;
    std::uint64_t asked = 0, ended = 0;
    bool quit = false;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return quit || ended != asked; });
            if (quit) return;  // a job given and not taken is nobody's now
            std::function<void()> run = std::move(job);
            job = nullptr;
            lock.unlock();
            run();
            run = nullptr;  // what the job holds is let go before it counts as ended
            lock.lock();
            ++ended;
            done.notify_all();
        }
    }
};

BoundedWorker::~BoundedWorker() {
    if (!kept_) return;
    bool free = false;
    {
        std::lock_guard lock(kept_->mutex);
        kept_->quit = true;
        free = kept_->ended == kept_->asked;
    }
    kept_->wake.notify_all();
    // A free thread ends at once; a stuck one ends after its job, whenever that is.
    if (free)
        keeper_.join();
    else
        keeper_.detach();
}

bool BoundedWorker::Keep() {
    auto kept = std::make_shared<Kept>();
    try {
        keeper_ = std::thread([kept] { kept->Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    kept_ = std::move(kept);
    return true;
}

bool BoundedWorker::Ask(std::function<void()> job) {
    const auto deadline = Clock::now() + patience_;
    if (!NoneStuck(deadline) || (!kept_ && !Keep())) return false;
    Kept& kept = *kept_;
    std::unique_lock lock(kept.mutex);
    // Its ask waited a whole patience for it already: no second wait.
    if (kept.ended != kept.asked) return false;
    kept.job = std::move(job);
    const std::uint64_t ticket = ++kept.asked;
    kept.wake.notify_all();
    return kept.done.wait_until(lock, deadline, [&] { return kept.ended == ticket; });
}

}  // namespace platform
