// Work on threads of their own that the caller waits for only so long: a disc,
// a drive or its driver may take any time to answer, and the game must not.
// A thread let go is waited for once, within the patience counted from the
// start of the call it is in; one that outlasts it is stuck, and no other
// thread starts until it ends: something that never answers costs one thread
// and one wait, however often it is asked.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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

    // Waits for the threads let go, until `deadline` at most; false while one is stuck.
    bool NoneStuck(Clock::time_point deadline);
    // A thread that may outlast its caller, waited for before anything new starts.
    void LetGo(std::shared_ptr<Thread> thread) { behind_.push_back(std::move(thread)); }
    // Runs `job` on a thread of its own under the patience and the rule above:
    // false when it has not ended by then, or was not started.
    bool Ask(std::function<void()> job);

private:
    const std::chrono::milliseconds patience_;
    std::vector<std::shared_ptr<Thread>> behind_;  // let go, and may not have ended
};

}  // namespace platform
