#pragma once
// Where the picture loader puts pictures of target codes from 10000 on: the
// layout background, parts and buttons, the message parts and Faceplate, the
// choice window's picture chip, the Infoplate and the back-log parts. The
// loader hands over a 32-bit picture and a 1-bit mask (null when none); what
// the slot held before is the calling command's to release.
//
// The neutral form keeps the last pair per target, so that a game without the
// windows still loads its pictures (and tests can see where they went).
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/TBitmap.h"

namespace qen {

class PictureSlotServices {
public:
    virtual ~PictureSlotServices() = default;

    // False when the slot cannot take it (the load then fails).
    virtual bool StorePicture(int32_t target, std::unique_ptr<TBitmap> picture, std::unique_ptr<TBitmap> mask) {
        kept_[target] = {std::move(picture), std::move(mask)};
        return true;
    }

    struct Kept {
        std::unique_ptr<TBitmap> picture;
        std::unique_ptr<TBitmap> mask;
    };
    const Kept* KeptFor(int32_t target) const {
        const auto it = kept_.find(target);
        return it == kept_.end() ? nullptr : &it->second;
    }

private:
    std::map<int32_t, Kept> kept_;
};

}  // namespace qen
