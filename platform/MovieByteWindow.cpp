// A movie's byte window: reads and seeks confined to [offset, offset + length).
#include <algorithm>

#include "platform/MoviePlayer.h"

namespace qen {

bool MovieByteWindow::Open(const MovieSource& source) {
    // Any earlier file is released first, so a failed Open leaves the window closed.
    Close();
    if (source.offset < 0 || source.length < 0) return false;
    FileSystem& fs = Files();
    const FileHandle h = fs.Open(source.path, OpenMode::Read);
    if (h == kNoFile) return false;
    const int64_t fileSize = fs.Size(h);
    if (fileSize < 0 || source.offset > fileSize) {
        fs.Close(h);
        return false;
    }
    // Comparing length with what remains after offset avoids the sum offset + length, which could
    // overflow.
    const int64_t available = fileSize - source.offset;
    if (source.length > available) {
        fs.Close(h);
        return false;
    }
    handle_ = h;
    base_ = source.offset;
    size_ = source.length == 0 ? available : source.length;
    position_ = 0;
    return true;
}

void MovieByteWindow::Close() {
    if (handle_ == kNoFile) return;
    Files().Close(handle_);
    handle_ = kNoFile;
    base_ = size_ = position_ = 0;
}

int64_t MovieByteWindow::Read(uint8_t* buffer, size_t count) {
    if (handle_ == kNoFile) return -1;
    const int64_t left = size_ - position_;
    // Capping count at 1 GiB before the cast keeps it positive as int64_t; a larger request simply
    // gets fewer bytes.
    const size_t n = size_t(std::min<int64_t>(left, int64_t(std::min<size_t>(count, size_t(1) << 30))));
    if (n == 0) return 0;
    const int64_t got = Files().ReadAt(handle_, uint64_t(base_ + position_), buffer, n);
    if (got < 0) return -1;
    // A short read moves the position by the bytes delivered, so the next Read continues there.
    position_ += got;
    return got;
}

// A refused seek leaves the position alone. With size 100 and position 40, a Current offset is
// accepted from -40 to 60; landing on 100 itself is allowed and the next Read returns 0.
int64_t MovieByteWindow::Seek(int64_t offset, SeekOrigin origin) {
    if (handle_ == kNoFile) return -1;
    int64_t from = 0;
    switch (origin) {
    case SeekOrigin::Begin: from = 0; break;
    case SeekOrigin::Current: from = position_; break;
    case SeekOrigin::End: from = size_; break;
    }
    // Both terms lie in [0, 2^62): the sum cannot overflow unless offset is
    // far outside the window, which is refused first.
    if (offset < -from || offset > size_ - from) return -1;
    position_ = from + offset;
    return position_;
}

}  // namespace qen
