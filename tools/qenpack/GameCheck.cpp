/*
 * Gathers a game's entries from a mounted archive or a loose folder into one list of table, name
 * and bytes, then checks that list the same way for both sources. The checks run in passes: names
 * are indexed, entries are decoded or walked, and the references collected from scripts are
 * compared with the names and picture sizes found. The configuration block read along with the
 * entries supplies the picture key, the folder names and the stage size, so reading has to succeed
 * before checking starts. Faults in single entries become lines in the problem list, and only data
 * that cannot be opened at all is returned as an error.
 */
#include "tools/qenpack/GameCheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "data/ConfigBlock.h"
#include "data/Endian.h"
#include "data/LittleString.h"
#include "graphics/BmpReader.h"
#include "graphics/GraphUncompressUnit.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/GameNameResolver.h"
#include "script/CommandRecord.h"
#include "script/InlineData.h"
#include "script/ScriptFile.h"
#include "tests/support/ScriptCommandWalk.h"

namespace qen::pack {

namespace {

constexpr uint64_t kEntryLimit = 0x7FFFFFFF;
constexpr size_t kScriptTable = 1, kPictureTable = 2;
// The tables whose folder names come from the configuration block. Table 0 is the Top folder
// itself and table 4 has a fixed folder name, so ReadFolder handles those two separately.
constexpr size_t kFolderTypes[] = {1, 2, 3, 5, 6, 7};
// The fixed blocks of the Top folder: not entries of any table.
constexpr const char* kFixedBlocks[] = {"Config.bin", "QENLogo.bmp", "QENLogo_m.bmp", "Splash.msg"};
// The scripts every game needs: the first script, the first menu, the body.
constexpr const char* kRequiredScripts[] = {"GameInit", "GameMenu", "GameBodyScript"};

struct Entry {
    size_t table = 0;
    std::string name;  // Shift-JIS
    std::vector<uint8_t> bytes;
};

// A file a script names: a picture or a script, by name, in a table.
struct Reference {
    std::string script;  // the entry naming it
    uint32_t offset = 0;
    size_t table = 0;
    std::string name;
    bool picture = true;
    bool background = false;  // loaded into the background layer (codes 0 and 1)
};

// Changes ASCII letters only. Names are folded both when stored in names_ or sizes_ and when
// looked up there; folding on one side alone would make lookups miss.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The name must be longer than the extension, so a file called just ".lag" does not count as a
// picture.
bool EndsWith(std::string_view name, std::string_view ext) {
    return name.size() > ext.size() && EqualsAsciiFolded(name.substr(name.size() - ext.size()), ext);
}

// The name without its extension (the last dot outside a Shift-JIS character).
std::string Stem(std::string_view name) {
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        // Steps over the second byte of a two-byte character, which can have the same value as a
        // backslash and would otherwise be taken for a separator. A real separator forgets an
        // earlier dot, so "a.b/c" is returned whole, while "bg.old.bmp" gives "bg.old".
        if (IsSjisLead(name[i]) && i + 1 < name.size()) ++i;
        else if (name[i] == '.') dot = i;
        else if (name[i] == '\\' || name[i] == '/') dot = std::string_view::npos;
    }
    return std::string(name.substr(0, dot));
}

// For messages only: the conversion can lose characters, so lookups stay with the Shift-JIS bytes.
std::string Shown(const std::string& sjis) { return Cp932ToUtf8Lossy(sjis); }

// When nothing matches, the plain joined path is returned, and the caller's read or listing then
// fails in its ordinary way.
std::string Found(const std::string& folder, std::string_view name) {
    const ResolvedName resolved = ResolveGameName(folder, name);
    return resolved.ok ? resolved.path : JoinPath(folder, std::string(name));
}

// Use one of the Read methods first and then Check. The settings and the problem list are held by
// reference and must outlive the checker.
class Checker {
public:
    Checker(const FormatSettings& settings, std::vector<std::string>& problems)
        : settings_(settings), problems_(problems) {}

    bool ReadArchive(const std::string& path, std::string& error) {
        std::unique_ptr<QENFile> file;
        if (!MountArchive(file, path, settings_, error, &config_)) return false;
        for (size_t t = 0; t < kPackTableCount; ++t) {
            const PackDirTable* table = file->Table(t);
            if (!table) continue;
            for (const PackDirEntry& e : table->entries) ReadArchiveEntry(*file, t, e);
        }
        return true;
    }

    bool ReadFolder(const std::string& folder, std::string& error) {
        const std::string top = Found(folder, "Top");
        std::vector<uint8_t> stored;
        // Config.bin has to be loaded before the other folders, because it holds the names they
        // are found under.
        if (!ReadFileBytes(Found(top, "Config.bin"), stored, kEntryLimit) || stored.size() != kConfigBlockSize ||
            !LoadConfigBlock(std::span<const uint8_t, kConfigBlockSize>(stored.data(), kConfigBlockSize), settings_,
                             config_)) {
            error = folder + " holds neither QENDatas.pck nor a Top folder with a valid Config.bin";
            return false;
        }
        ReadLooseFolder(top, 0, true);
        // With an empty folder name the fixed blocks are skipped, as they are for Top itself.
        for (size_t type : kFolderTypes) ReadLooseFolder(Found(top, config_.folderNames[type]), type,
                                                          config_.folderNames[type].empty());
        ReadLooseFolder(Found(top, "patterns"), 4, false);
        return true;
    }

    size_t Check() {
        // All names go in before the first lookup, and references are resolved only after every
        // entry has been visited, since a script may name a file that comes later in the list.
        for (const Entry& e : entries_) names_[e.table].insert(Folded(e.name));
        for (const Entry& e : entries_) CheckEntry(e);
        for (const char* name : kRequiredScripts)
            if (!Has(kScriptTable, ScriptEntryName(name)))
                Problem(std::string("the scripts folder has no ") + name + ".bsd, which every game needs");
        for (const Reference& r : references_) CheckReference(r);
        // Entries that could not be read are reported but never reach entries_, so they are not in
        // this count.
        return entries_.size();
    }

private:
    void Problem(const std::string& line) { problems_.push_back(line); }
    void Problem(const Entry& e, const std::string& why) {
        Problem("table " + std::to_string(e.table) + " " + Shown(e.name) + ": " + why);
    }
    bool Has(size_t table, const std::string& name) const {
        const auto it = names_.find(table);
        return it != names_.end() && it->second.count(Folded(name));
    }

    void ReadArchiveEntry(QENFile& file, size_t table, const PackDirEntry& d) {
        Entry e{table, d.name, {}};
        const FileHandle h = file.Open(ResourceType(table), nullptr, kOpenRead, d.name);
        if (h == kNoFile) return Problem(e, "cannot be opened");
        int shift = 0;
        const bool compressed = file.IsCompressed(h, &shift);
        const uint32_t unpacked = file.OriginalSize(h);
        std::vector<uint8_t> stored(d.storedSize);
        // The directory's stored size says how much to expect; reading less means the archive ends
        // early. The handle is closed before the result is judged, so the error path leaves
        // nothing open.
        const bool whole = file.Read(h, stored.data(), int64_t(stored.size())) == int64_t(stored.size());
        file.Close(h);
        if (!whole) return Problem(e, "truncated: the archive ends inside it");
        if (compressed) {
            // Compressed entries are unpacked here, so the later checks see the same plain bytes
            // as from a loose folder.
            auto decoded = file.DecodeEntry(stored, shift, unpacked);
            if (!decoded) return Problem(e, "the compressed entry does not decode to its " + std::to_string(unpacked) +
                                                " bytes");
            stored = std::move(*decoded);
        }
        e.bytes = std::move(stored);
        entries_.push_back(std::move(e));
    }

    void ReadLooseFolder(const std::string& folder, size_t table, bool skipBlocks) {
        std::vector<FolderEntry> files;
        // A folder that cannot be listed simply adds no entries. If a script needs something from
        // it, the reference check reports that.
        if (!Files().List(folder, files)) return;
        // Sorting keeps the report in the same order whatever order the file system lists files
        // in.
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        for (const FolderEntry& f : files) {
            if (f.isFolder) continue;
            if (skipBlocks && std::any_of(std::begin(kFixedBlocks), std::end(kFixedBlocks),
                                          [&](const char* b) { return EqualsAsciiFolded(f.name, b); }))
                continue;
            // Loose names are brought into Shift-JIS, the form used by archive entries and script
            // commands. A name with no such form is kept as it is.
            Entry e{table, Utf8ToCp932(f.name).value_or(f.name), {}};
            if (!ReadFileBytes(JoinPath(folder, f.name), e.bytes, kEntryLimit)) {
                Problem(e, "cannot be read");
                continue;
            }
            entries_.push_back(std::move(e));
        }
    }

    void CheckEntry(const Entry& e) {
        if (e.table == kScriptTable && EndsWith(e.name, ".bsd")) return CheckScript(e);
        // Entries outside the script table, the picture table and Top are only counted; their
        // contents are not examined.
        if (e.table != kPictureTable && e.table != 0) return;
        if (EndsWith(e.name, ".lag")) {
            TLADGDecode decoder;
            TBitmap image, mask;
            if (!decoder.DecodeBytes(e.bytes, true, config_.pictureKey, image, &mask))
                return Problem(e, "cannot be decoded: " + decoder.LastError());
            sizes_[Folded(Stem(e.name))] = {decoder.Info().width, decoder.Info().height};
        } else if (EndsWith(e.name, ".bmp")) {
            TBitmap image;
            std::string why;
            if (!ReadBmp(e.bytes, image, &why)) return Problem(e, "cannot be decoded: " + why);
            const std::string key = Folded(Stem(e.name));
            // A .lag always stores its size while a .bmp only fills a gap, so the .lag's size wins
            // in either order of reading.
            if (!sizes_.count(key)) sizes_[key] = {image.Width(), image.Height()};
        }
    }

    void CheckScript(const Entry& e) {
        ScriptFileHeader header;
        switch (ParseScriptHeader(e.bytes, header)) {
        case ScriptHeaderStatus::kBadMagic: return Problem(e, "not a compiled script (its magic is wrong)");
        case ScriptHeaderStatus::kTooShort: return Problem(e, "truncated: shorter than its header");
        case ScriptHeaderStatus::kOk:
        case ScriptHeaderStatus::kTruncated: break;  // reported below, with the code present walked
        }
        const uint32_t declared = ReadBE32(&e.bytes[8]);
        // Compares the announced code length with what follows the header: a 100-byte file with a
        // 20-byte header has room for 80, so an announced 90 is reported.
        if (declared > e.bytes.size() - header.headerSize)
            Problem(e, "truncated: its header announces " + std::to_string(declared) + " code bytes, the file holds " +
                           std::to_string(e.bytes.size() - header.headerSize));
        const std::span<const uint8_t> code(e.bytes.data() + header.headerSize, header.codeSize);
        const ScriptCommandWalk walk = WalkScriptCommands(code);
        // Commands ahead of a break are still used, so one damaged script can yield both a break
        // report and missing-file reports.
        for (const ScriptCommand& c : walk.commands) NoteReferences(e, c);
        if (walk.brokenAt)
            Problem(e, "the command at offset " + std::to_string(*walk.brokenAt) + " runs past the end of the code");
    }

    // The files a command names: pictures (48, the picture buffer's load
    // form, the OpeGraph sub-commands) and scripts (jumps and calls to a file).
    void NoteReferences(const Entry& e, const ScriptCommand& c) {
        const CommandRecord rec{c.record.data(), uint32_t(c.record.size())};
        auto note = [&](uint32_t lengthAt, uint32_t refAt, bool picture, bool background) {
            // The length byte is capped by the inline data present: a length of 12 with 8 bytes
            // available uses 8.
            const uint32_t n = std::min<uint32_t>(rec.U8(lengthAt), uint32_t(c.inlineData.size()));
            if (n == 0) return;  // looked up by reference alone
            const std::string name(InlineText(c.inlineData.data(), n));
            // The table number is the fourth byte of the reference: with refAt 4 it is byte 7 of
            // the record.
            references_.push_back({e.name, c.offset, rec.U8(refAt + 3), name, picture, background});
        };
        switch (rec.Code()) {
        case 48: note(3, 4, true, rec.U8(2) <= 1); break;
        case 63: if (rec.Bit(2, 7)) note(7, 8, true, false); break;
        case 49: if (rec.U8(2) == 113 || rec.U8(2) == 114) note(3, 12, true, false); break;
        case 21: case 22: note(3, 4, false, false); break;
        default: break;
        }
    }

    void CheckReference(const Reference& r) {
        const std::string where = "table 1 " + Shown(r.script) + " at offset " + std::to_string(r.offset) + ": ";
        if (!r.picture) {
            if (!Has(r.table, ScriptEntryName(r.name)))
                Problem(where + "names the script \"" + Shown(r.name) + "\", which is missing");
            return;
        }
        const std::string stem = Stem(r.name);
        // The extension written in the script is ignored: "bg.bmp" is satisfied by either bg.lag
        // or bg.bmp.
        if (!Has(r.table, stem + ".lag") && !Has(r.table, stem + ".bmp")) {
            Problem(where + "names the picture \"" + Shown(r.name) + "\", which is missing (no .lag or .bmp)");
            return;
        }
        const auto size = sizes_.find(Folded(stem));
        // A picture that failed to decode has no size here and was already reported by CheckEntry.
        if (!r.background || size == sizes_.end()) return;
        const auto [w, h] = size->second;
        // The insert comes last in the condition, so it runs only on a mismatch, and a background
        // loaded by many commands is reported once, at its first use.
        if ((w != config_.stageWidth || h != config_.stageHeight) && checkedSizes_.insert(Folded(stem)).second)
            Problem(where + "loads \"" + Shown(r.name) + "\" (" + std::to_string(w) + " x " + std::to_string(h) +
                    ") as a background on the " + std::to_string(config_.stageWidth) + " x " +
                    std::to_string(config_.stageHeight) + " stage");
    }

    const FormatSettings& settings_;
    std::vector<std::string>& problems_;
    ConfigBlock config_;
    std::vector<Entry> entries_;
    std::vector<Reference> references_;
    // Table number to the folded names in it, extensions included.
    std::map<size_t, std::set<std::string>> names_;
    // Folded name without extension to width and height, for pictures that decoded.
    std::map<std::string, std::pair<int32_t, int32_t>> sizes_;
    std::set<std::string> checkedSizes_;
};

}  // namespace

bool MountArchive(std::unique_ptr<QENFile>& file, const std::string& path, const FormatSettings& settings,
                  std::string& error, ConfigBlock* mountedConfig) {
    if (!Files().IsFile(path)) {
        error = "no archive " + path;
        return false;
    }
    const size_t slash = path.find_last_of('/');
    // The folder part of the path: "x.pck" gives ".", "/x.pck" gives "/", and "d/x.pck" gives "d".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    file = std::make_unique<QENFile>(JoinPath(folder, "Top/"), name.c_str(), settings);
    ConfigBlock config;
    // The mount mode also admits a loose Top folder, so IsPacked is tested to be sure the archive
    // itself was mounted. On failure the pointer is cleared, leaving the caller no half-mounted
    // file.
    if (!file->Mount(folder, config, kMountArchiveOrTop) || !file->IsPacked()) {
        error = path + " is not an archive this engine can mount";
        file.reset();
        return false;
    }
    if (mountedConfig) *mountedConfig = config;
    return true;
}

bool CheckGameData(const std::string& path, const FormatSettings& settings, std::vector<std::string>& problems,
                   size_t& entriesChecked, std::string& error) {
    Checker checker(settings, problems);
    const std::string archive = JoinPath(path, "QENDatas.pck");
    // A path that is itself a file is taken as the archive. In a folder, QENDatas.pck is
    // preferred, and Top is read only when there is none.
    const bool ok = Files().IsFile(path)       ? checker.ReadArchive(path, error)
                    : Files().IsFile(archive) ? checker.ReadArchive(archive, error)
                                              : checker.ReadFolder(path, error);
    if (!ok) return false;
    entriesChecked = checker.Check();
    return true;
}

}  // namespace qen::pack
