// Work on threads the caller waits for only so long: a disc, a drive or its
// driver may take any time to answer, and the game must not. A thread let go
// is waited for once, within the patience counted from the start of the call
// it is in; one that outlasts it is stuck, and nothing new starts until it
// ends: something that never answers costs one thread and one wait, however
// often it is asked. A question asked again and again (a drive's status, each
// frame) goes to one thread kept for it, not a thread per question.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class BoundedWorker {
public:
    using Clock = std::chrono::steady_clock;

    // The end of one thread, as its caller waits for it.
    struct Thread {
        std::mutex mutex;
        std::condition_variable done;
        bool ended = false;
        std::atomic<Clock::rep> busySince{0};  // when the call under way began; 0: none

        // Runs one call that may take long, noting how long it has taken so far.
        template <typename Call>
        auto Busy(Call call) {
            busySince = Clock::now().time_since_epoch().count();
            auto answer = call();
            busySince = 0;
            return answer;
        }
        // A call under way counts against the patience from its start.
        Clock::time_point Deadline(Clock::time_point deadline, Clock::duration patience) const;
        void End();
    };

    explicit BoundedWorker(std::chrono::milliseconds patience) : patience_(patience) {}
    // Ends the kept thread when it is free; one still in a job is let go, to end after it.
    ~BoundedWorker();
    BoundedWorker(const BoundedWorker&) = delete;
    BoundedWorker& operator=(const BoundedWorker&) = delete;

    // Waits for the threads let go, until `deadline` at most; false while one is stuck.
    bool NoneStuck(Clock::time_point deadline);
    // A thread that may outlast its caller, waited for before anything new starts.
    void LetGo(std::shared_ptr<Thread> thread) { behind_.push_back(std::move(thread)); }
    // Runs `job` on the thread this worker keeps (started at the first ask)
    // under the patience: false when it has not ended by then, or was not
    // started. A job still under way outlasted the patience of the ask that
    // gave it, so while it is stuck every later ask is false at once.
    bool Ask(std::function<void()> job);

private:
    struct Kept;  // the kept thread's job and counts, shared with it

    bool Keep();

    const std::chrono::milliseconds patience_;
    std::vector<std::shared_ptr<Thread>> behind_;  // let go, and may not have ended
    std::shared_ptr<Kept> kept_;
    std::thread keeper_;
};

}  // namespace platform
