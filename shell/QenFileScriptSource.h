#pragma once
// The script loader's source over the mounted file layer: compiled scripts
// are entries of resource type 1.
#include "script/ScriptFileSource.h"
#include "platform/FileSystem.h"

namespace qen {

class QENFile;

class QenFileScriptSource final : public ScriptFileSource {
public:
    explicit QenFileScriptSource(QENFile& files) : files_(files) {}
    ~QenFileScriptSource() override { Close(); }

    bool Open(FileRefBytes& ref, std::string_view entry) override;
    int64_t StoredSize() override;
    int64_t Read(uint8_t* out, int64_t n) override;
    bool IsCompressed(int* shift) override;
    uint32_t OriginalSize() override;
    bool Decode(std::span<uint8_t> stored, int shift, std::span<uint8_t> destination) override;
    void Close() override;

private:
    QENFile& files_;
    FileHandle handle_ = kNoFile;
};

}  // namespace qen
