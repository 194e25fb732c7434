/*
 * Keeps two grids of names and decimal values for the variable viewer and carries edits back into
 * the script's variables. Global names are filled from the text handed in; local names come from
 * the header of the running script's file and are reloaded when Refresh is given another script
 * name. Refresh then copies current values into the enabled grids, while Edit goes the other way,
 * storing the number before it changes the cell. Row numbers double as variable numbers, so the
 * order of the rows must not change.
 */
#include "script/VariableViewer.h"

#include <algorithm>

#include "platform/SettingsText.h"
#include "script/QenScriptUnit.h"
#include "script/SavedStateMessages.h"
#include "script/ScriptFile.h"

namespace qen {

namespace {

constexpr size_t kLineLimit = 1023;

std::string Decimal(int32_t v) { return std::to_string(v); }

}  // namespace

TVarListForm::TVarListForm() = default;

void TVarListForm::FillGlobalNames(bool fileOpened, std::span<const uint8_t> text) {
    globals_ = Grid{};
    if (!fileOpened) {
        // The new grid is enabled, so these placeholder rows still show values and take edits.
        globals_.rows.assign(QENScript::kGlobalCount, Row{kViewerGlobalPlaceholderText, "0"});
        return;
    }
    const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    size_t pos = 0;
    std::string_view line;
    while (NextTextLine(all, pos, line)) {
        line = line.substr(0, kLineLimit);
        while (!line.empty() && uint8_t(line.back()) < 32) line.remove_suffix(1);
        globals_.rows.push_back(Row{std::string(line), "0"});
    }
    // A file that opened but held no lines gives a disabled grid, which Refresh and Edit leave
    // alone.
    globals_.enabled = !globals_.rows.empty();
}

void TVarListForm::LoadLocalNames(QENScript& s, std::string_view scriptName) {
    locals_ = Grid{};
    scriptFileName_ = std::string(scriptName);
    // Remembered before the file is read, so a script that cannot be read is not tried again on
    // each Refresh.
    remembered_ = std::string(scriptName);
    std::vector<uint8_t> file;
    FileRefBytes ref{0, 0, 0, 1};
    ScriptFileHeader header;
    const bool read = s.ReadScriptFile(ref, scriptName, false, file) == 0 &&
                      ParseScriptHeader(file, header) == ScriptHeaderStatus::kOk;
    // The clamp keeps each local row inside the cursor's block, which Refresh relies on when it
    // indexes locals without a check.
    const uint32_t count = read ? std::min<uint32_t>(header.localCount, QENScript::kLocalCount) : 0;
    if (count == 0) {
        // One placeholder row in a disabled grid, then none.
        locals_.enabled = false;
        return;
    }
    const std::vector<std::string> names = ReadLocalNames(file, header);
    for (uint32_t i = 0; i < count; ++i)
        locals_.rows.push_back(Row{i < names.size() ? names[i] : std::string(kViewerLocalPlaceholderText), "0"});
}

void TVarListForm::Refresh(QENScript& s, std::string_view scriptName) {
    if (scriptName != remembered_) LoadLocalNames(s, scriptName);
    const int32_t* locals = s.currentCursor ? s.currentCursor->locals : nullptr;
    if (locals_.enabled && locals) {
        for (size_t i = 0; i < locals_.rows.size(); ++i) locals_.rows[i].value = Decimal(locals[i]);
    }
    if (globals_.enabled) {
        const size_t n = std::min<size_t>(globals_.rows.size(), QENScript::kGlobalCount);
        // Rows past the last global keep their "0"; Edit refuses them too.
        for (size_t i = 0; i < n; ++i) globals_.rows[i].value = Decimal(s.globals()[i]);
    }
}

bool TVarListForm::Edit(QENScript& s, bool global, int row, std::string_view text) {
    Grid& grid = global ? globals_ : locals_;
    if (row < 0 || row >= int(grid.rows.size()) || !grid.enabled) return false;
    const std::optional<int32_t> value = ParseInt32Text(text, false);
    if (!value) return false;
    if (global) {
        if (row >= QENScript::kGlobalCount) return false;
        s.globals()[size_t(row)] = *value;
    } else {
        if (!s.currentCursor || !s.currentCursor->locals || row >= QENScript::kLocalCount) return false;
        s.currentCursor->locals[row] = *value;
    }
    // The cell shows the typed text without its outer blanks until the next Refresh writes the
    // variable's value in decimal.
    grid.rows[size_t(row)].value = std::string(TrimBlanks(text));
    return true;
}

}  // namespace qen
