// The play clock, the play time and the program's file version.
#include "script/PlayClock.h"

#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr uint32_t kMsPerDay = 86400000;

// Days from 1970-01-01 to a proleptic Gregorian date.
int32_t DaysFromCivil(int y, int m, int d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of a year that begins on 1 March. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and
    // doe 135080; 4 x 146097 + 135080 - 719468 gives 0.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The version text of this program; scripts see it as 0xC02F and 0xC030.
constexpr std::string_view kOwnFileVersionText = "1.0.0.0";

}  // namespace

PlayClockStamp MakePlayClockStamp(const LocalDateTime& t) {
    PlayClockStamp s;
    s.msSinceMidnight = uint32_t(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds);
    s.dayNumber = DaysFromCivil(t.year, t.month, t.day);
    return s;
}

uint32_t PlayClockElapsedMs(const PlayClockStamp& start, const PlayClockStamp& now) {
    const uint32_t days = uint32_t(now.dayNumber) - uint32_t(start.dayNumber);
    // The millisecond difference may wrap below zero; adding the days mod 2^32 corrects it. From
    // 86399000 to 1000 on the next day gives 2000. The result itself wraps after about 49.7 days.
    return days * kMsPerDay + (now.msSinceMidnight - start.msSinceMidnight);
}

void PlayClock::Start() { start_ = MakePlayClockStamp(Clock::LocalNow()); }

uint32_t PlayClock::ElapsedMs() const {
    return PlayClockElapsedMs(start_, MakePlayClockStamp(Clock::LocalNow()));
}

int32_t QENScript::UpdatePlayTime() {
    const uint32_t now = timeGetTime();
    const uint32_t d = now - playBase;  // wraps with the 32-bit timer
    playSeconds = int32_t(uint32_t(playSeconds) + d / 1000);
    // Keeps the rest below a second for the next update: base 1000 and now 3700 add 2 seconds and
    // move the base to 3000.
    playBase = now - d % 1000;
    return playSeconds;
}

void QENScript::RestartPlayTime(int32_t seconds) {
    playSeconds = seconds;
    playBase = timeGetTime();
}

int32_t QENScript::TakeSlotPlayTime(bool memorySlot) {
    lastSaveTime = timeGetTime();
    // Both counters must be copied before the update changes them; they are only valid as a pair.
    keptPlaySeconds = playSeconds;
    keptPlayBase = playBase;
    const int32_t seconds = UpdatePlayTime();
    // The slot still receives the updated seconds, while the running counters go back.
    // lastSaveTime keeps its new value in either case.
    if (memorySlot) {
        playSeconds = keptPlaySeconds;
        playBase = keptPlayBase;
    }
    return seconds;
}

CommandResult QENScript::CmdResetPlayClock(const CommandRecord& rec) {
    if (rec.U8(2) == 0) playClock.Start();
    return 0;
}

uint32_t PackFileVersion(std::string_view text) {
    std::string s(text);
    if (s.empty() || s.back() != '.') s += '.';
    uint32_t result = 0;
    uint8_t part = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            // Kept in 8 bits, so a part counts modulo 256; characters other than digits and dots
            // are skipped.
            part = uint8_t(part * 10 + (c - '0'));
        } else if (c == '.') {
            result = (result << 8) + part;
            part = 0;
        }
    }
    return result;
}

uint32_t GetOwnFileVersion() { return PackFileVersion(kOwnFileVersionText); }

}  // namespace qen
