#include "BoundedWorker.h"

#include <algorithm>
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

bool BoundedWorker::Ask(std::function<void()> job) {
    const auto deadline = Clock::now() + patience_;
    if (!NoneStuck(deadline)) return false;
    auto thread = std::make_shared<Thread>();
    try {
        std::thread([thread, job = std::move(job)] {
            thread->Busy([&] {
                job();
                return true;
            });
            thread->End();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock lock(thread->mutex);
    if (thread->done.wait_until(lock, deadline, [&] { return thread->ended; })) return true;
    LetGo(std::move(thread));
    return false;
}

}  // namespace platform
