// Archive reading from arbitrary bytes: the block chain, the scrambled header,
// the directory and its tables, the configuration, dissolve and logo blocks,
// and the decoding of every compressed entry, all from memory. Nothing may
// read outside the input or the buffers made from it.
#include "data/ConfigBlock.h"
#include "data/PackReader.h"
#include "data/QenFileReadUnit.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    const std::span<const uint8_t> bytes(data, size);
    MemoryPackSource source(bytes);
    PackReader reader(source, FormatSettings{});

    PackLogo logo;
    if (reader.ReadPackLogo(logo) && logo.hasMask && logo.mask().size() != size_t(logo.maskWidth) * logo.maskHeight)
        std::abort();
    std::vector<uint8_t> dissolve;
    reader.ReadPackDissolveTable(dissolve);
    std::array<uint8_t, kConfigBlockSize> stored{};
    ConfigBlock config;
    if (reader.ReadPackConfig(stored)) LoadConfigBlock(stored, FormatSettings{}, config);

    PackDirectory dir;
    if (!reader.ReadPackDirectory(dir)) return 0;
    // The engine's decoder over each compressed entry, as the file layer reads it.
    const QENFile file("/nonexistent/Top/");
    for (const auto& table : dir.tables) {
        if (!table) continue;
        for (size_t i = 0; i < table->entries.size(); ++i) {
            const PackDirEntry& e = table->entries[i];
            if (uint64_t(e.offset) + e.storedSize > size) std::abort();  // the reader promised this
            if (!e.compressed) continue;
            std::vector<uint8_t> entry(data + e.offset, data + e.offset + e.storedSize);
            const auto plain = file.DecodeEntry(entry, PackEntryShift(uint32_t(i), table->shiftBase), e.unpackedSize);
            if (plain && plain->size() != e.unpackedSize) std::abort();
        }
    }
    return 0;
}
