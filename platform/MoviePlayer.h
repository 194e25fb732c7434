#pragma once
// The movie seam: what the engine's movie commands need of a player. A movie
// is one byte window of a file (an archive entry, or a whole file on disk);
// the player reads nothing outside it. It decodes on the caller's thread as
// the program's clock moves, so a manual clock in a test drives it exactly.
//
// Two players: the decoding one (the only code that sees the codec
// libraries) and a null one of fixed length that shows no pictures, for
// headless runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/TBitmap.h"

namespace qen {

class IDirectSound;

struct MovieSource {
    std::string path;    // the POSIX path of the file that holds the movie
    int64_t offset = 0;  // where the movie's first byte is in it
    int64_t length = 0;  // the movie's bytes; 0: up to the file's end
};

// One byte window [offset, offset + length) of a file. Positions are
// relative to the window; a read stops at its end, so the bytes after it (the
// next archive entry) are never seen.
class MovieByteWindow {
public:
    MovieByteWindow() = default;
    ~MovieByteWindow() { Close(); }
    MovieByteWindow(const MovieByteWindow&) = delete;
    MovieByteWindow& operator=(const MovieByteWindow&) = delete;

    // False when the file does not open or the window does not lie inside it.
    bool Open(const MovieSource& source);
    void Close();
    bool IsOpen() const { return handle_ != kNoFile; }
    // Bytes read (0 at the window's end), -1 on a read error.
    int64_t Read(uint8_t* buffer, size_t count);
    // The new position, or -1 when it would leave [0, Size()].
    int64_t Seek(int64_t offset, SeekOrigin origin);
    int64_t Size() const { return size_; }
    int64_t Position() const { return position_; }

private:
    FileHandle handle_ = kNoFile;
    int64_t base_ = 0;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

enum class MovieOpenResult {
    kOpened,
    kUnreadable,  // the file or its window cannot be read
    kUnplayable,  // the bytes are not a movie the player can show
};

// What one clock step brought.
struct MovieStep {
    bool newPicture = false;  // Picture() changed
    bool ended = false;       // a play ran to its natural end (reported once)
};

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;

    // Opened stopped at the first picture. `error` says why when not.
    virtual MovieOpenResult Open(const MovieSource& source, std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Plays on from where it stands (the beginning, a pause, the end: at
    // the end nothing more is shown until a rewind).
    virtual void Play() = 0;
    // Holds the picture and the sound where they are.
    virtual void Pause() = 0;
    virtual bool Playing() const = 0;
    virtual bool Paused() const = 0;
    // Back to the first picture, stopped.
    virtual void Rewind() = 0;
    // The size pictures are drawn at (the movie is stretched to it).
    virtual void SetDisplaySize(int32_t width, int32_t height) = 0;
    // Brings the picture and the sound up to the clock's time.
    virtual MovieStep Advance() = 0;
    // The picture to show, 32-bit at the display size; null when none.
    virtual const TBitmap* Picture() const = 0;
    // Pictures per second times 1000 (0 when unknown).
    virtual uint32_t FrameRateMilli() const = 0;
};

// Pictures through the codec libraries, the sound through a buffer of
// `sound` (none when null).
std::unique_ptr<MoviePlayer> MakeDecodingMoviePlayer(IDirectSound* sound);
// Accepts any readable window, shows no picture and plays for durationMs.
std::unique_ptr<MoviePlayer> MakeNullMoviePlayer(uint32_t durationMs = 2000);

}  // namespace qen
