#pragma once
// A file's written data committed to the device on a thread of its own, and
// the handle closed after, while the caller goes on. Only the real file
// system commits in the background; any other one (a test's) commits at
// once, so that nothing uses it after the caller has let it go.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/FileSystem.h"

namespace qen {

class BackgroundCommit {
public:
    // Takes the handle over.
    BackgroundCommit(FileSystem& fs, FileHandle h);
    ~BackgroundCommit();
    BackgroundCommit(const BackgroundCommit&) = delete;
    BackgroundCommit& operator=(const BackgroundCommit&) = delete;

    // Waits for the commit; true when the data reached the device and the
    // handle was closed. In a process forked while the commit ran the thread
    // does not exist: false at once (the caller commits again itself).
    bool Wait();

private:
    std::unique_ptr<std::thread> thread_;
    std::atomic<bool> ok_{false};
    long owner_ = 0;  // the process that started the thread
    bool waited_ = false;
};

}  // namespace qen
