/*
 * Writes a debug log as text lines, spread over numbered files that share one stamped base name. A
 * single global state holds the open handle, the bytes written and the sequence number.
 * JournalOpen starts a series, and JournalWriteLine calls it again in continuing mode when a line
 * would pass the limit. While the journal is off, lines are dropped.
 */
#include "data/Journal.h"

#include <chrono>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/FileSystem.h"

namespace qen {
namespace {

constexpr int kMaxNameAttempts = 100;
const std::string_view kContinueLine = "(...Continue...)";

// The journal's whole state: the one program-wide instance.
struct JournalState {
    bool on = false;
    FileHandle handle = kNoFile;
    uint32_t written = 0;  // bytes in the current file
    uint32_t limit = kJournalLimit;
    uint32_t sequence = 0;
    std::string baseName;  // folder + "/DebugJournal" + stamp + "_"
};
JournalState g_journal;

std::string Stamp(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", t.year % 100, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// The same civil time one second later (for a stamp that is already taken).
LocalDateTime NextSecond(const LocalDateTime& t) {
    using namespace std::chrono;
    // Going through a day count lets the added second carry into every larger unit: 23:59:59 on 31
    // December becomes 00:00:00 on 1 January of the next year.
    const sys_days day{year{t.year} / month{unsigned(t.month)} / std::chrono::day{unsigned(t.day)}};
    const sys_seconds when = day + hours{t.hour} + minutes{t.minute} + seconds{t.second + 1};
    const sys_days newDay = floor<days>(when);
    const year_month_day ymd{newDay};
    const hh_mm_ss hms{when - newDay};
    LocalDateTime out = t;
    out.year = int(ymd.year());
    out.month = int(unsigned(ymd.month()));
    out.day = int(unsigned(ymd.day()));
    out.hour = int(hms.hours().count());
    out.minute = int(hms.minutes().count());
    out.second = int(hms.seconds().count());
    out.weekday = int(weekday{newDay}.c_encoding());
    return out;
}

std::string FileName(const std::string& base, uint32_t sequence) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%07u.txt", sequence);
    return base + buf;
}

// Creates a file that did not exist; kNoFile when the name is taken or the
// folder refuses it (taken tells which).
FileHandle CreateFresh(const std::string& path, bool& taken) {
    const FileHandle h = Files().Open(path, OpenMode::CreateNew);
    // Existence is asked only after a failed create. A taken name is worth another attempt with a
    // new name; a refusal for another reason is not.
    taken = h == kNoFile && Files().Exists(path);
    return h;
}

bool WriteRaw(std::string_view line) {
    const int64_t n = Files().Write(g_journal.handle, line.data(), line.size());
    if (n > 0) g_journal.written += uint32_t(n);  // what reached the file counts toward the limit
    return n == int64_t(line.size());
}

void CloseFile() {
    if (g_journal.handle != kNoFile) Files().Close(g_journal.handle);
    g_journal.handle = kNoFile;
}

}  // namespace

bool JournalIsOn() { return g_journal.on; }

void JournalOpen(const std::string& folder, bool continuing) {
    // The previous file is closed before its handle is replaced, and the byte count restarts
    // because the limit applies to each file. The base name and sequence are kept here, since a
    // continuing open builds on them.
    CloseFile();
    g_journal.on = false;
    g_journal.written = 0;
    bool taken = false;
    FileHandle h = kNoFile;
    if (!continuing) {
        LocalDateTime t = Clock::LocalNow();
        g_journal.sequence = 0;
        for (int i = 0; i < kMaxNameAttempts; ++i, t = NextSecond(t)) {
            g_journal.baseName = JoinPath(folder, "DebugJournal" + Stamp(t) + "_");
            h = CreateFresh(FileName(g_journal.baseName, 0), taken);
            // Both a created file and a refusal leave taken false, so either ends the search; the
            // handle tells them apart afterwards.
            if (!taken) break;
        }
    } else {
        for (int i = 0; i < kMaxNameAttempts; ++i) {
            // Advancing before use makes the file after 0000000.txt 0000001.txt. A number already
            // taken is skipped.
            ++g_journal.sequence;
            h = CreateFresh(FileName(g_journal.baseName, g_journal.sequence), taken);
            if (!taken) break;
        }
    }
    if (h == kNoFile) return;
    g_journal.handle = h;
    g_journal.on = true;
    WriteRaw(std::string(continuing ? kContinueLine : "Start") + "\r\n");
}

void JournalWriteLine(std::string_view text) {
    if (!g_journal.on) return;
    std::string line(text);
    line += "\r\n";
    // The text and its line end are tested together, so a line is never split
    // across two files.
    if (uint64_t(g_journal.written) + line.size() > g_journal.limit) {
        // This line is not part of the limit test, so a file can end up to 18 bytes past a limit
        // it had just reached.
        WriteRaw(std::string(kContinueLine) + "\r\n");
        // The folder is not used when continuing, so an empty one will do. This call closes the
        // full file, so the closing line above has to be written first.
        JournalOpen(std::string(), true);
        if (!g_journal.on) return;  // the next file could not be created
    }
    WriteRaw(line);
}

void JournalScriptLoad(std::string_view kind, std::string_view name, bool success) {
    if (!g_journal.on) return;
    std::string line = "[";
    line += kind;
    line += "Script Load \"";
    line += name;
    line += "\" ";
    line += success ? "Success" : "Failed!!";
    line += "]";
    JournalWriteLine(line);
}

void JournalTrace(uint32_t offset, std::span<const uint8_t> command) {
    // The format below reads command[0] and command[1], so shorter commands are not traced.
    if (!g_journal.on || command.size() < 2) return;
    char buf[40];
    // The second byte comes first, in hexadecimal, then the first byte in decimal: offset 0x1A2
    // with bytes 05 0C gives "01A2 {$0C:  5}".
    std::snprintf(buf, sizeof buf, "%04X {$%02X:%3u}", unsigned(offset), unsigned(command[1]),
                  unsigned(command[0]));
    JournalWriteLine(buf);
}

void JournalClose() {
    // The end line needs the handle, so it is written before CloseFile.
    if (g_journal.on) WriteRaw("End\r\n");
    CloseFile();
    g_journal.on = false;
    g_journal.sequence = 0;
}

void JournalSetLimit(uint32_t bytes) { g_journal.limit = bytes; }

std::string JournalCurrentPath() {
    // The path is rebuilt from the base name and sequence, which outlive the handle, so an open
    // file is required first.
    if (g_journal.handle == kNoFile) return {};
    return FileName(g_journal.baseName, g_journal.sequence);
}

}  // namespace qen
