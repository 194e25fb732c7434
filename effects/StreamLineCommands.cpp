// Op 70: loading a stream line into the one buffer made when the game is
// prepared, its parameters, and switching it on and off.
#include <algorithm>
#include <array>
#include <string>

#include "data/Endian.h"
#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "effects/EffectMessages.h"
#include "effects/StageEffects.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr char kStreamLineKind[] = "SLINE";

}  // namespace

// Switching goes through here so that the window hears of it too; its hook may be unset and is
// tested first.
void StageEffects::SetStreamLineRunning(bool on) {
    streamLine_.running = on;
    if (window.setStreamLineRunning) window.setStreamLineRunning(on);
}

void StageEffects::AllocStreamLineBuffer(QENScript& s) {
    // A positive setting is a size in bytes, while 0 and kStreamLineLargest take the size from the
    // files. Any other value leaves 0 bytes, so there is no buffer and later loads fail with
    // kSlpNoBufferText.
    const int32_t configured = s.configBlock ? s.configBlock->streamLineBufferSize : kStreamLineNone;
    uint64_t bytes = 0;
    if (configured == 0 || configured == kStreamLineLargest) bytes = files_ ? files_->SlpBufferSize(1, nullptr) : 0;
    else if (configured > 0) bytes = uint64_t(configured);
    streamLine_.Allocate(size_t(bytes));
    ResetStreamLine(s);
}

// Reads header, palette and body in file order, then replaces the old line, its record and its
// motion. Without a buffer or an open file it returns before anything of the old line is touched.
// Errors give 3; a missing file during a material check is reported and gives 0.
CommandResult StageEffects::CmdLoadStreamLine(QENScript& s, uint32_t fileRef, std::string_view name) {
    if (!streamLine_.HasBuffer() || !files_) {
        s.ReportError(kSlpNoBufferText);
        return 3;
    }
    const std::string file = ReplaceExtension(name, ".slp");
    FileRef ref;
    // The reference is split high byte first: 0x01020304 becomes 1, 2, 3, 4, and the low byte, 4,
    // is also passed on its own to Size and Open.
    ref.bytes = {uint8_t(fileRef >> 24), uint8_t(fileRef >> 16), uint8_t(fileRef >> 8), uint8_t(fileRef)};
    // Size gets a copy, so nothing it may write there reaches the reference that Open uses and the
    // record keeps.
    FileRef sized = ref;
    const int64_t size = files_->Size(ref.bytes[3], &sized, file);
    const FileHandle h = files_->Open(ref.bytes[3], &ref, kOpenRead, file);
    if (h == kNoFile) {
        if (s.materialCheckFlag) {
            s.shell->ReportMissingMaterial(s, file, kStreamLineKind);
            return 0;
        }
        s.ReportError(kSlpOpenFailedText);
        return 3;
    }
    std::array<uint8_t, kSlpHeaderBytes> bytes{};
    std::array<uint8_t, 4 * kSlpPaletteEntries> paletteBytes{};
    StreamLineHeader header;
    const char* error = nullptr;
    if (files_->Read(h, bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size())) error = kSlpHeaderReadFailedText;
    else error = CheckStreamLineHeader(bytes, size, header);
    // A refused header can still carry a count above 256. The !error test below then skips the
    // read, which would otherwise overrun paletteBytes.
    const int64_t paletteSize = 4 * int64_t(header.paletteCount);
    if (!error && files_->Read(h, paletteBytes.data(), paletteSize) != paletteSize) error = kSlpPaletteReadFailedText;
    if (!error && header.bodySize > streamLine_.Pixels().size()) error = kSlpBufferTooSmallText;
    // The body goes straight into the shared buffer and overwrites the old line's pixels, hence
    // the size test before it and the unconditional Clear after it. Clear keeps the pixels just
    // read.
    if (!error && files_->Read(h, streamLine_.Pixels().data(), header.bodySize) != int64_t(header.bodySize))
        error = kSlpBodyReadFailedText;
    files_->Close(h);
    // Whatever the outcome, the old stream line is gone.
    streamLine_.Clear();
    SetStreamLineRunning(false);
    StreamLineRecord& saved = s.params.current.streamLine;
    RecordedFile& savedFile = s.params.current.streamLineFile;
    // While restoring, the record is the source of the parameters and must survive the load.
    // Otherwise it is emptied even on failure, so it never describes a line that is gone.
    if (!restoring) {
        saved = StreamLineRecord{};
        savedFile = RecordedFile{};
    }
    if (error) {
        s.ReportError(error);
        return 3;
    }
    std::array<uint32_t, kSlpPaletteEntries> palette{};
    for (size_t i = 0; i < header.paletteCount; ++i) palette[i] = ReadBE32(&paletteBytes[4 * i]);
    streamLine_.Take(header, std::span(palette).first(header.paletteCount));
    if (!restoring) {
        saved.direction = header.direction;
        // A step above 32767 turns negative here and is recovered by the uint16_t cast in
        // ApplyStreamLineParams: 40000 is kept as -25536 and comes back as 40000.
        saved.step = int16_t(header.step);
        saved.x = int16_t(header.x);
        saved.y = int16_t(header.y);
        saved.width = int16_t(header.visibleWidth);
        saved.height = int16_t(header.visibleHeight);
        saved.speed = int16_t(header.speed);
        saved.extra = int16_t(header.extra);
    }
    // Must follow Take, whose header it overwrites with the record's values. In a restore this is
    // how the saved parameters replace those of the file.
    ApplyStreamLineParams(s);
    if (!restoring) {
        savedFile.fileRef = ref.bytes;
        SetRecordName(savedFile.name, name);
    }
    return 0;
}

// The record is the master copy: setters change it and this copies it to the header. Setup then
// starts from the current time, so each successful change also rewinds the line to its first
// frame. With nothing loaded Setup refuses, and the next Take replaces the header.
void StageEffects::ApplyStreamLineParams(QENScript& s) {
    const StreamLineRecord& saved = s.params.current.streamLine;
    StreamLineHeader& h = streamLine_.Header();
    h.direction = saved.direction;
    h.step = uint16_t(saved.step);
    h.x = saved.x;
    h.y = saved.y;
    h.visibleWidth = uint16_t(saved.width);
    h.visibleHeight = uint16_t(saved.height);
    h.speed = uint16_t(saved.speed);
    h.extra = uint16_t(saved.extra);
    streamLine_.Setup(timeGetTime());
}

CommandResult StageEffects::CmdStreamLineOn(QENScript& s) {
    if (!streamLine_.Loaded()) return 0;
    // The record's flag follows running: CmdStreamLineOff clears it but leaves streamLine_.shown
    // set, which is what tells a frozen line from an absent one.
    s.params.current.streamLine.shown = 1;
    SetStreamLineRunning(true);
    streamLine_.shown = true;
    return 0;
}

CommandResult StageEffects::CmdStreamLineOff(QENScript& s) {
    // Frozen where it is, still drawn.
    if (!streamLine_.Loaded()) return 0;
    s.params.current.streamLine.shown = 0;
    SetStreamLineRunning(false);
    return 0;
}

CommandResult StageEffects::ResetStreamLine(QENScript& s) {
    // Loaded must be asked before Clear resets it. The flag is dropped even while restoring, when
    // the rest of the record is kept.
    if (streamLine_.Loaded()) s.params.current.streamLine.shown = 0;
    if (!restoring) {
        s.params.current.streamLine = StreamLineRecord{};
        s.params.current.streamLineFile.name[0] = 0;
    }
    streamLine_.Clear();
    SetStreamLineRunning(false);
    return 0;
}

// While restoring, the arguments are ignored and the record is applied as it stands. The order of
// the eight values matches CmdQueryStreamLine.
CommandResult StageEffects::CmdSetStreamLine(QENScript& s, const int32_t (&v)[8]) {
    StreamLineRecord& saved = s.params.current.streamLine;
    if (!restoring) {
        saved.direction = uint8_t(v[0]);
        saved.step = int16_t(v[1]);
        saved.x = int16_t(v[2]);
        saved.y = int16_t(v[3]);
        saved.width = int16_t(v[4]);
        saved.height = int16_t(v[5]);
        saved.speed = int16_t(v[6]);
        saved.extra = int16_t(v[7]);
    }
    ApplyStreamLineParams(s);
    return 0;
}

CommandResult StageEffects::CmdSetStreamLineDirection(QENScript& s, int direction) {
    s.params.current.streamLine.direction = uint8_t(direction);
    ApplyStreamLineParams(s);
    // The record keeps the full byte and the header the effective direction: 6 is saved as 6 but
    // moves as 2, up. The next ApplyStreamLineParams puts the saved byte back in the header.
    streamLine_.Header().direction = uint8_t(direction & 3);
    return 0;
}

CommandResult StageEffects::CmdSetStreamLineStep(QENScript& s, int32_t step) {
    s.params.current.streamLine.step = int16_t(step);
    ApplyStreamLineParams(s);
    return 0;
}

CommandResult StageEffects::CmdSetStreamLineSpeed(QENScript& s, int32_t speed) {
    s.params.current.streamLine.speed = int16_t(speed);
    ApplyStreamLineParams(s);
    return 0;
}

CommandResult StageEffects::CmdSetStreamLineExtra(QENScript& s, int32_t extra) {
    s.params.current.streamLine.extra = int16_t(extra);
    ApplyStreamLineParams(s);
    return 0;
}

// The size is recorded as given; Setup raises it to at least the window's size for the visible
// rectangle only.
CommandResult StageEffects::CmdSetStreamLineRect(QENScript& s, int32_t x, int32_t y, int32_t width, int32_t height) {
    StreamLineRecord& saved = s.params.current.streamLine;
    saved.x = int16_t(x);
    saved.y = int16_t(y);
    saved.width = int16_t(width);
    saved.height = int16_t(height);
    ApplyStreamLineParams(s);
    return 0;
}

// Answers from the record, so a script gets the values as saved, not as Setup clamps them, and
// gets them with no line loaded too. The target variables are eight 16-bit operands at offsets 4
// to 18.
CommandResult StageEffects::CmdQueryStreamLine(QENScript& s, const CommandRecord& rec) {
    const StreamLineRecord& saved = s.params.current.streamLine;
    const int32_t values[8] = {saved.direction, saved.step,  saved.x,     saved.y,
                               saved.width,     saved.height, saved.speed, saved.extra};
    for (uint32_t i = 0; i < 8; ++i) s.StoreVariable(rec.U16(4 + 2 * i), values[i]);
    return 0;
}

}  // namespace qen
