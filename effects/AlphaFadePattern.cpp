/*
 * Loads an alpha fade file into one reusable buffer, refusing it unless its header agrees with the
 * entry, the stage and the buffer. Allocate has to come first, because Load never grows the
 * buffer. Load checks the header in local storage, then reads the frames straight into the buffer
 * from byte 260, and replaces head_ only on success.
 */
#include "effects/AlphaFadePattern.h"

#include <algorithm>
#include <new>
#include <string>

#include "data/Endian.h"
#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "effects/EffectMessages.h"

namespace qen {

const char* CheckAlphaFadeHeader(std::span<const uint8_t, kAfbHeaderBytes> h, int64_t entrySize,
                                 int32_t stageWidth, int32_t stageHeight, size_t bufferBytes, AlphaFadeHead& head) {
    if (h[0] != 'a' || h[1] != 'f') return kAfbBadMagicText;
    if (h[2] != 0) return kAfbBadVersionText;
    const uint32_t width = ReadBE16(&h[8]), height = ReadBE16(&h[10]);
    // A 640 x 480 stage needs 320 x 240 cells; halves round down, so a width of 641 also needs
    // 320.
    if (int64_t(width) != stageWidth / 2 || int64_t(height) != stageHeight / 2) return kAfbWrongStageSizeText;
    const uint32_t total = ReadBE32(&h[12]);
    // The lower limit keeps the subtraction for frameBytes from wrapping below zero.
    if (int64_t(total) != entrySize || total < kAfbHeaderBytes) return kAfbStructureText;
    // The frames the order table names must be in the file, and the table
    // holds 240 entries.
    const uint32_t count = h[5];
    const uint64_t frameSize = uint64_t(width) * height;
    const uint64_t frameBytes = total - kAfbHeaderBytes;
    if (count > kAfbOrderEntries || frameSize * count > frameBytes) return kAfbStructureText;
    // With 76,800-byte frames and 230,400 frame bytes, order values must be below 3. A zero frame
    // size skips the division. Entries from count on are copied unchecked, so readers must stay
    // below frameCount.
    if (frameSize != 0)
        for (uint32_t i = 0; i < count; ++i)
            if (h[kAfbOrderOffset + i] >= frameBytes / frameSize) return kAfbStructureText;
    if (kAfbHeadBytes + frameBytes > bufferBytes) return kAfbBufferTooSmallText;
    head.parameter = h[7];
    head.frameCount = count;
    head.width = width;
    head.height = height;
    head.frameSize = uint32_t(frameSize);
    std::copy_n(&h[kAfbOrderOffset], kAfbOrderEntries, head.order.begin());
    return nullptr;
}

void AlphaFadePattern::Allocate(size_t bytes) {
    // Swapping with an empty vector releases the memory before the new buffer is requested;
    // clear() would keep the capacity.
    std::vector<uint8_t>().swap(buffer_);
    valid_ = false;
    head_ = AlphaFadeHead{};
    if (bytes == 0) return;
    try {
        buffer_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(buffer_);
    }
}

AlphaFadePattern::LoadResult AlphaFadePattern::Load(QENFile& files, const FileRef& ref, std::string_view name,
                                                    int32_t stageWidth, int32_t stageHeight, const char*& error) {
    const std::string file = ReplaceExtension(name, ".afb");
    const ResourceType type = ref.bytes[3];
    // Size takes a changeable reference, so it works on a copy.
    FileRef sized = ref;
    const int64_t size = files.Size(type, &sized, file);
    const FileHandle h = files.Open(type, &ref, kOpenRead, file);
    // Returning here leaves valid_ and head_ alone, so a pattern loaded earlier stays usable.
    if (h == kNoFile) {
        error = kAfbOpenFailedText;
        return LoadResult::Missing;
    }
    std::array<uint8_t, kAfbHeaderBytes> header{};
    AlphaFadeHead head;
    error = nullptr;
    if (files.Read(h, header.data(), int64_t(header.size())) != int64_t(header.size())) {
        error = kAfbHeaderReadFailedText;
    } else if ((error = CheckAlphaFadeHeader(header, size, stageWidth, stageHeight, buffer_.size(), head))) {
    } else {
        const int64_t frameBytes = size - int64_t(kAfbHeaderBytes);
        if (files.Read(h, buffer_.data() + kAfbHeadBytes, frameBytes) != frameBytes) error = kAfbFramesReadFailedText;
    }
    files.Close(h);
    valid_ = error == nullptr;
    if (!valid_) return LoadResult::Failed;
    head_ = head;
    return LoadResult::Loaded;
}

}  // namespace qen
