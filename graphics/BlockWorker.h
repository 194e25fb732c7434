#pragma once
// One thread that runs one job at a time for its owner: the owner starts a job,
// goes on with its own work, and waits for the job before it touches what the
// job wrote. The thread lives exactly as long as the object; destroying it
// waits for a running job and joins the thread. Jobs are short and follow each
// other closely, so both sides spin a little before they sleep: waking a
// sleeping thread costs about as much as a job.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qen {

class BlockWorker {
public:
    // Throws std::system_error when no thread can be started.
    BlockWorker();
    ~BlockWorker();
    BlockWorker(const BlockWorker&) = delete;
    BlockWorker& operator=(const BlockWorker&) = delete;

    // Hands the job to the thread; a job started earlier must have been waited for.
    void Start(std::function<void()> job);
    // Returns once the last started job has finished (at once when none runs).
    void Wait();

private:
    void Loop();
    // Spins a little while until ready() holds; true when it did.
    template <class Ready> static bool SpinUntil(Ready ready);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void()> job_;
    std::atomic<bool> busy_ = false;
    std::atomic<bool> quit_ = false;
    std::thread thread_;  // last: starts once the state above exists
};

}  // namespace qen
