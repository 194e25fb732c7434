// Op 71: loading an alpha fade pattern into the one buffer made when the
// game is prepared.
#include <algorithm>

#include "data/QenFileReadUnit.h"
#include "effects/EffectMessages.h"
#include "effects/StageEffects.h"
#include "script/QenScriptUnit.h"

namespace qen {

void StageEffects::AllocAlphaFadeBuffer(QENScript& s) {
    uint64_t bytes = files_ ? files_->GetMaxAlphaPatternSize() : 0;
    // The size comes from the files' own claims; no valid pattern for this
    // stage is larger than a full order table of frames.
    if (s.configBlock) {
        const uint64_t frame = uint64_t(std::max(s.configBlock->stageWidth / 2, 0)) *
                               uint64_t(std::max(s.configBlock->stageHeight / 2, 0));
        bytes = std::min(bytes, kAfbHeaderBytes + kAfbOrderEntries * frame);
    }
    alphaPattern_.Allocate(size_t(bytes));
    s.params.current.alphaFadePattern = RecordedFile{};
}

CommandResult StageEffects::CmdLoadAlphaFadePattern(QENScript& s, uint32_t fileRef, std::string_view name) {
    if (!alphaPattern_.HasBuffer() || !files_) {
        s.ReportError(kAfbNoBufferText);
        return 3;
    }
    FileRef ref;
    ref.bytes = {uint8_t(fileRef >> 24), uint8_t(fileRef >> 16), uint8_t(fileRef >> 8), uint8_t(fileRef)};
    const int32_t stageWidth = s.configBlock ? s.configBlock->stageWidth : 0;
    const int32_t stageHeight = s.configBlock ? s.configBlock->stageHeight : 0;
    const char* error = nullptr;
    switch (alphaPattern_.Load(*files_, ref, name, stageWidth, stageHeight, error)) {
    case AlphaFadePattern::LoadResult::Loaded: {
        RecordedFile& saved = s.params.current.alphaFadePattern;
        saved.fileRef = ref.bytes;
        SetRecordName(saved.name, name);
        return 0;
    }
    case AlphaFadePattern::LoadResult::Missing:
        // Material-check mode lists the missing file and goes on.
        if (s.materialCheckFlag) return 0;
        s.ReportError(error);
        return 3;
    case AlphaFadePattern::LoadResult::Failed:
        s.params.current.alphaFadePattern = RecordedFile{};
        s.ReportError(error);
        return 3;
    }
    return 3;
}

}  // namespace qen
