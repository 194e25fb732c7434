#include "data/ZlibCode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace qen {
namespace {

// The library version the engine has always asked inflate for; zlib accepts
// any 1.x version string here.
constexpr const char* kRequestedZlibVersion = "1.1.3";

struct ZlibWork {
    uint8_t input[kZlibChunk] = {};
    uint8_t output[kZlibChunk] = {};
    bool inUse = false;
};

// Decoding may run on more than one thread, so each has its own reserved pair.
thread_local std::unique_ptr<ZlibWork> tReservedWork;

ZlibWork* ZlibAcquireWork() {
    if (tReservedWork && !tReservedWork->inUse) {
        tReservedWork->inUse = true;
        return tReservedWork.get();
    }
    ZlibWork* work = new (std::nothrow) ZlibWork;
    if (work) work->inUse = true;
    return work;
}

void ZlibReleaseWork(ZlibWork* work) {
    if (work == tReservedWork.get()) work->inUse = false;
    else delete work;
}

// One inflate call over the source, copying each full output chunk to the
// destination while it fits.
class ChunkedInflate {
public:
    ChunkedInflate(ZlibWork& work, uint8_t* destination, size_t capacity, const uint8_t* source, size_t length)
        : work_(work), destination_(destination), capacity_(capacity), source_(source), sourceLength_(length) {}

    bool Run(size_t& written) {
        std::memset(&stream_, 0, sizeof stream_);
        if (inflateInit_(&stream_, kRequestedZlibVersion, int(sizeof(z_stream))) != Z_OK) return false;
        const bool ok = Loop();
        // The stream's state is released on every path, also after a failure.
        const bool ended = inflateEnd(&stream_) == Z_OK;
        written = written_;
        return ok && ended;
    }

private:
    bool Loop() {
        stream_.next_out = work_.output;
        stream_.avail_out = kZlibChunk;
        for (;;) {
            if (stream_.avail_in == 0) {
                const size_t n = std::min(kZlibChunk, sourceLength_ - position_);
                if (n) std::memcpy(work_.input, source_ + position_, n);
                position_ += n;
                stream_.next_in = work_.input;
                stream_.avail_in = uInt(n);
            }
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) break;
            if (result != Z_OK) return false;  // Z_BUF_ERROR too: the input ran out before the end
            if (stream_.avail_out == 0 && !FlushOutput()) return false;
        }
        return FlushOutput();
    }

    // Moves the chunk's bytes to the destination; false when not all fit.
    bool FlushOutput() {
        const size_t pending = kZlibChunk - stream_.avail_out;
        const size_t fit = std::min(pending, capacity_ - written_);
        if (fit) std::memcpy(destination_ + written_, work_.output, fit);
        written_ += fit;
        stream_.next_out = work_.output;
        stream_.avail_out = kZlibChunk;
        return fit == pending;
    }

    ZlibWork& work_;
    uint8_t* destination_;
    size_t capacity_;
    const uint8_t* source_;
    size_t sourceLength_;
    size_t position_ = 0;
    size_t written_ = 0;
    z_stream stream_;
};

// The common case in one step: the whole source offered at once and zlib
// writing straight into the destination, with no chunk copies and no sliding
// window. True exactly when the chunked form would succeed, with the same
// bytes; on false the destination may hold part of the output and the
// chunked form gives the failure's exact outcome.
bool InflateAtOnce(uint8_t* destination, size_t capacity, const uint8_t* source, size_t length, size_t& written) {
    constexpr size_t kMaxStep = std::numeric_limits<uInt>::max();
    if (capacity > kMaxStep || length > kMaxStep || length == 0) return false;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit_(&stream, kRequestedZlibVersion, int(sizeof(z_stream))) != Z_OK) return false;
    stream.next_in = const_cast<uint8_t*>(source);
    stream.avail_in = uInt(length);
    stream.next_out = destination;
    stream.avail_out = uInt(capacity);
    const bool ended = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    written = capacity - stream.avail_out;
    return inflateEnd(&stream) == Z_OK && ended;
}

}  // namespace

bool ZlibCode(char mode, size_t capacity, uint8_t* destination, const uint8_t* source, size_t& length) {
    const size_t sourceLength = length;
    length = 0;
    if (mode != 'd' && mode != 'D') return false;
    if ((!source && sourceLength) || (!destination && capacity)) return false;
    ZlibWork* work = ZlibAcquireWork();
    if (!work) return false;
    if (InflateAtOnce(destination, capacity, source, sourceLength, length)) {
        ZlibReleaseWork(work);
        return true;
    }
    length = 0;
    const bool ok = ChunkedInflate(*work, destination, capacity, source, sourceLength).Run(length);
    ZlibReleaseWork(work);
    return ok;
}

bool ZlibReserveBuffers() {
    if (!tReservedWork) tReservedWork.reset(new (std::nothrow) ZlibWork);
    return tReservedWork != nullptr;
}

void ZlibFreeReservedBuffers() {
    if (tReservedWork && !tReservedWork->inUse) tReservedWork.reset();
}

}  // namespace qen
