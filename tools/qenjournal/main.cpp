// qenjournal: prints a debug journal (Shift-JIS, CR LF) as UTF-8, each traced
// command with its name and, when the scripts are given, its text.
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "script/ScriptFile.h"
#include "tests/support/ScriptCommandWalk.h"
#include "tests/support/ScriptMnemonics.h"
#include "tests/support/ScriptReadableForms.h"

namespace {

using namespace qen;

// Printed to stdout for a help request, and to stderr with exit code 2 for unusable arguments.
constexpr const char* kHelp = R"(usage:
  qenjournal JOURNAL.txt [SCRIPT.bsd...]   print the journal as UTF-8
  qenjournal --help

Each traced command ("0010 {$30:  8}") gets its opcode's name. With the
compiled scripts given, a command of a script the journal loaded gets its text
from that script (the readable form of tools/qenasm where it has one) and the
script's name. The journal file itself is only read.
)";

// A journal is continued in a new file past 1 MB; a file far larger is none.
constexpr uint64_t kJournalLimit = 64u << 20;

// Opcode and length are kept beside the text so that a traced line can be checked against them
// before the text is used.
struct Command {
    uint8_t opcode = 0, length = 0;
    std::string text;
};

struct Script {
    std::string name;  // as the journal names it: the file name without ".bsd"
    // Keyed by the command's offset, which Annotator looks up with the offset from the trace.
    std::map<uint32_t, Command> commands;
};

// Changes only ASCII letters, so the bytes of other UTF-8 characters stay as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// An opcode without a name gets its decimal number: $30 would become "op48".
std::string MnemonicOf(int opcode) {
    const std::string_view name = OpcodeMnemonic(opcode);
    return name.empty() ? "op" + std::to_string(opcode) : std::string(name);
}

std::optional<Script> LoadScript(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    ScriptFileHeader header;
    // The header is parsed only after a successful read, and either failure gives the same
    // message.
    if (!ReadFileBytes(path, bytes, kJournalLimit) || ParseScriptHeader(bytes, header) != ScriptHeaderStatus::kOk) {
        error = path + " is not a compiled script";
        return std::nullopt;
    }
    Script script;
    const size_t slash = path.find_last_of('/');
    script.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // The extension is matched in any case, so "data/START.BSD" is named "START".
    if (Lower(script.name).ends_with(".bsd")) script.name.resize(script.name.size() - 4);
    const auto walk = WalkScriptCommands(std::span(bytes).subspan(header.headerSize, header.codeSize));
    // Never offers a label name for an offset.
    const LabelNamer noLabels = [](uint32_t) { return std::optional<std::string>(); };
    for (const ScriptCommand& c : walk.commands) {
        std::vector<std::span<const uint8_t>> items;
        if (!c.inlineData.empty()) items.push_back(c.inlineData);
        const auto text = ReadableCommandText(c.record, items, noLabels, 0);
        // Byte 0 of a record is its length and byte 1 its opcode. A command without a readable
        // form falls back to its mnemonic.
        script.commands[c.offset] = {c.record[1], c.record[0], text.value_or(MnemonicOf(c.record[1]))};
    }
    return script;
}

// "%04X {$%02X:%3u}": offset, opcode and length of a traced command.
bool ParseTrace(const std::string& line, uint32_t& offset, unsigned& opcode, unsigned& length) {
    // Stays 0 unless the closing brace matches, because %n is reached only after it and does not
    // count towards the 3 results. "0010 {$30:  8}" gives offset 16, opcode 48, length 8 and used
    // = 14, the whole line.
    int used = 0;
    if (std::sscanf(line.c_str(), "%x {$%2x:%3u}%n", &offset, &opcode, &length, &used) != 3) return false;
    // sscanf accepts leading blanks and a missing space before the brace; these tests refuse both.
    return size_t(used) == line.size() && line[0] != ' ' && line.find(" {$") != std::string::npos;
}

// The name in "[... Script Load "NAME" Success]".
std::optional<std::string> LoadedScript(const std::string& line) {
    const std::string marker = "Script Load \"";
    const size_t at = line.find(marker);
    if (line.empty() || line[0] != '[' || at == std::string::npos || !line.ends_with("\" Success]"))
        return std::nullopt;
    const size_t start = at + marker.size();
    return line.substr(start, line.size() - start - std::string("\" Success]").size());
}

// Must be given the lines in journal order, since each load line changes which scripts the later
// traces are looked up in. loaded_ points into scripts_, so that vector must not change after
// construction.
class Annotator {
public:
    explicit Annotator(std::vector<Script> scripts) : scripts_(std::move(scripts)) {}

    std::string Line(const std::string& sjis) {
        // Converted before anything is parsed, so script names are compared as UTF-8 and every
        // returned line is UTF-8.
        const std::string line = Cp932ToUtf8Lossy(sjis);
        if (auto name = LoadedScript(line)) {
            Enter(*name);
            return line;
        }
        uint32_t offset = 0;
        unsigned opcode = 0, length = 0;
        if (!ParseTrace(line, offset, opcode, length)) return line;
        // The scripts loaded most recently first: a called script returns to
        // its caller without a journal line, so the caller may run again.
        for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) {
            const auto c = (*it)->commands.find(offset);
            // An offset alone could fit several scripts, so opcode and length must agree too. If
            // two scripts still match, the one loaded last wins.
            if (c != (*it)->commands.end() && c->second.opcode == opcode && c->second.length == length)
                return line + "  " + (*it)->name + ": " + c->second.text;
        }
        // Reached when no loaded script has such a command, for example when no scripts were
        // given.
        return line + "  " + MnemonicOf(int(opcode));
    }

private:
    void Enter(const std::string& name) {
        for (const Script& s : scripts_) {
            if (Lower(s.name) != Lower(name)) continue;
            // Removing the old entry first keeps each script in the list once and moves a reloaded
            // one to the end, where the search begins. A name that matches no given script leaves
            // the list as it was.
            std::erase(loaded_, &s);
            loaded_.push_back(&s);
        }
    }

    std::vector<Script> scripts_;
    std::vector<const Script*> loaded_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.empty() || args[0].starts_with("-")) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    // All scripts are loaded before the journal is read, so one bad script ends the run with no
    // output.
    std::vector<Script> scripts;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string error;
        auto script = LoadScript(args[i], error);
        if (!script) {
            std::cerr << "qenjournal: " << error << "\n";
            return 1;
        }
        scripts.push_back(std::move(*script));
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(args[0], bytes, kJournalLimit)) {
        std::cerr << "qenjournal: cannot read " << args[0] << "\n";
        return 1;
    }
    Annotator annotator(std::move(scripts));
    const std::string text(bytes.begin(), bytes.end());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a line feed is still printed; start then moves past the end and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("%s\n", annotator.Line(line).c_str());
        start = end + 1;
    }
    return 0;
}
