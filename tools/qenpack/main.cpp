// qenpack: packs a game's loose data folder into "QENDatas.pck", lists an
// archive and extracts one entry from it. Listing and extraction read the
// archive through the engine's own file layer, so what they show is what the
// engine will find.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/QenFileReadUnit.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "tests/support/PackWriter.h"
#include "tools/qenpack/GameCheck.h"

namespace {

using namespace qen;

// Picks a command by the first argument and hands it the format settings and the remaining
// arguments; what the command returns is the exit status. Listing, extraction and checking of an
// archive all mount it through pack::MountArchive, while packing builds the archive in memory and
// writes it at the end. Failures pass through Fail, which prints to stderr and gives 1. A missing
// or unknown command prints the help and gives 2.
constexpr const char* kHelp = R"(usage:
  qenpack pack [--seed N] FOLDER OUT.pck   pack FOLDER/Top (and the archive fonts of FOLDER/Ex_data)
  qenpack list ARCHIVE                     one line per entry: table, name, stored size,
                                           compressed flag, unpacked size
  qenpack extract ARCHIVE TYPE NAME OUT    write the entry's bytes (decoded when compressed)
  qenpack check FOLDER|ARCHIVE             decode every entry and report each fault: a truncated or
                                           undecodable file, a script command naming a missing
                                           picture or script, a background of another size than
                                           the stage; exit status 1 when there is any
  qenpack --help

TYPE is the table number (0 to 8). Names are given and shown in UTF-8.
The format constants come from QEN_PACK_ENTRY_MASK, QEN_PACK_HEADER_CHECK and
QEN_PICTURE_KEY_CONSTANT when set (see README.md), else their defaults.
)";

int Fail(const std::string& message) {
    std::cerr << "qenpack: " << message << "\n";
    return 1;
}

std::optional<uint32_t> ParseNumber(const std::string& text) {
    char* end = nullptr;
    // strtoull reports overflow only through errno and does not clear it, so an old value would
    // look like a failure.
    errno = 0;
    // Base 0 lets the prefix choose the base: "16" and "0x10" are both 16, while "010" is 8.
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // Empty text needs its own test, because the end pointer then already stands on the
    // terminator. "-1" wraps to a huge 64-bit value and is refused by the 32-bit limit.
    if (text.empty() || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull) return std::nullopt;
    return uint32_t(v);
}

int Pack(const FormatSettings& settings, std::vector<std::string> args) {
    PackWriter writer(settings);
    // The seed is accepted only in front of the two paths. Its two arguments are then erased from
    // this function's own copy, so the count test below serves both forms.
    if (args.size() == 4 && args[0] == "--seed") {
        const auto seed = ParseNumber(args[1]);
        if (!seed) return Fail("the seed must be a number below 2^32");
        writer.seed = *seed;
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return Fail("pack needs FOLDER and OUT.pck");
    std::string error;
    if (!PackTopTree(args[0], settings, writer, &error)) return Fail(error);
    std::vector<uint8_t> archive;
    // The archive is complete in memory before the output file is touched, so a failed build
    // leaves an existing OUT.pck as it was.
    if (!writer.Build(archive, nullptr, &error)) return Fail(error);
    if (!WriteFileAtomic(args[1], archive.data(), archive.size())) return Fail("cannot write " + args[1]);
    return 0;
}

int List(const FormatSettings& settings, const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("list needs ARCHIVE");
    std::unique_ptr<QENFile> file;
    std::string error;
    if (!pack::MountArchive(file, args[0], settings, error)) return Fail(error);
    for (size_t t = 0; t < kPackTableCount; ++t) {
        const PackDirTable* table = file->Table(t);
        // A table the archive does not have is skipped, so the printed table numbers can have
        // gaps.
        if (!table) continue;
        // Fields are separated by tabs. For a plain entry the last column repeats the stored size,
        // so it gives the usable size in both cases.
        for (const PackDirEntry& e : table->entries)
            std::printf("%zu\t%s\t%u\t%s\t%u\n", t, Cp932ToUtf8Lossy(e.name).c_str(), e.storedSize,
                        e.compressed ? "compressed" : "plain", e.compressed ? e.unpackedSize : e.storedSize);
    }
    return 0;
}

int Check(const FormatSettings& settings, const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("check needs FOLDER or ARCHIVE");
    std::vector<std::string> problems;
    size_t checked = 0;
    std::string error;
    if (!pack::CheckGameData(args[0], settings, problems, checked, error)) return Fail(error);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu entries checked, %zu %s\n", checked, problems.size(), problems.size() == 1 ? "problem" : "problems");
    // Status 1 also stands for data that could not be opened; in that case the reason is on stderr
    // and no summary line is printed.
    return problems.empty() ? 0 : 1;
}

int Extract(const FormatSettings& settings, const std::vector<std::string>& args) {
    if (args.size() != 4) return Fail("extract needs ARCHIVE TYPE NAME OUT");
    const auto type = ParseNumber(args[1]);
    // The range is tested before the number is cast to ResourceType, which would accept any value.
    if (!type || *type >= kPackTableCount) return Fail("TYPE must be a table number from 0 to 8");
    // Entry names are stored in Shift-JIS, so the UTF-8 argument must be converted before the
    // lookup.
    const auto name = Utf8ToCp932(args[2]);
    if (!name) return Fail("the name has no Shift-JIS form");
    std::unique_ptr<QENFile> file;
    std::string error;
    if (!pack::MountArchive(file, args[0], settings, error)) return Fail(error);

    const ResourceType rt = ResourceType(*type);
    const FileHandle h = file->Open(rt, nullptr, kOpenRead, *name);
    if (h == kNoFile) return Fail("no entry " + args[2] + " in table " + args[1]);
    int shift = 0;
    const bool compressed = file->IsCompressed(h, &shift);
    const uint32_t unpacked = file->OriginalSize(h);
    // Seeking to the end yields the stored size. A negative result is raised to 0, since
    // converting it to size_t would ask for an enormous buffer.
    std::vector<uint8_t> stored(size_t(std::max<int64_t>(file->Seek(h, 0, 2), 0)));
    // Back to the start; without this the read would begin at the end of the entry.
    file->Seek(h, 0, 0);
    const bool whole = file->Read(h, stored.data(), int64_t(stored.size())) == int64_t(stored.size());
    file->Close(h);
    if (!whole) return Fail("the entry could not be read whole");
    std::vector<uint8_t> bytes = std::move(stored);
    if (compressed) {
        // The shift and unpacked size were taken from the handle while it was open; decoding
        // itself works from the bytes in memory.
        auto decoded = file->DecodeEntry(bytes, shift, unpacked);
        if (!decoded) return Fail("the compressed entry does not decode to its unpacked size");
        bytes = std::move(*decoded);
    }
    if (!WriteFileAtomic(args[3], bytes.data(), bytes.size())) return Fail("cannot write " + args[3]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Help that was asked for goes to stdout with status 0; help shown because no command was
        // given goes to stderr with status 2.
        std::fputs(kHelp, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    // Read after the help is handled, so a malformed variable does not keep the help from being
    // shown.
    const auto settings = FormatSettingsFromEnvironment();
    if (!settings) return Fail("a format constant variable is set but is not the right number of hex digits");
    const std::string command = args[0];
    // Drops the command name, so that each command finds its first operand at args[0].
    args.erase(args.begin());
    if (command == "pack") return Pack(*settings, args);
    if (command == "list") return List(*settings, args);
    if (command == "extract") return Extract(*settings, args);
    if (command == "check") return Check(*settings, args);
    std::fputs(kHelp, stderr);
    return 2;
}
