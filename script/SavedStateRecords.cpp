// The save folder's other files as the commands reach them: access counts
// and user data files.
#include <algorithm>

#include "data/Gfsr521.h"
#include "platform/FileSystem.h"
#include "platform/PathComponents.h"
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"

namespace qen {

// ---------------------------------------------------------------------------
// Access counts
// ---------------------------------------------------------------------------

int32_t SaveData::GetAccessCount(QENScript&, const AccessCountOperands& op) {
    return int32_t(accessCounts_.Get(op.fileRef, op.name));
}
// Increment, clear and touch go through the same Update call and differ only in its last two
// numbers: 1 and 1, 0 and 0, 1 and 0.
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
    // The table is loaded on demand. Existence is tested again afterwards because the load may
    // leave no table, which then counts as having no rows.
    if (!accessCounts_.Exists()) accessCounts_.Load();
    return accessCounts_.Exists() && accessCounts_.RowCount() > 0;
}

// ---------------------------------------------------------------------------
// User data files
// ---------------------------------------------------------------------------

uint32_t SaveData::CreateUserDataFile(QENScript&, std::string_view name) {
    const std::optional<std::string> file = PlainFileNameToUtf8(name);
    // A refused name or an absent save folder returns before userData_ is touched, so its state
    // stays as it was.
    if (!file || !HasSaveFolder()) return kUserDataNotCreated;
    // The generator is passed as a callback, so numbers are drawn only when Create asks for them.
    return userData_.Create(JoinPath(SaveFolder(), *file), [] { return Gfsr521Next(); });
}

uint32_t SaveData::OpenUserDataFile(QENScript&, std::string_view name) {
    const std::optional<std::string> file = PlainFileNameToUtf8(name);
    if (!file || !HasSaveFolder()) return kUserDataMissing;
    return userData_.Open(JoinPath(SaveFolder(), *file));
}

// op.count must be 1 to 8, which UserDataCommand checks before calling; values has eight places
// and is not checked again here. With a count of 3, three variables are read first and a span of
// just those three is written.
uint32_t SaveData::WriteUserDataInts(QENScript& s, const UserDataIntsOperands& op) {
    std::array<int32_t, 8> values{};
    for (int i = 0; i < op.count; ++i) values[size_t(i)] = s.ReadVariable(op.refs[size_t(i)]);
    return userData_.WriteInts(std::span(values.data(), size_t(op.count)));
}

uint32_t SaveData::ReadUserDataInts(QENScript& s, const UserDataIntsOperands& op) {
    // Each value delivered goes straight to the script variable whose reference has the same
    // index.
    return userData_.ReadInts(size_t(op.count),
                              [&](size_t i, int32_t value) { s.StoreVariable(op.refs[i], value); });
}

uint32_t SaveData::WriteUserDataText(QENScript&, std::string_view text) { return userData_.WriteText(text); }

uint32_t SaveData::ReadUserDataText(QENScript& s, int buffer) {
    std::string text;
    const uint32_t status = userData_.ReadText(text);
    // On any other status the string buffer keeps its old text, and the script can learn of the
    // failure only from the returned status, which UserDataCommand keeps in userDataStatus.
    if (status == kUserDataSuccess) s.SetStringBuffer(buffer, text);
    return status;
}

}  // namespace qen
