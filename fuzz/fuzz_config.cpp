// "Config.bin" from arbitrary bytes, loaded as the mount loads it: the first
// 4,096 bytes (zero-padded when shorter) through the swap, the magic test, the
// picture key and every bounded string field.
#include "data/ConfigBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    std::array<uint8_t, kConfigBlockSize> stored{};
    std::copy_n(data, std::min(size, kConfigBlockSize), stored.begin());
    ConfigBlock config;
    if (!LoadConfigBlock(stored, FormatSettings{}, config)) return 0;
    if (config.pictureKey.size() > kPictureKeySize || config.fontNames.size() > kConfigMaxFonts ||
        config.gameKey.size() > config_width::kGameKey || config.documentsSubfolder.size() > config_width::kDocumentsSubfolder)
        std::abort();
    for (const auto& name : config.fontNames)
        if (name.size() > kConfigFontNameWidth) std::abort();
    return 0;
}
