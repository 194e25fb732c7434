// qenasm: assembles the script text form into a compiled script (".bsd") and
// disassembles compiled scripts back into text.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "data/LzssCode.h"
#include "platform/FileSystem.h"
#include "tests/support/LzssEncoder.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptDisassembler.h"
#include "tests/support/ScriptReadableForms.h"

namespace {

// Raw string, so the backslashes and quotes below print as they stand. The %READABLE% line is a
// marker that Help() looks up and replaces; keep its spelling in step with the search there.
constexpr const char* kHelp = R"(usage:
  qenasm [--version N] [--lzss] IN.txt OUT.bsd     assemble a script
  qenasm --disassemble [--lzss] FILE.bsd [OUT.txt]  print a compiled script as text
  qenasm --help

--lzss writes (or reads) the script as an LZSS stream, the form a compressed
archive entry holds before the packer masks it.

--version N sets the header version byte (2: the 48-byte header with the
message chain and the read-flag row; other values: the 20-byte header) and
overrides the text's .version.

Text form, one command per line:
  [label:] OPCODE operand... [| inline-item...]   [; comment]
OPCODE: a name (let, copy, calc, msg, jump, call, jeq, ...), opN or N.
Readable forms (variables gN lN sys:0xC010, numbers, @label, "text"):
%READABLE%
Typed operands (big-endian) for everything else; the length byte is computed
and short records are padded to 4 bytes. Items after a lone | follow the record.
  b:N w:N t:N l:N   1, 2, 3, 4 bytes        wle:N  2 bytes, low byte first
  v:REF lv:REF      variable reference in 2 bytes / as a long operand (0, 0, REF)
  ref:T ref:H/T     file reference: cached index H (bytes 0-2), type T
  @name             32-bit code offset of a label (w:@name, t:@name: 16, 24 bit)
  l:rel@name        distance from the end of the record to the label
  next              24-bit offset of the next msgtracked command (0xFFFFFF last)
  X:len X:len(i)    byte length of inline item i (X = b w t l wle); X:len|M
                    ORs flag bits M in (w:len|0x8000: an appended message)
  "text"            UTF-8 text stored as CP932 with a terminating zero
  u:"text"          the same without the terminator
  hex:0A0B..        raw bytes
Escapes in texts: \\ \" \n \r \t \0 \xHH (a raw byte).
Directives: .version N  .flags N  .locals N  .name "text"  .nametable hex:..
  .row N  .chain @name|N  .header OFFSET hex:..  .trailer hex:..
  data hex:..       raw code bytes
Example:
  .version 2
  start:  let g1 10
          msgtracked 1 "こんにちは"
          jlt g1 5 @start
          end
)";

// Larger than any script or script text: a file past it is not one.
constexpr uint64_t kInputLimit = 0x7FFFFFFF;

// An empty optional stands for a failed read only, so callers can tell it from a file that holds
// no bytes.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!qen::ReadFileBytes(path, bytes, kInputLimit)) return std::nullopt;
    return bytes;
}

// The engine's script buffer: no compressed script unpacks to more.
constexpr size_t kScriptBufferSize = 267264;

// Returns the process exit code. A null outPath sends the text to standard output; a file is
// written only after the whole script has been turned into text, so a bad script leaves an
// existing output file alone.
int Disassemble(const std::string& in, const std::string* outPath, bool lzss) {
    auto bytes = ReadFile(in);
    if (!bytes) {
        std::cerr << "qenasm: cannot read " << in << "\n";
        return 1;
    }
    if (lzss) {
        // The decoder gets a buffer of the largest permitted size because the unpacked length is
        // known only afterwards.
        std::vector<uint8_t> unpacked(kScriptBufferSize);
        const qen::LzssResult r = qen::LzssDecode(*bytes, unpacked);
        if (r.status == qen::LzssStatus::TooLong || r.status == qen::LzssStatus::Failed) {
            std::cerr << in << ": the LZSS stream does not unpack into a script buffer\n";
            return 1;
        }
        // Cuts off the unused zero bytes behind the decoded data, which the disassembler would
        // otherwise take for part of the script.
        unpacked.resize(r.length);
        bytes = std::move(unpacked);
    }
    std::string text, error;
    if (!qen::DisassembleScript(*bytes, text, error)) {
        std::cerr << in << ": " << error << "\n";
        return 1;
    }
    if (!outPath) {
        std::cout << text;
        return 0;
    }
    if (!qen::WriteFileAtomic(*outPath, text.data(), text.size())) {
        std::cerr << "qenasm: cannot write " << *outPath << "\n";
        return 1;
    }
    return 0;
}

// Assembles in memory and writes last, so an error in the text leaves an existing output file as
// it was. An empty version leaves the choice to the text's own .version.
int Assemble(const std::string& in, const std::string& outPath, std::optional<uint8_t> version, bool lzss) {
    auto source = ReadFile(in);
    if (!source) {
        std::cerr << "qenasm: cannot read " << in << "\n";
        return 1;
    }
    std::vector<uint8_t> out;
    qen::ScriptAssemblyError error;
    qen::ScriptAssemblyOptions options;
    options.version = version;
    if (!qen::AssembleScriptText(std::string(source->begin(), source->end()), options, out, error)) {
        std::cerr << in << ":" << (error.line > 0 ? std::to_string(error.line) + ":" : "") << " " << error.message
                  << "\n";
        return 1;
    }
    // Compression covers the complete assembled script, header included, which is what Disassemble
    // expects to unpack with the same flag.
    if (lzss) out = qen::LzssCompress(out);
    if (!qen::WriteFileAtomic(outPath, out.data(), out.size())) {
        std::cerr << "qenasm: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

std::string Help() {
    std::string help = kHelp, forms;
    for (const std::string& usage : qen::ReadableFormUsages()) forms += "  " + usage + "\n";
    // The marker's own line already ends in a newline, so the last one added here is dropped to
    // avoid a blank line. This needs at least one usage in the list.
    forms.pop_back();
    // 10 is the length of "%READABLE%"; change both together.
    help.replace(help.find("%READABLE%"), 10, forms);
    return help;
}

// Wrong arguments exit with 2 and print to standard error, apart from the 1 of a failed read,
// conversion or write.
int Usage() {
    std::cerr << Help();
    return 2;
}

// Removes a flag from the arguments; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == flag) {
            // Erasing invalidates the iterator, so the loop must end here. Only the first
            // occurrence goes: a second --lzss stays behind and counts as an ordinary argument.
            args.erase(it);
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Help();
        return 0;
    }
    // Taken out before any position or count is checked, so the flag may stand anywhere: "-d
    // --lzss x.bsd" becomes "-d x.bsd", two arguments.
    const bool lzss = TakeFlag(args, "--lzss");
    if (!args.empty() && (args[0] == "--disassemble" || args[0] == "-d")) {
        if (args.size() == 2) return Disassemble(args[1], nullptr, lzss);
        if (args.size() == 3) return Disassemble(args[1], &args[2], lzss);
        return Usage();
    }
    std::optional<uint8_t> version;
    if (args.size() >= 2 && args[0] == "--version") {
        try {
            int v = std::stoi(args[1]);
            // The range is checked before narrowing to a byte, where 258 would silently turn into
            // 2.
            if (v < 0 || v > 255) return Usage();
            version = uint8_t(v);
        } catch (const std::exception&) {
            // std::stoi throws for text that is no number and for one too large for an int; both
            // end in the usage text.
            return Usage();
        }
        // Drops the option and its value, so that just the input and output paths should remain
        // for the count below.
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return Usage();
    return Assemble(args[0], args[1], version, lzss);
}
