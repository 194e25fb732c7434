/*
 * Reads one script entry at a time through the file layer, holding a single handle between Open
 * and Close. Without an open entry the size and read calls give 0; Decode needs no handle, as it
 * works on the caller's buffers.
 */
#include "script/QenFileScriptSource.h"

namespace qen {

bool QenFileScriptSource::Open(FileRefBytes& ref, std::string_view entry) {
    // Releases an entry still open, whose handle would otherwise be overwritten.
    Close();
    FileRef fileRef;
    fileRef.bytes = ref;
    handle_ = files_.Open(resource_type::kScripts, &fileRef, kOpenRead, entry);
    return handle_ != kNoFile;
}

int64_t QenFileScriptSource::StoredSize() {
    if (handle_ == kNoFile) return 0;
    const int64_t end = files_.Seek(handle_, 0, 2);
    // Measuring moved the position to the end; back at the start, a following Read begins with the
    // first byte.
    files_.Seek(handle_, 0, 0);
    return end;
}

int64_t QenFileScriptSource::Read(uint8_t* out, int64_t n) {
    return handle_ == kNoFile ? 0 : files_.Read(handle_, out, n);
}

bool QenFileScriptSource::IsCompressed(int* shift) {
    return handle_ != kNoFile && files_.IsCompressed(handle_, shift);
}

uint32_t QenFileScriptSource::OriginalSize() { return handle_ == kNoFile ? 0 : files_.OriginalSize(handle_); }

bool QenFileScriptSource::Decode(std::span<uint8_t> stored, int shift, std::span<uint8_t> destination) {
    return files_.DecodeEntry(stored, shift, destination);
}

void QenFileScriptSource::Close() {
    if (handle_ != kNoFile) files_.Close(handle_);
    // Makes a second Close harmless.
    handle_ = kNoFile;
}

}  // namespace qen
