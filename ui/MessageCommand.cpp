// The message-text commands: codes 10 to 12 put a message into the message
// window (text, arguments, speaker line, back log, read count, read skip)
// and hand its lines to the stepper; code 13 clears the window.
#include <algorithm>
#include <array>

#include "data/BoundedFormat.h"
#include "platform/MemoWordWrap.h"
#include "script/QenScriptUnit.h"
#include "script/WaitCodes.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

// Formatted messages are cut here; a page holds far less.
constexpr size_t kMessageTextCapacity = 4096;
constexpr int32_t kNoReadCount = 256;

struct MessageOperands {
    uint32_t firstSlot = 4;
    int32_t slotCount = 0;
    bool speaker = false;
    bool showAtOnce = false;
};

// The read count of a message before this reading, counted up by one; 256
// when the script has no read counters for it.
int32_t IncrementReadCount(QENScript& s, int32_t serial) {
    const int32_t count = s.systemHost->GetReadCount(s.mainReadFlagRow, serial);
    // The stored count stops at 255 and is written back only where one exists: 0 becomes 1, 255
    // stays 255, and 256 writes nothing. The caller gets the value from before the increment.
    if (count >= 0 && count < kNoReadCount) s.systemHost->SetReadCount(s.mainReadFlagRow, serial, std::min(count + 1, 255));
    return count;
}

}  // namespace

CommandResult TForm1::CmdMessage(QENScript& s, const CommandRecord& rec, int code) {
    const bool wasShown = messageWindowShown != 0;
    s.lastMessageSerial = -1;
    s.lastMessageReadCount = kNoReadCount;
    int32_t readCount = -1;
    MessageOperands op;
    const int32_t length = rec.Length();
    if (code == 12) {
        op.firstSlot = 16;
        op.slotCount = std::max(0, (length - 16) / 4);
        // For a message from a nested script the serial stays at -1 and the count at 256, so
        // nothing is counted for it.
        if (s.params.nestingCount == 0) {
            s.lastMessageSerial = rec.S32(4);
            readCount = IncrementReadCount(s, s.lastMessageSerial);
            s.lastMessageReadCount = readCount;
            // 256 becomes -1 here, because as a plain number it would look like a message read
            // very often in the threshold test below.
            if (readCount > 255) readCount = -1;
        }
        op.speaker = rec.Bit(8, 0) || s.settings.alwaysSpeakerLine;
        op.showAtOnce = rec.Bit(8, 7);
    } else {
        op.slotCount = std::max(0, (length - 4) / 4);
        op.speaker = code == 10 || s.settings.alwaysSpeakerLine;
        // The last slot can be a flag instead of an argument: bit 7 of its second byte means show
        // at once. A 12-byte record has (12 - 4) / 4 = 2 slots, at 4 and 8; with bit 7 of byte 9
        // set, one argument is left.
        if (op.slotCount > 0 && rec.Bit(op.firstSlot + 4 * uint32_t(op.slotCount - 1) + 1, 7)) {
            --op.slotCount;
            op.showAtOnce = true;
        }
    }

    // Bit 15 appends and bit 14 takes the text from a string buffer. With bit 14 set, bit 13 and
    // the low 13 bits select the buffer; otherwise the low 14 bits go to TakeInlineText.
    const uint16_t descriptor = rec.U16(2);
    std::string_view source;
    if (descriptor & 0x4000) {
        const int n = s.GetStringBufferNumber(descriptor & 0x1FFF, (descriptor & 0x2000) != 0);
        // The invalid-buffer box was shown: the game ends here.
        if (n < 0) return 3;
        source = s.StringBufferText(n);
    } else if (!s.TakeInlineText(descriptor & 0x3FFF, source)) {
        return 3;
    }
    // Without arguments the text stays as it is, so a percent sign in it is not read as a format.
    std::string text(source);
    const int32_t argCount = std::min<int32_t>(op.slotCount, int32_t(kMaxTextArguments));
    if (argCount > 0) {
        std::array<int32_t, kMaxTextArguments> args{};
        for (int32_t i = 0; i < argCount; ++i) {
            const uint32_t at = op.firstSlot + 4 * uint32_t(i);
            args[size_t(i)] = s.ShortOperand(rec, at + 2, rec.Bit(at + 1, 0));
        }
        // A mismatched format keeps what came before the mismatch.
        BoundedPrintf(source, std::span<const int32_t>(args.data(), size_t(argCount)), kMessageTextCapacity, text);
    }

    const bool append = (descriptor & 0x8000) != 0;
    if (append) {
        op.speaker = false;
    } else {
        ClearMessageText();
        op.speaker = op.speaker && namePlate.on;
    }
    messageWindowShown = 1;
    // Split before the speaker is handled, because RecordSpeakerAndLog takes the speaker line out
    // of this list and the stepper must get only what remains.
    s.messageLines = SplitTextLines(text);
    if (!RecordSpeakerAndLog(s, text, append, op.speaker)) return 3;
    s.savedState->ApplyPendingBackLogSwitch(s);
    if (!append) messageMemo.lines.clear();
    if (!wasShown) {
        RedrawRect(0, messageWindow.area);
        if (infoplate.visible) RedrawRect(0, infoplate.destination);
    }
    SystemSettings& set = s.settings;
    // The old skip settings are saved only while no read skip is in force; saving again on the
    // next message would overwrite them with the forced ones. With a threshold of 0, a count of 0
    // changes nothing and a count of 1 starts the skip.
    if (readCount > s.readSkipThreshold && !set.readSkipForced) {
        set.savedSkipMode = set.skipMode;
        set.savedSkipPageAtOnce = set.skipPageAtOnce;
        set.skipMode = 1;
        set.skipPageAtOnce = set.readSkipPageAtOnce;
        set.readSkipForced = 1;
    }
    OMesStepAction.Start(s.messageLines, append, op.speaker, true);
    if (op.showAtOnce) {
        OMesStepAction.Step();
        OMesStepAction.FinishPage(true);
    }
    return kWaitTyping;
}

// An append only extends the last log entry. Otherwise the first line, if a speaker is wanted,
// goes to the name plate and the rest to the log. False comes back only when SetNamePlate fails,
// and CmdMessage then returns 3.
bool TForm1::RecordSpeakerAndLog(QENScript& s, std::string_view text, bool append, bool speaker) {
    SavedStateServices& log = *s.savedState;
    const bool logging = log.BackLogRecording(s);
    const SystemSettings& set = s.settings;
    auto faceplateRule = [&](std::string_view speakerLine) {
        if (speakerLine.empty() && set.emptyNameHidesFaceplate) SetFaceplateVisible(false, set.faceplateHideRedraws != 0);
    };
    std::vector<std::string>& lines = s.messageLines;
    if (append) {
        if (logging) log.AppendToLastLogEntry(s, text);
        return true;
    }
    if (speaker && !lines.empty()) {
        const std::string speakerLine = lines.front();
        lines.erase(lines.begin());
        std::string name;
        if (!SetNamePlate(speakerLine, true, &name)) return false;
        faceplateRule(speakerLine);
        if (logging) {
            log.AppendLogEntry(s, name);
            std::string rest = "\n";
            for (const std::string& l : lines) rest += l + "\r\n";
            log.AppendToLastLogEntry(s, rest);
        }
        return true;
    }
    // A speaker message without lines still empties the name plate and opens an empty log entry,
    // which a later append can extend.
    if (speaker) {
        if (!SetNamePlate({}, true, nullptr)) return false;
        faceplateRule({});
        if (logging) log.AppendLogEntry(s, {});
        return true;
    }
    if (set.emptyNameHidesFaceplate) SetFaceplateVisible(false, set.faceplateHideRedraws != 0);
    if (logging) {
        std::string entry;
        for (const std::string& l : lines) entry += l + "\r\n";
        log.AppendLogEntry(s, entry);
    }
    return true;
}

CommandResult TForm1::CmdClearMessage(QENScript& s) {
    ClearMessageText();
    s.messageLines.clear();
    return 1;
}

}  // namespace qen
