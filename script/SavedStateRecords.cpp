// The save folder's other files as the commands reach them: access counts,
// user data files and the snapshot file's creation.
#include <algorithm>

#include "data/ConfigBlock.h"
#include "data/Endian.h"
#include "data/Gfsr521.h"
#include "platform/FileSystem.h"
#include "platform/PathComponents.h"
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"

namespace qen {

namespace {

constexpr size_t kSnapshotHeaderSize = 44;
constexpr size_t kSnapshotBlockHeaderSize = 16;

// Bytes per thumbnail row: the row's pixels rounded down to 8, plus 8.
uint32_t SnapshotStride(int width) { return (uint32_t(width) * 4 & ~7u) + 8; }

}  // namespace

// ---------------------------------------------------------------------------
// Access counts
// ---------------------------------------------------------------------------

int32_t SaveData::GetAccessCount(QENScript&, const AccessCountOperands& op) {
    return int32_t(accessCounts_.Get(op.fileRef, op.name));
}
void SaveData::IncrementAccessCount(QENScript&, const AccessCountOperands& op) {
    accessCounts_.Update(op.fileRef, op.name, 1, 1);
}
void SaveData::ClearAccessCount(QENScript&, const AccessCountOperands& op) {
    accessCounts_.Update(op.fileRef, op.name, 0, 0);
}
void SaveData::TouchAccessCount(QENScript&, const AccessCountOperands& op) {
    accessCounts_.Update(op.fileRef, op.name, 1, 0);
}
void SaveData::SetNoNewAccessRows(QENScript&, bool on) { accessCounts_.noNewRows = on; }
bool SaveData::AccessCountTableHasRows(QENScript&) {
    if (!accessCounts_.Exists()) accessCounts_.Load();
    return accessCounts_.Exists() && accessCounts_.RowCount() > 0;
}

// ---------------------------------------------------------------------------
// User data files
// ---------------------------------------------------------------------------

uint32_t SaveData::CreateUserDataFile(QENScript&, std::string_view name) {
    const std::optional<std::string> file = PlainFileNameToUtf8(name);
    if (!file || !HasSaveFolder()) return kUserDataNotCreated;
    return userData_.Create(JoinPath(SaveFolder(), *file), [] { return Gfsr521Next(); });
}

uint32_t SaveData::OpenUserDataFile(QENScript&, std::string_view name) {
    const std::optional<std::string> file = PlainFileNameToUtf8(name);
    if (!file || !HasSaveFolder()) return kUserDataMissing;
    return userData_.Open(JoinPath(SaveFolder(), *file));
}

uint32_t SaveData::WriteUserDataInts(QENScript& s, const UserDataIntsOperands& op) {
    std::array<int32_t, 8> values{};
    for (int i = 0; i < op.count; ++i) values[size_t(i)] = s.ReadVariable(op.refs[size_t(i)]);
    return userData_.WriteInts(std::span(values.data(), size_t(op.count)));
}

uint32_t SaveData::ReadUserDataInts(QENScript& s, const UserDataIntsOperands& op) {
    return userData_.ReadInts(size_t(op.count),
                              [&](size_t i, int32_t value) { s.StoreVariable(op.refs[i], value); });
}

uint32_t SaveData::WriteUserDataText(QENScript&, std::string_view text) { return userData_.WriteText(text); }

uint32_t SaveData::ReadUserDataText(QENScript& s, int buffer) {
    std::string text;
    const uint32_t status = userData_.ReadText(text);
    if (status == kUserDataSuccess) s.SetStringBuffer(buffer, text);
    return status;
}

// ---------------------------------------------------------------------------
// Snapshot file
// ---------------------------------------------------------------------------

int SaveData::SnapshotWidth() const {
    return Config() ? std::min<int>(Config()->thumbnailWidth, Config()->stageWidth) : 0;
}
int SaveData::SnapshotHeight() const {
    return Config() ? std::min<int>(Config()->thumbnailHeight, Config()->stageHeight) : 0;
}

bool SaveData::SnapshotFileFits(const std::string& path) const {
    std::vector<uint8_t> head;
    if (!ReadFileBytes(path, head, 64ull << 20) || head.size() < kSnapshotHeaderSize) return false;
    const uint32_t block = SnapshotStride(SnapshotWidth()) * uint32_t(SnapshotHeight()) + kSnapshotBlockHeaderSize;
    return head[0] == 'S' && head[1] == 'p' && head[3] == SlotCount() && ReadLE16(&head[8]) == SnapshotWidth() &&
           ReadLE16(&head[10]) == SnapshotHeight() && head.size() >= kSnapshotHeaderSize + size_t(SlotCount()) * block;
}

bool SaveData::CreateSnapshotFile(const std::string& folder) {
    const int w = SnapshotWidth(), h = SnapshotHeight();
    if (w == 0 || h == 0) return true;
    if (!Files().IsFolder(folder)) return false;
    const std::string path = JoinPath(folder, GameFileName() + ".snp");
    if (SnapshotFileFits(path)) return true;
    const uint32_t stride = SnapshotStride(w);
    const uint32_t block = stride * uint32_t(h) + kSnapshotBlockHeaderSize;
    std::vector<uint8_t> file(kSnapshotHeaderSize + size_t(SlotCount()) * block, 0);
    file[0] = 'S', file[1] = 'p', file[3] = uint8_t(SlotCount());
    WriteLE32(&file[4], block);
    WriteLE16(&file[8], uint16_t(w));
    WriteLE16(&file[10], uint16_t(h));
    WriteLE32(&file[12], stride / 4);
    for (int n = 0; n < SlotCount(); ++n) {
        uint8_t* at = &file[kSnapshotHeaderSize + size_t(n) * block];
        at[0] = 'b', at[1] = 'D';
    }
    return WriteFileAtomic(path, file.data(), file.size());
}

}  // namespace qen
