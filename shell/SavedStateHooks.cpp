// The main window's side of the saved state: the save data it owns, the
// start-up and shut-down steps that reach it, and the file reads it serves.
#include <cstring>

#include "data/QenFileReadUnit.h"
#include "graphics/AreaResize.h"
#include "graphics/ColourFilters.h"
#include "platform/Cp932.h"
#include "platform/FolderChooser.h"
#include "platform/MessageDlg.h"
#include "script/SavedStateMessages.h"
#include "script/SaveData.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

// "save/a.dat" gives "save"; a bare "a.dat" gives ".", the current folder.
std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Label and row names are converted from CP932 to UTF-8 for the tool window; the values and the
// enabled state pass through unchanged.
ToolWindowList ListOf(const char* label, const TVarListForm::Grid& grid) {
    ToolWindowList list;
    list.label = Cp932ToUtf8Lossy(label);
    list.enabled = grid.enabled;
    for (const TVarListForm::Row& row : grid.rows) list.rows.push_back({Cp932ToUtf8Lossy(row.name), row.value});
    return list;
}

// A "Top" file larger than this is not one the saved state reads.
constexpr int64_t kLargestTopFile = 16 << 20;

}  // namespace

// Builds the callbacks through which SaveData reaches the window. They capture this, so the form
// must outlive the SaveData object. Run it before the methods below that use saveData without a
// null check.
void TForm1::InstallSaveData() {
    SaveDataEnvironment env;
    env.readGameFile = [this](std::string_view name, std::vector<uint8_t>& out) { return ReadTopFile(name, out); };
    // A modal window over the game's, starting in the old folder (or the
    // nearest one still there); it gives only a folder that can be written.
    env.chooseFolder = [this](const std::string& startFolder) -> std::optional<std::string> {
        FolderChooser chooser(Cp932ToUtf8Lossy(config.gameTitle), startFolder);
        app.GetBackend().ChooseFolder(chooser);
        return chooser.Result();
    };
    env.warn = [this](std::string_view text) { MessageBoxWithCaption(text, config.gameTitle, mtWarning, MsgDlgButton(mbOK)); };
    env.captureStage = [this](TBitmap& thumbnail, bool areaAverage) { return CaptureStage(thumbnail, areaAverage); };
    env.tint = [](TBitmap& t, uint8_t r, uint8_t g, uint8_t b, bool mix) {
        TintMonochrome(t, Rect(0, 0, t.Width(), t.Height()), r, g, b, mix);
    };
    // A null form passes null on to the backend and yields no edits. Otherwise the whole content
    // is rebuilt on each call, and the edits are collected after it is shown.
    env.presentViewer = [this](const TVarListForm* form) {
        Backend& backend = app.GetBackend();
        if (!form) {
            backend.ShowToolWindow(nullptr);
            return std::vector<ToolWindowEdit>{};
        }
        ToolWindowContent content;
        content.caption = Cp932ToUtf8Lossy(kViewerCaptionText);
        content.note = Cp932ToUtf8Lossy(form->ScriptFileName());
        content.lists = {ListOf(kViewerLocalsText, form->Locals()), ListOf(kViewerGlobalsText, form->Globals())};
        backend.ShowToolWindow(&content);
        return backend.TakeToolWindowEdits();
    };
    saveData = std::make_unique<SaveData>(script, std::move(env));
    // The script gets a plain pointer while saveData keeps ownership, so this must be set again
    // whenever saveData is replaced.
    script.savedState = saveData.get();
}

// The stage as last shown (the screen in BaseStage's top-left part), made
// into the thumbnail by area averages or a plain stretch, or copied when the
// sizes agree.
bool TForm1::CaptureStage(TBitmap& thumbnail, bool areaAverage) {
    const int32_t w = DispImageBounds.Width(), h = DispImageBounds.Height();
    // Every path below reads w by h pixels from the top-left of BaseStage, so a larger area would
    // run past its rows.
    if (!BaseStage || w <= 0 || h <= 0 || w > BaseStage->Width() || h > BaseStage->Height()) return false;
    if (w == thumbnail.Width() && h == thumbnail.Height()) {
        for (int32_t y = 0; y < h; ++y) std::memcpy(thumbnail.ScanLine(y), BaseStage->ScanLine(y), size_t(w) * 4);
        return true;
    }
    if (!areaAverage) {
        for (int32_t y = 0; y < thumbnail.Height(); ++y) {
            // Picks the nearest source row at or above the exact position: with h 480 and a
            // thumbnail 120 high, row 119 reads row 476. The product is taken in 64 bits so it
            // cannot overflow, and the result stays below h.
            const uint8_t* from = BaseStage->ScanLine(int32_t(int64_t(y) * h / thumbnail.Height()));
            uint8_t* to = thumbnail.ScanLine(y);
            for (int32_t x = 0; x < thumbnail.Width(); ++x)
                std::memcpy(to + 4 * x, from + 4 * (int64_t(x) * w / thumbnail.Width()), 4);
        }
        return true;
    }
    // The scale factors are target over source, so 640 to 160 pixels passes 0.25.
    return ResizeAreaAverage(*BaseStage, thumbnail, double(thumbnail.Width()) / w, double(thumbnail.Height()) / h, w,
                             h, thumbnail.Width(), thumbnail.Height());
}

// A packed game reads the entry in one call; otherwise the file is sized, opened and read here,
// and a failure on that path leaves out empty.
bool TForm1::ReadTopFile(std::string_view name, std::vector<uint8_t>& out) {
    out.clear();
    if (!fileEng) return false;
    FileRef ref = FileRef::Of(resource_type::kTop);
    if (fileEng->IsPacked()) return fileEng->ReadToStream(resource_type::kTop, &ref, out, name);
    const int64_t size = fileEng->Size(resource_type::kTop, nullptr, name);
    // A negative size counts as failure. Exactly 16777216 bytes is still accepted, one more is
    // refused before anything is allocated.
    if (size < 0 || size > kLargestTopFile) return false;
    const FileHandle h = fileEng->Open(resource_type::kTop, nullptr, 0, name);
    if (h == kNoFile) return false;
    out.resize(size_t(size));
    // An empty file succeeds without a read; a short read is a failure, and the partial data is
    // cleared below once the handle is closed.
    const bool ok = size == 0 || fileEng->Read(h, out.data(), size) == size;
    fileEng->Close(h);
    if (!ok) out.clear();
    return ok;
}

void TForm1::OpenReadFlags() {
    // The record files are set up first, then the read flags are opened.
    saveData->SetUpRecordFiles();
    saveData->OpenReadFlags();
}

void TForm1::SaveRecordFiles() {
    // The null check lets this be called when no save data was installed.
    if (saveData) saveData->SaveRecordFiles();
}

bool TForm1::InitSaveData() {
    saveData->InitSaveData();
    // The outcome is taken from the script's wait state after the call, not from a return value:
    // state 3 gives false.
    return script.waitState != 3;
}

void TForm1::CreateSaveFilesWhenMissing(const std::string& savePath) {
    const std::string folder = FolderOfPath(savePath);
    // The snapshot file is attempted only when CreateSaveFile reports true.
    if (saveData->CreateSaveFile(folder)) saveData->CreateSnapshotFile(folder);
}

void TForm1::ClearWindowShownFlags(bool choice) {
    messageWindowShown = 0;
    // Without choice, the choice window's flag keeps its value.
    if (choice) choiceWindowShown = 0;
}

void TForm1::CreateVariableViewer() { saveData->CreateVariableViewer(); }

void TForm1::IncrementAccessCount(const FileRefBytes& ref, std::string_view name) {
    if (saveData) saveData->AccessCounts().Update(ref, name, 1, 1);
}

// This and the read-flag calls below go straight to saveData, so InstallSaveData must have run.
int32_t TForm1::GetReadCount(int32_t row, int32_t position) { return saveData->ReadFlags().Get(row, position); }
void TForm1::SetReadCount(int32_t row, int32_t position, int32_t count) {
    // Set takes the count before the position, the reverse of this method: SetReadCount(4, 7, 1)
    // becomes Set(4, 1, 7). All three are int32_t, so the compiler would not catch a swap.
    saveData->ReadFlags().Set(row, count, position);
}
int32_t TForm1::ReadFlagCounterWidth() { return saveData->ReadFlags().Bits(); }
void TForm1::LoadReadFlagBlock(int32_t row) { saveData->ReadFlags().LoadBlock(row); }
void TForm1::FlushReadFlags() { saveData->ReadFlags().Flush(); }

}  // namespace qen
