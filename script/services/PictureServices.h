#pragma once
// What the dispatcher hands to the picture and layer commands of the stage:
// pictures into layers, picture buffers, screen updates, the screen fill,
// the display area and the clearing of layers.
//
// The class is both the interface and its neutral form: without a stage
// nothing is loaded or shown and every command gives 0 (the whole-record
// commands consume their inline names). The stage derives from it and
// overrides what it provides.
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"
#include "script/InlineData.h"

namespace qen {

class QENScript;

class PictureServices {
public:
    virtual ~PictureServices() = default;

    // Code 48: decodes its own record and consumes its inline name.
    virtual CommandResult CmdLoadPicture(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    // Codes 45 (mode 1: only the pixels that changed) and 49 (mode 0).
    virtual CommandResult CmdUpdateScreen(QENScript&, const CommandRecord&, int /*mode*/) { return 0; }
    // Code 49 sub-codes 113 and 114 (mask): the OpeGraph picture.
    virtual CommandResult CmdOpeGraph(QENScript&, uint32_t /*fileRef*/, std::string_view /*name*/, bool /*mask*/) { return 0; }
    // Code 63; buffer: the buffer's layer code (5 or 6, checked here).
    virtual CommandResult LoadPictureBuffer(QENScript&, int /*buffer*/, uint32_t /*fileRef*/, int32_t /*count*/,
                                            std::string_view /*name*/) { return 0; }
    virtual CommandResult ShowPictureBufferSegment(QENScript&, int /*buffer*/, bool /*atGivenPlace*/, int32_t /*y*/,
                                                   int32_t /*x*/, int32_t /*segment*/) { return 0; }
    // Code 116: colour as 0x00BBGGRR.
    virtual CommandResult CmdFillScreenRect(QENScript&, int32_t /*x*/, int32_t /*y*/, int32_t /*width*/,
                                            int32_t /*height*/, uint8_t /*alpha*/, uint32_t /*colour*/) { return 0; }
    // Codes 120 and 121.
    virtual CommandResult CmdSetDisplayArea(QENScript&, int32_t /*left*/, int32_t /*top*/, int32_t /*width*/,
                                            int32_t /*height*/) { return 0; }
    // Code 129.
    virtual CommandResult CmdClearLayers(QENScript&, int /*layerCode*/) { return 0; }
};

}  // namespace qen
