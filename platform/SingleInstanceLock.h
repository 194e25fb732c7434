#pragma once
// One running copy per game: an exclusive lock on a file named after the
// game's mutex name (brand key, "_", game key). The name is hex-encoded into
// the file name, so whatever bytes the game data holds it stays one plain
// path component. The lock is taken in one step (no window between looking
// and taking) and the system drops it when the process ends, however it ends.
#include <string>
#include <string_view>

namespace qen {

class SingleInstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    SingleInstanceLock() = default;
    ~SingleInstanceLock() { Release(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // "<hex of the name's bytes>.lock"; a very long name keeps its first
    // 96 bytes in hex and adds a hash of the whole.
    static std::string FileNameFor(std::string_view mutexName);

    // Takes the lock in folder (RuntimeFolder() when empty, created private
    // to the user). The folder must be a real folder of this user.
    Result TryAcquire(std::string_view mutexName, const std::string& folder = {});
    void Release();
    bool Owned() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace qen
