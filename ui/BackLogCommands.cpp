// Code 75: the back log's switches and store, the view's opening and closing,
// and the view's look (area, text rectangle, parts picture, buttons, font,
// colours).
#include <algorithm>

#include "script/BackLogStore.h"
#include "script/QenScriptUnit.h"
#include "shell/QenEngineUnit.h"
#include "script/WaitCodes.h"
#include "ui/BackLogTexts.h"
#include "ui/MissingPicture.h"
#include "ui/RecordText.h"
#include "ui/SjisText.h"

namespace qen {

namespace {

CommandResult Refuse(QENScript& s, std::string_view text) {
    ShowScriptError(s, text);
    return 3;
}

// Takes the bytes lowest first: 0x10, 0x20, 0x30 become 0x302010. The top byte stays zero, so a
// caller can OR an alpha into it.
uint32_t WindowsColour(const CommandRecord& rec, uint32_t i) {
    return uint32_t(rec.U8(i)) | uint32_t(rec.U8(i + 1)) << 8 | uint32_t(rec.U8(i + 2)) << 16;
}

// The bars beside the text: half opaque under a faint area, fading out as the
// area itself grows opaque.
uint32_t BarAlpha(uint32_t areaAlpha) {
    // The steps meet without a jump: 96 gives 128, 97 gives 127, 200 gives 24 and 224 gives 0. The
    // last return also keeps the subtraction from wrapping below zero.
    if (areaAlpha <= 96) return 128;
    if (areaAlpha <= 224) return 224 - areaAlpha;
    return 0;
}

}  // namespace

// Sets only the script's copy. The store gets it when CmdLogOn or CmdLogClear next passes it to
// InitBackLog.
void TForm1::SetLogDropSize() { script.backLog.dropChunk = DefaultLogDropChunk(config.backLogSize); }

// ---------------------------------------------------------------------------
// Switches and the store (subs 0 to 9, 11 to 15)
// ---------------------------------------------------------------------------

CommandResult TForm1::CmdLogOn(QENScript& s) {
    BackLogStore* store = LogStore();
    if (config.backLogSize == 0 || !store) return 0;
    // The flags are set only once InitBackLog has succeeded. A failure still returns 0, so the
    // script runs on with its flags as they were.
    if (!store->InitBackLog(config.backLogSize, s.backLog.dropChunk)) return 0;
    s.backLog.on = s.backLog.recording = 1;
    s.backLog.resumeAfterNext = 0;
    return 0;
}

CommandResult TForm1::CmdLogOff(QENScript& s) {
    s.backLog.on = s.backLog.recording = s.backLog.resumeAfterNext = 0;
    if (BackLogStore* store = LogStore()) store->FreeBackLog();
    return 0;
}

CommandResult TForm1::CmdLogSkipNext(QENScript& s) {
    // Copying the on flag, instead of setting 1, keeps a log that is off from having a resume
    // pending.
    s.backLog.resumeAfterNext = s.backLog.on;
    s.backLog.recording = 0;
    return 0;
}

CommandResult TForm1::CmdLogStop(QENScript& s) {
    // Unlike CmdLogSkipNext this also drops the pending resume. Of the commands here, CmdLogOn,
    // CmdLogResume and CmdLogClear can start the recording again.
    s.backLog.resumeAfterNext = s.backLog.recording = 0;
    return 0;
}

CommandResult TForm1::CmdLogResume(QENScript& s) {
    s.backLog.resumeAfterNext = 0;
    s.backLog.recording = s.backLog.on;
    return 0;
}

CommandResult TForm1::CmdLogClear(QENScript& s) {
    BackLogStore* store = LogStore();
    if (config.backLogSize == 0 || !store) return 0;
    // A log that is off keeps no buffer; a clear does not make one.
    if (s.backLog.on || store->HasBuffer()) store->InitBackLog(config.backLogSize, s.backLog.dropChunk);
    // A clear also undoes an earlier CmdLogStop or CmdLogSkipNext: a log that is on records again
    // afterwards.
    s.backLog.recording = s.backLog.on;
    s.backLog.resumeAfterNext = 0;
    return 0;
}

CommandResult TForm1::CmdLogSave(QENScript& s) {
    if (BackLogStore* store = LogStore(); store && s.backLog.on) store->SaveBackLog(0);
    return 0;
}

CommandResult TForm1::CmdLogLoad(QENScript& s) {
    if (BackLogStore* store = LogStore(); store && s.backLog.on) store->LoadBackLog(0);
    return 0;
}

CommandResult TForm1::CmdLogAddText(QENScript& s, std::string_view text) {
    // Tests the on flag and not the recording flag, so a script can add its own text while
    // recording is stopped.
    if (BackLogStore* store = LogStore(); store && s.backLog.on && store->HasBuffer()) store->AppendLogEntry(text);
    return 0;
}

CommandResult TForm1::CmdLogGetEntry(QENScript& s, int32_t buffer, int32_t index) {
    std::string_view text;
    BackLogStore* store = LogStore();
    // The sign is tested before the cast, since -1 would become 4294967295 as an entry number.
    if (store && store->HasBuffer() && index >= 0)
        if (const uint8_t* entry = store->GetLogEntry(uint32_t(index))) text = BackLogStore::EntryText(entry);
    // SetStringBuffer refuses a number outside the 64 buffers with its box.
    return s.SetStringBuffer(buffer, CutAtCharacter(text, QENScript::kStringBufferCapacity - 1));
}

CommandResult TForm1::CmdLogGetUsed(QENScript& s, uint16_t dest) {
    const BackLogStore* store = LogStore();
    return s.StoreVariable(dest, store && store->HasBuffer() ? int32_t(store->used) : 0);
}

CommandResult TForm1::CmdLogGetSize(QENScript& s, uint16_t dest) {
    return s.StoreVariable(dest, int32_t(config.backLogSize));
}

CommandResult TForm1::CmdLogGetCount(QENScript& s, uint16_t dest) {
    const BackLogStore* store = LogStore();
    return s.StoreVariable(dest, store && store->HasBuffer() ? int32_t(store->count) : 0);
}

CommandResult TForm1::CmdLogSetDropSize(QENScript& s, int32_t size) {
    // A negative size turns into a huge unsigned number and so ends at the cap, as any too large
    // one does: with a backLogSize of 65536, -1 and 50000 both give 32768.
    s.backLog.dropChunk = std::min(uint32_t(size), config.backLogSize / 2);
    if (BackLogStore* store = LogStore(); store && store->HasBuffer()) store->dropChunk = s.backLog.dropChunk;
    return 0;
}

CommandResult TForm1::CmdLogRemoveLast(QENScript& /*s*/, int32_t count) {
    BackLogStore* store = LogStore();
    if (count != -1 || !store || !store->HasBuffer() || store->count < 2) return 0;
    // The only entry (no previous length) stays.
    if (LogEntryHeader::ReadFrom(&store->buffer[store->newest]).previousLength == 0) return 0;
    store->RemoveNewestEntry();
    return 0;
}

CommandResult TForm1::LogPlayerInput(QENScript& s, int kind) {
    BackLogStore* store = LogStore();
    if (!s.backLog.on || !store || !store->HasBuffer()) return 0;
    switch (kind) {
    case 0: store->AppendLogEntry(choiceWindow.chosenText); break;
    case 1: store->AppendLogEntry(typing.resultReading + " " + typing.resultDisplay); break;
    case 2: store->AppendLogEntry(typing.resultReading); break;
    case 3: store->AppendLogEntry(typing.resultDisplay); break;
    default: break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The view (sub 10)
// ---------------------------------------------------------------------------

CommandResult TForm1::CmdLogView(QENScript& s, bool open) {
    if (open) {
        if (!s.backLog.on) return 0;
        EnableMenus(false);
        SetLogViewActive(true);
        // The wait code holds the script until SetLogViewActive(false) sets waitState back to 0.
        return kWaitBackLogOpened;
    }
    SetLogViewActive(false);
    // The menus come back unless a nested script runs: then its end brings
    // them back, as the menu lock expects.
    if (s.params.nestingCount == 0) EnableMenus(true);
    return 0;
}

// ---------------------------------------------------------------------------
// The view's look (subs 16 to 21)
// ---------------------------------------------------------------------------

CommandResult TForm1::CmdLogArea(QENScript&, const int32_t (&area)[4]) {
    logView.area = Rect(area[0], area[1], area[2], area[3]);
    return 0;
}

CommandResult TForm1::CmdLogTextRect(QENScript&, bool absolute, const int32_t (&v)[4]) {
    // The relative form is worked out from the area as it stands now, so CmdLogArea has to come
    // first; a later one does not move the text. Insets 8, 8, 8, 8 in an area 0, 0, 616, 480 give
    // 8, 8, 608, 472.
    const TRect& a = logView.area;
    logView.textRect = absolute ? Rect(v[0], v[1], v[2], v[3])
                                : Rect(a.Left + v[0], a.Top + v[1], a.Right - v[2], a.Bottom - v[3]);
    return 0;
}

CommandResult TForm1::CmdLogParts(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(3), name)) return 3;
    const uint32_t colourKey = rec.U32(4);
    const bool sideBySide = (colourKey >> 30) & 1;
    FileRefBytes ref{rec.U8(8), rec.U8(9), rec.U8(10), rec.U8(11)};
    // Dropping the old parts first clears the buttons' pointers to them, and makes the
    // LogPartsBitmap test below speak for this load alone.
    StoreLogParts(nullptr, nullptr);
    int32_t w = 0, h = 0;
    const bool loaded = s.LoadPictureKeyed(ref, name, colourKey, kLogPartsTarget, &w, &h) && LogPartsBitmap;
    logView.partsLoaded = loaded ? 1 : 0;
    if (!loaded) return PictureMissing(s, name, kLogPartsLoadFailedText);
    for (int i = 0; i < kLogButtonCount; ++i) {
        ButtonRecord& b = logButtons[size_t(i)];
        b = ButtonRecord{};
        b.id = i + 1;
        // Frame 2 is the one UpdateLogButtons shows for a button that cannot be used. CmdLogFormat
        // still has to give each record its place and size.
        b.currentFrame = 2;
        b.frameCount = 3;
        b.framesSideBySide = sideBySide ? 1 : 0;
        b.picture = LogPartsBitmap.get();
        b.mask = LogPartsMask.get();
        b.pressOffset = TPoint{1, 1};
    }
    return 0;
}

CommandResult TForm1::CmdLogFormat(QENScript& s, const CommandRecord& rec) {
    const int part = rec.U8(9);
    if (part < kLogButtonClose || part > kLogButtonPageDown) return Refuse(s, kLogFormatUnsupportedPartText);
    ButtonRecord& b = logButtons[size_t(part - 1)];
    b.clickSound = rec.U8(3);
    // Bits 0 to 4 go in turn with x, y, offset, strip width and strip height, and are passed along
    // when each operand is read.
    const uint8_t flags = rec.U8(8);
    const int32_t x = s.SignedShort(rec, 4, flags & 1), y = s.SignedShort(rec, 6, flags & 2);
    const int32_t offset = s.ShortOperand(rec, 10, flags & 4);
    const int32_t stripW = s.ShortOperand(rec, 12, flags & 8), stripH = s.ShortOperand(rec, 14, flags & 16);
    const bool side = b.framesSideBySide != 0;
    const TBitmap* pic = LogPartsBitmap.get();
    // The strip must lie inside the picture and hold three frames of at least
    // a pixel each.
    const bool fits = pic && logView.partsLoaded && offset >= 0 && stripW > 0 && stripH > 0 &&
                      (side ? stripW >= 3 && int64_t(offset) + stripH <= pic->Height() && stripW <= pic->Width()
                            : stripH >= 3 && int64_t(offset) + stripW <= pic->Width() && stripH <= pic->Height());
    // The sums in the test are 64-bit, so a large offset cannot wrap round and seem to fit.
    if (!fits) return Refuse(s, kLogPartsInvalidText);
    // A side-by-side strip of 72 by 80 at offset 160 gives frames of 24 by 80, and the source
    // below is the third one, 48, 160, 72, 240, to match currentFrame 2.
    const int32_t fw = side ? stripW / 3 : stripW, fh = side ? stripH : stripH / 3;
    b.visible = b.clickable = 1;
    b.frameWidth = fw;
    b.frameHeight = fh;
    b.source = side ? Rect(2 * fw, offset, 3 * fw, offset + fh) : Rect(offset, 2 * fh, offset + fw, 3 * fh);
    b.position = TPoint{x, y};
    b.destination = Rect(x, y, x + fw, y + fh);
    b.pressOffset = TPoint{1, 1};
    ExtendRect(logView.buttonArea, b.destination);
    return 0;
}

CommandResult TForm1::CmdLogFont(QENScript&, const CommandRecord& rec) {
    LogViewSettings& v = logView;
    const int32_t pixels = rec.U8(5);
    v.font.Name = BoundedRecordText(rec, 6, 32);
    v.font.Style = rec.U8(4) & 0x0F;
    v.font.SetSize(pixels * 72 / kScreenPixelsPerInch);
    // One and a half times the size, made even; the mask of the small sizes
    // would wrap above 42 pixels, so larger ones keep the whole value.
    const int32_t oneAndAHalf = pixels + pixels / 2;
    // For 21 pixels 31 becomes 30. At 43 the value is 64, which the small mask would turn into 0.
    const int32_t byDefault = pixels <= 42 ? oneAndAHalf & 0x3E : oneAndAHalf & ~1;
    v.lineHeight = rec.U8(3) != 0 ? rec.U8(3) : byDefault;
    // A zero byte means the default, and the defaults build on each other, so the height comes
    // first: 30 gives a step of 30 and a spacing of 45.
    v.lineStep = rec.U8(39) != 0 ? rec.U8(39) : v.lineHeight;
    v.entrySpacing = rec.U8(38) != 0 ? rec.U8(38) : v.lineHeight + v.lineHeight / 2;
    return 0;
}

CommandResult TForm1::CmdLogColours(QENScript&, const CommandRecord& rec) {
    const uint32_t alpha = rec.U8(4);
    const uint32_t area = WindowsColour(rec, 9);
    logView.textColour = WindowsColour(rec, 5);
    logView.areaColour = alpha << 24 | area;
    // The bars share the area's colour and differ in alpha: an area alpha of 160 gives them 64.
    logView.barColour = BarAlpha(alpha) << 24 | area;
    return 0;
}

}  // namespace qen
