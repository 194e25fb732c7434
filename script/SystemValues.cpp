// System values: the engine's information and settings as scripts see them.
// This file holds the entry points and the information codes; the settings
// are in SystemSettingValues.cpp.
#include "graphics/BlendTables.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"
#include "script/SystemValueTables.h"

namespace qen {

namespace {

// Bits 0-4 second / 2, 5-10 minute, 11-15 hour, 16-20 day, 21-24 month,
// 25-31 year - 2001, each field cut to its width.
int32_t PackedDateTime(const LocalDateTime& t) {
    const uint32_t packed = (uint32_t(t.second / 2) & 0x1F) | ((uint32_t(t.minute) & 0x3F) << 5) |
                            ((uint32_t(t.hour) & 0x1F) << 11) | ((uint32_t(t.day) & 0x1F) << 16) |
                            ((uint32_t(t.month) & 0x0F) << 21) | ((uint32_t(t.year - 2001) & 0x7F) << 25);
    return int32_t(packed);
}

int32_t LittleEndianWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return int32_t(uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24));
}

// 0xC01D..0xC01F read the three record words behind the five arguments, as
// stored: the colour fill, then reserved bytes with the background filter and
// blur, then the faceplate frame reservations.
int32_t WordAfterArguments(const SaveSlotRecord& r, int index) {
    switch (index) {
    case 0: return LittleEndianWord(r.colourFill[0], r.colourFill[1], r.colourFill[2], r.colourFill[3]);
    case 1: return LittleEndianWord(r.reserved968[0], r.reserved968[1], r.backgroundFilter, r.backgroundBlur);
    default:
        return LittleEndianWord(r.faceplateFrames[0], r.faceplateFrames[1], r.faceplateFrames[2],
                                r.faceplateFrames[3]);
    }
}

int32_t ReadTypingValue(SystemValueHost& host, uint16_t code) {
    const TypingCounters t = host.Typing();
    switch (code) {
    case 0xC013: return t.typedCorrectly;
    case 0xC014: return t.lastJudgement == 0 || t.lastJudgement == 1 ? t.lastJudgement : 5;
    case 0xC015: return t.wrongKeys;
    case 0xC016: return t.judgedKeys;
    case 0xC020: case 0xC021: case 0xC022: case 0xC023: return t.segmentsDone[code - 0xC020];
    // One past the four counters: the completed-alternatives set, read
    // without clearing it. The codes after it have nothing behind them.
    case 0xC024: return t.completedAlternatives;
    case 0xC02D: return t.decidedAlternative;
    default: return 0;
    }
}

int32_t ReadInfoplateValue(SystemValueHost& host, uint16_t code) {
    const InfoplateStatus plate = host.Infoplate();
    if (code == 0xC034) return plate.hasPicture ? (plate.visible ? 1 : 0) : -2;
    return plate.pageCount;  // 0xC036
}

// The read count of the next message command at or after the main script's
// current offset; 256 when there is none.
int32_t NextMessageReadCount(QENScript& s) {
    const int32_t serial = s.FindMessageSerial(s.mainCursor.currentOffset);
    if (serial < 0) return 256;
    return s.systemHost->GetReadCount(s.mainReadFlagRow, serial);
}

}  // namespace

int32_t ReadInformationValue(QENScript& s, uint16_t code) {
    SystemValueHost& host = *s.systemHost;
    const SaveSlotRecord& record = s.params.current;
    switch (code) {
    case 0xC000: return 1;
    case 0xC001: return 129;
    case 0xC002: {
        const LocalDateTime t = Clock::LocalNow();
        return t.hour * 3600 + t.minute * 60 + t.second;
    }
    case 0xC003: return int32_t(s.playClock.GetPlayClockSeconds());
    case 0xC004: return int32_t(s.playClock.GetPlayClockCentiseconds());
    case 0xC005: return int32_t(s.playClock.GetPlayClockDeciseconds());
    case 0xC006: return PackedDateTime(Clock::LocalNow());
    case 0xC007: return host.ClientWidth();
    case 0xC008: return host.ClientHeight();
    case 0xC009: return host.DirectXVersion();
    case 0xC00A: return MmxAvailable ? 1 : 0;
    case 0xC00B: return 1;
    case 0xC00C: return -1;
    case 0xC00D: return s.mutes[QENScript::kMuteCd];
    case 0xC00E: return s.mutes[QENScript::kMuteMusic];
    case 0xC00F: return s.mutes[QENScript::kMuteEffects];
    case 0xC010: return s.mutes[QENScript::kMuteVoice];
    case 0xC011: return s.mutes[QENScript::kMuteSystem];
    case 0xC012: return host.PackMode() ? 1 : 0;
    case 0xC013: case 0xC014: case 0xC015: case 0xC016:
    case 0xC020: case 0xC021: case 0xC022: case 0xC023: case 0xC024: case 0xC02D:
        return ReadTypingValue(host, code);
    case 0xC017: return record.argumentCount;
    case 0xC018: case 0xC019: case 0xC01A: case 0xC01B: case 0xC01C: return record.arguments[code - 0xC018];
    case 0xC01D: case 0xC01E: case 0xC01F: return WordAfterArguments(record, code - 0xC01D);
    case 0xC02C: return host.TakeCompletedAlternatives();
    case 0xC02E: return 0;
    case 0xC02F: return int32_t((s.programVersion >> 24) * 1000 + ((s.programVersion >> 16) & 0xFF));
    case 0xC030: return int32_t(((s.programVersion >> 8) & 0xFF) * 1000 + (s.programVersion & 0xFF));
    case 0xC031: return host.OsVersionCode();
    case 0xC032: return host.OsBuildNumber();
    case 0xC033: return 1;
    case 0xC034: case 0xC036: return ReadInfoplateValue(host, code);
    case 0xC035: return s.infoplateRedrawFlag;
    case 0xC037: return s.UpdatePlayTime();
    case 0xC038: return host.TakeWheelNotches();
    case 0xC039: return host.TakeLeftClicks();
    case 0xC03A: return host.TakeRightClicks();
    case 0xC03B: return s.lastMessageReadCount;
    case 0xC03C: return NextMessageReadCount(s);
    default: return 0;  // 0xC025..0xC02B: nothing behind them
    }
}

int32_t QENScript::ReadSystemValue(uint16_t code) {
    if ((code & 0xE000) == kFirstInformationCode)
        return code <= kLastInformationCode ? ReadInformationValue(*this, code) : -1;
    if (code >= kFirstSettingCode && code <= kLastSettingCode) return ReadSettingValue(*this, code);
    return -1;
}

int32_t QENScript::WriteSystemValue(uint16_t code, int32_t value) {
    if ((code & VariableRef::kWritableSystemBits) != VariableRef::kWritableSystemBits) return 0;
    if (code < kFirstSettingCode || code > kLastSettingCode) return 0;
    return WriteSettingValue(*this, code, value);
}

// The levels go over as the record stores them: 100 less the left and the
// right level of the channel.
void QENScript::RefreshChannelVolume(uint16_t code) {
    auto refresh = [this](int channel) {
        if (media->GetSoundState(*this, channel) == 0) return;
        const auto& attenuation = params.current.soundAttenuation;
        media->ApplyChannelLevels(*this, channel, attenuation[size_t(channel - 1) * 2],
                                  attenuation[size_t(channel - 1) * 2 + 1]);
    };
    switch (code) {
    case 0xE032: refresh(1); break;
    case 0xE033: refresh(2); break;
    case 0xE034: refresh(3); refresh(4); break;
    default: break;
    }
}

}  // namespace qen
