#include "platform/BackgroundCommit.h"

#include <unistd.h>

namespace qen {

BackgroundCommit::BackgroundCommit(FileSystem& fs, FileHandle h) : owner_(long(::getpid())) {
    if (&fs != &RealFileSystem()) {
        bool ok = fs.Flush(h);
        ok = fs.Close(h) && ok;
        ok_ = ok;
        waited_ = true;
        return;
    }
    thread_ = std::make_unique<std::thread>([this, &fs, h] {
        bool ok = fs.Flush(h);
        ok = fs.Close(h) && ok;
        ok_ = ok;
    });
}

BackgroundCommit::~BackgroundCommit() {
    Wait();
    // A thread copied into a forked child is not there to be joined; its
    // object is let go untouched.
    if (thread_ && long(::getpid()) != owner_) (void)thread_.release();
}

bool BackgroundCommit::Wait() {
    if (waited_) return ok_;
    if (long(::getpid()) != owner_) return false;
    thread_->join();
    waited_ = true;
    return ok_;
}

}  // namespace qen
