/*
 * Hands out the do-nothing defaults: a new device per call, one shared drive table.
 */
#include "platform/CdDevice.h"

namespace qen {

std::unique_ptr<CdDevice> OpenSystemCdDevice() { return std::make_unique<CdDevice>(); }

DriveTable& SystemDrives() {
    static DriveTable none;
    return none;
}

}  // namespace qen
