// The save and load commands: loading a slot with the replay of its stage and
// sounds, saving, the common data, the slot dates, info words and play times.
#include <algorithm>

#include "data/Endian.h"
#include "platform/FileSystem.h"
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"
#include "script/SaveJournal.h"
#include "script/SavedStateMessages.h"
#include "script/ValueTable.h"

namespace qen {

using namespace save_format;

namespace {

// Run after a load that names no follow-up script, provided the script exists.
constexpr char kLoadSysDefName[] = "LoadSysDef";
// The wait state while the stage is being rebuilt, and the one left behind when the script cannot
// resume.
constexpr int32_t kWaitEnded = 3;

// Byte 3 of a mosaic region record: the layer's mosaic flag.
constexpr size_t kMosaicFlagAt = 3;
// Byte 1: bit 7 picks the background's mosaic mode, bit 0 the buffer the shape picture is loaded
// into.
constexpr size_t kMosaicShapeAt = 1;

// The bytes are read with the highest first, so {0, 0, 0, 1} gives 1.
uint32_t RefWord(const FileRefBytes& ref) { return ReadBE32(ref.data()); }

// Tests by opening: a file that opens is closed again at once, so the later start finds the script
// files free.
bool ScriptExists(QENScript& s, std::string_view name) {
    FileRefBytes ref{0, 0, 0, 1};
    const bool found = s.scriptFiles->Open(ref, std::string(name) + ".bsd");
    if (found) s.scriptFiles->Close();
    return found;
}

// A layer's picture again, or its recorded state cleared when it has none.
int ReplayLayer(QENScript& s, int target, int layerCode, RecordedFile& picture) {
    // The clear command numbers the layers differently: layer code 1 is its 1, code 5 its 3 and
    // code 6 its 4.
    if (!picture.IsRecorded()) {
        s.CmdClearLayers(layerCode == 1 ? 1 : layerCode == 5 ? 3 : 4);
        return 0;
    }
    FileRefBytes ref = picture.fileRef;
    int32_t width = 0, height = 0;
    uint8_t maskFlag = 0;
    if (!s.LoadPicture(ref, GetRecordName(picture.name), target, 0, 0, width, height, maskFlag, 0, nullptr))
        return -3;
    s.SetLayerRects(layerCode, width, height);
    return 0;
}

// The effects unit's restoring flag for the length of a scope.
class RestoringStage {
public:
    // The destructor sets the flag to false, not to its earlier value, so these scopes must not be
    // nested.
    explicit RestoringStage(EffectServices& effects) : effects_(effects) { effects_.SetRestoring(true); }
    ~RestoringStage() { effects_.SetRestoring(false); }
    RestoringStage(const RestoringStage&) = delete;
    RestoringStage& operator=(const RestoringStage&) = delete;

private:
    EffectServices& effects_;
};

}  // namespace

// Rebuilds sound and stage from the slot record already in params.current. Returns 0, or -1 for a
// bad resume offset, -2 for a sound, -3 for a picture and -4 when the script cannot step on. Sound
// and picture failures do not stop the replay; a later failure replaces an earlier one.
int SaveData::ReplayLoadedState() {
    QENScript& s = script_;
    SaveSlotRecord& r = s.params.current;
    ScriptCursor& main = s.mainCursor;
    s.currentCursor = &main;
    s.runThroughFlag = 0;
    s.params.nestingCount = 0;
    // The resume offset names a whole command record inside the code.
    if (r.resumeOffset < 0 || uint64_t(r.resumeOffset) + 4 > main.codeSize) {
        // With 100 bytes of code the last accepted offset is 96. The separate test for negatives
        // is needed because -4, cast to unsigned and increased by 4, would wrap to 0 and pass.
        s.waitState = kWaitEnded;
        return -1;
    }
    // Both offsets stand on the save command itself until the step at the end moves past it.
    main.currentOffset = main.commandOffset = uint32_t(r.resumeOffset);
    s.message->ClearWindowShownFlags(false);
    // The offset is stored with 10000 added, so an offset of 0 is written as 10000.
    s.WriteSystemValue(0xE004, uint16_t(r.antiJagOffset + 10000));

    int result = 0;
    if (r.cdTrack != 0) s.media->CmdCdAudio(s, r.cdTrack, r.cdLoopMode);
    struct Remembered { int channel; RecordedFile* file; uint8_t mode; };
    // The music has a play mode field of its own; channels 1, 3 and 4 use soundPlayMode 0, 1 and
    // 2.
    const Remembered sounds[] = {{2, &r.musicSound, r.musicPlayMode},
                                 {1, &r.voiceSound, r.soundPlayMode[0]},
                                 {3, &r.channel3Sound, r.soundPlayMode[1]},
                                 {4, &r.channel4Sound, r.soundPlayMode[2]}};
    for (const Remembered& m : sounds) {
        // A sound recorded with mode 1 is not started again, even though its file is known.
        if (!m.file->IsRecorded() || m.mode == 1) continue;
        const CommandResult played = s.media->RestoreSound(s, m.channel, m.file->fileRef, GetRecordName(m.file->name), m.mode);
        if (played != 0 && played != 1) result = -2;
        s.waitState = played;
    }
    s.message->HideWaitIcons();
    s.message->ClearWindowShownFlags(true);
    // A layout tied to the stage is gone here, so the stage updates below
    // have no layout to show.
    s.layout->ClearPendingLayout();
    s.media->ReleaseAllAnimations(s);
    // The stage state below comes from the slot: replaying it records
    // nothing again.
    RestoringStage restoring(*s.effects);

    // These two kinds replay no pictures: the layers are cleared and the stage filled with black
    // (kind 1, level 0) or white (kind 2, level 255).
    if (r.loadKind == 1 || r.loadKind == 2) {
        const int level = r.loadKind == 1 ? 0 : 255;
        s.CmdClearLayers(0);
        s.effects->FillBackground(s, level, level, level);
        s.message->ClearWindowShownFlags(false);
        s.effects->UpdateStage(0, 0, 0, 0, 0);
        s.waitState = 0;
    } else {
        s.waitState = kWaitEnded;
        // r is the live record, which the layer calls below may change, so the slot's overlay
        // order is kept here and put back after them.
        const uint8_t order = r.overlayOrder;
        int failed = ReplayLayer(s, 0, 1, r.backgroundPicture);
        // ReplayLayer gives 0 or -3, so the minimum remembers a failure while the remaining layers
        // are still tried.
        failed = std::min(failed, ReplayLayer(s, 5, 5, r.overlay1Picture));
        failed = std::min(failed, ReplayLayer(s, 6, 6, r.overlay2Picture));
        r.overlayOrder = order;
        if (failed) result = failed;
        if (r.streamLineFile.IsRecorded())
            s.effects->CmdLoadStreamLine(s, RefWord(r.streamLineFile.fileRef), GetRecordName(r.streamLineFile.name));
        if (r.alphaFadePattern.IsRecorded())
            s.effects->CmdLoadAlphaFadePattern(s, RefWord(r.alphaFadePattern.fileRef),
                                               GetRecordName(r.alphaFadePattern.name));
        const std::pair<int, PictureBufferRecord*> buffers[] = {{5, &r.overlay1Buffer}, {6, &r.overlay2Buffer}};
        for (const auto& [code, b] : buffers) {
            if (b->segmentCount <= 0 || !b->file.IsRecorded()) continue;
            // b points into the live record too; the copy keeps the position and the shown segment
            // whatever loading the buffer writes there.
            const PictureBufferRecord kept = *b;
            s.LoadPictureBuffer(code, kept.file.fileRef, kept.segmentCount, GetRecordName(kept.file.name));
            s.ShowPictureBufferSegment(code, true, kept.y, kept.x, kept.segmentShown);
        }
        // Byte 0 says whether a fill is recorded; the next three are its colour levels.
        if (r.colourFill[0]) s.effects->FillBackground(s, r.colourFill[1], r.colourFill[2], r.colourFill[3]);
        // Filters are recorded as their number plus one, so 0 means none: a stored 3 calls filter
        // 2. The blurs below follow the same rule.
        const std::pair<int, uint8_t> filters[] = {{1, r.backgroundFilter}, {5, r.overlay1Filter}, {6, r.overlay2Filter}};
        for (const auto& [layer, kind] : filters)
            if (kind) s.effects->CmdColourFilter(s, kind - 1, layer, nullptr);
        const std::pair<int, uint8_t> blurs[] = {{1, r.backgroundBlur}, {5, r.overlay1Blur}, {6, r.overlay2Blur}};
        for (const auto& [layer, kind] : blurs)
            if (kind) s.effects->CmdBlurLayers(s, kind - 1, layer);
        struct Mosaic { MosaicRegionRecord* region; RecordedFile* shape; int mode; };
        // A background byte 1 of 0x81 gives mode 12 and loads the shape into target 11; 0x01 gives
        // mode 1 with the same target.
        const Mosaic mosaics[] = {
            {&r.backgroundMosaic, &r.backgroundMosaicShape, (r.backgroundMosaic[kMosaicShapeAt] & 0x80) ? 12 : 1},
            {&r.overlay1Mosaic, &r.overlay1MosaicShape, 5},
            {&r.overlay2Mosaic, &r.overlay2MosaicShape, 6}};
        for (const Mosaic& m : mosaics) {
            if (!(*m.region)[kMosaicFlagAt]) continue;
            if (m.shape->IsRecorded()) {
                FileRefBytes ref = m.shape->fileRef;
                int32_t w = 0, h = 0;
                uint8_t mask = 0;
                const int target = ((*m.region)[kMosaicShapeAt] & 1) ? 11 : 10;
                if (!s.LoadPicture(ref, GetRecordName(m.shape->name), target, 0, 0, w, h, mask, 0, nullptr)) {
                    // A missing shape drops only this region; the other layers' mosaics are still
                    // applied.
                    result = -3;
                    continue;
                }
            }
            // The command takes one block: the region record, then the shape's file reference in
            // bytes 12 to 15 and its name from 16. The record goes in first so that it cannot
            // overwrite those two.
            std::array<uint8_t, QENScript::kMosaicRegionSize> region{};
            std::copy(m.region->begin(), m.region->end(), region.begin());
            std::copy(m.shape->fileRef.begin(), m.shape->fileRef.end(), region.begin() + 12);
            std::copy(m.shape->name.begin(), m.shape->name.end(), region.begin() + 16);
            s.effects->SetOpeGraphPending();
            s.effects->CmdMosaicRegion(s, region.data(), m.mode);
        }
        s.effects->ClearOpeGraphPending();
        // Comes last, when pictures, fills, filters, blurs and mosaics are all in place.
        s.effects->UpdateStage(8, 0, 0, 0, 0);
        s.waitState = 1;
    }

    // Past the save command that made the slot.
    if (s.StepDefinition(nullptr, nullptr) == QENScript::DefinitionStep::kBad) {
        s.waitState = kWaitEnded;
        return -4;
    }
    return result;
}

// Reads the slot, restarts its main script, puts the slot's locals and call stack over the fresh
// ones and then replays the stage. The order matters: the replay needs the started script's code
// size to check the resume offset. A result of 3 ends the game.
CommandResult SaveData::LoadSlot(QENScript& s, const LoadSlotOperands& op) {
    if (!ReadSlot(op.slot)) {
        // A slot that cannot be read returns 0, so the running script goes on after the message.
        ShowScriptError(s, kLoadFailedText);
        return 0;
    }
    // An own copy, so the name survives even if the start below releases the text it came from.
    const std::string followUp(op.followUpName);
    // Starting the script writes into params.current, so the slot's record and value table are
    // copied out beforehand.
    const SaveSlotRecord loaded = s.params.current;
    std::array<uint8_t, kValueTableSize> saved;
    std::copy_n(s.params.valueTable.get(), kValueTableSize, saved.begin());
    if (!s.StartScript(loaded.mainScript.fileRef, GetRecordName(loaded.mainScript.name), loaded.arguments.data(),
                       loaded.argumentCount, false))
        return 3;
    // The start read the script afresh; so are its local names.
    ForgetLocalNames();
    // The start made a fresh main script; its place and locals are the slot's.
    s.params.current.locals = loaded.locals;
    s.params.current.callStack = loaded.callStack;
    // The depth comes from a file: -5 becomes 0, and one above the capacity becomes the capacity.
    s.params.current.callStack.depth = std::clamp(loaded.callStack.depth, 0, CallStack::kCapacity);
    // Takes the saved copy, not the live table, and runs after the local names were forgotten so
    // that it works with those of the new script.
    RemapAfterLoad(saved);
    s.message->ClearWindowShownFlags(true);
    s.layout->ClearPendingLayout();
    s.effects->CmdRepaintScreen(s);
    // The play clock goes on from the slot's time instead of the time of the session before the
    // load.
    s.RestartPlayTime(loaded.playTime);

    const int replay = ReplayLoadedState();
    // One message at most: when both a sound and a picture failed, the picture's is shown.
    switch (replay) {
    case -4: ShowScriptError(s, kReplayScriptText); break;
    case -3: ShowScriptError(s, kReplayPictureText); break;
    case -2: ShowScriptError(s, kReplaySoundText); break;
    case -1: ShowScriptError(s, kReplayDataText); break;
    default: break;
    }
    // Needed for the paths that skip the mosaic part of the replay, such as a bad resume offset or
    // a filled stage.
    s.effects->ClearOpeGraphPending();
    s.message->CmdLogClear(s);
    // A main script that cannot resume ends the game instead of running from
    // a place that is not a command.
    if (replay == -1 || replay == -4) return 3;

    // The script named by the command comes first, then LoadSysDef; with neither, the wait state
    // left by the replay is the result.
    if (!followUp.empty()) return s.StartScript(op.followUpRef, followUp, nullptr, 0, true) ? 0 : 3;
    if (ScriptExists(s, kLoadSysDefName))
        return s.StartScript(FileRefBytes{0, 0, 0, 1}, kLoadSysDefName, nullptr, 0, true) ? 0 : 3;
    return s.waitState;
}

// A failed save shows its message but still returns 0, so the game goes on.
CommandResult SaveData::CmdSaveSlot(QENScript& s, int32_t slot) {
    s.params.current.saveClearedWord = 0;
    if (!WriteSlot(slot, false)) ShowScriptError(s, kSaveFailedText);
    return 0;
}

CommandResult SaveData::CmdCommonData(QENScript& s, const CommonDataOperands& op) {
    // An index outside 0 to 63 is ignored quietly: nothing is stored or written.
    if (op.index < 0 || op.index >= kCommonDataCount) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadSaveFile(bytes, kHeaderSize) || bytes.size() < kHeaderSize) {
        ShowScriptError(s, kSaveFileBrokenText);
        return 3;
    }
    SaveFileHeader h;
    std::copy_n(bytes.begin(), kHeaderSize, h.bytes.begin());
    // A read needs only a whole header; the magic and game id are compared before a write, so that
    // another game's file is not changed.
    if (!op.write) return s.StoreVariable(op.dest, h.Common(op.index));
    if (!h.HasMagic() || h.GameId() != GameId()) {
        ShowScriptError(s, kSaveFileBrokenText);
        return 3;
    }
    h.SetCommon(op.index, op.value);
    // The patch replaces just the 464 header bytes at offset 0 and leaves the slots alone. It
    // views h.bytes, so h must live until the write returns.
    const FilePatch patch[] = {{0, h.bytes}};
    if (!journal_.Write(s.params.savePath, patch)) {
        ShowScriptError(s, kSaveFailedText);
        return 3;
    }
    return 0;
}

CommandResult SaveData::CmdSlotDate(QENScript& s, const SlotDateOperands& op) {
    if (op.slot < 0 || op.slot >= int(slots_.size())) {
        ShowScriptError(s, kNoSuchSlotText);
        return 3;
    }
    // Tables out of date are read again quietly; a query opens no dialog.
    if (!slots_[size_t(op.slot)].used) ReadSlotTables();
    // Taken only after the possible reread, which may rebuild slots_ and leave an earlier
    // reference dangling.
    const SlotTableEntry& e = slots_[size_t(op.slot)];
    // The order is fixed: dests[0] receives the year and dests[5] the second.
    const int32_t values[6] = {e.year, e.month, e.day, e.hour, e.minute, e.second};
    for (size_t i = 0; i < 6; ++i) s.StoreVariable(op.dests[i], values[i]);
    return 0;
}

CommandResult SaveData::CmdReadSlotInfo(QENScript& s, const SlotInfoOperands& op) {
    if (op.slot < 0 || op.slot >= int(slots_.size())) {
        ShowScriptError(s, kNoSuchSlotText);
        return 3;
    }
    // Answers from the slot tables in memory without reading them again; a count of 0 stores
    // nothing.
    for (int i = 0; i < op.count; ++i) s.StoreVariable(op.dests[size_t(i)], slots_[size_t(op.slot)].info[size_t(i)]);
    return 0;
}

CommandResult SaveData::CmdPlayTime(QENScript& s, const PlayTimeOperands& op) {
    int32_t value = 0;
    // Slot -1 asks for the running game's time, brought up to date first; other slots give the
    // time in their table entry.
    if (op.slot == -1) value = s.UpdatePlayTime();
    else if (op.slot >= 0 && op.slot < int(slots_.size())) value = slots_[size_t(op.slot)].playTime;
    else {
        ShowScriptError(s, kNoSuchSlotText);
        return 3;
    }
    return s.StoreVariable(op.dest, value);
}

// Kind 0 restarts the clock at zero, kind 1 keeps its state and kind 2 brings the kept state back.
// The seconds and their base belong together and must be copied as a pair.
CommandResult SaveData::CmdPlayTimeCounter(QENScript& s, int kind) {
    switch (kind) {
    case 0: s.RestartPlayTime(0); return 0;
    case 1:
        s.lastSaveTime = timeGetTime();
        s.keptPlaySeconds = s.playSeconds;
        s.keptPlayBase = s.playBase;
        return 0;
    case 2:
        s.playSeconds = s.keptPlaySeconds;
        s.playBase = s.keptPlayBase;
        return 0;
    default: ShowScriptError(s, kBadOperationText); return 3;
    }
}

}  // namespace qen
