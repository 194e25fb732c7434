/*
 * Serves the script loader one entry at a time from the file layer, which it borrows by reference
 * and does not own. A successful Open sets the handle that the size, read and compression queries
 * use; without one they return zero or false. Decode works on the caller's buffers and needs no
 * open entry.
 */
#include "shell/QenFileScriptSource.h"

#include "data/QenFileReadUnit.h"

namespace qen {

bool QenFileScriptSource::Open(FileRefBytes& ref, std::string_view entry) {
    // Drops the handle of an earlier entry, which the assignment below would otherwise overwrite
    // and leak.
    Close();
    FileRef fileRef;
    fileRef.bytes = ref;
    FileRef found = fileRef;
    int index = -1;
    // The lookup may correct the cached index; the script keeps the result.
    if (files_.Find(resource_type::kScripts, &fileRef, &index, &found, entry) && files_.IsPacked())
        ref = found.bytes;
    fileRef.bytes = ref;
    handle_ = files_.Open(resource_type::kScripts, &fileRef, kOpenRead, entry);
    return handle_ != kNoFile;
}

int64_t QenFileScriptSource::StoredSize() {
    if (handle_ == kNoFile) return 0;
    // Seeking to the end gives the size; the second seek rewinds, so a following Read starts at
    // byte 0.
    const int64_t size = files_.Seek(handle_, 0, 2);
    files_.Seek(handle_, 0, 0);
    return size < 0 ? 0 : size;
}

int64_t QenFileScriptSource::Read(uint8_t* out, int64_t n) {
    if (handle_ == kNoFile || n <= 0) return 0;
    const int64_t got = files_.Read(handle_, out, n);
    return got < 0 ? 0 : got;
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
    handle_ = kNoFile;
}

}  // namespace qen
