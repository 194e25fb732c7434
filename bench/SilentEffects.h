#pragma once
// The effects unit with a presenter that shows nothing and waits for
// nothing, counting the frames: a transition then runs as fast as its frame
// bodies allow.
#include "effects/StageEffects.h"

namespace qen::bench {

class SilentEffects : public StageEffects {
public:
    using StageEffects::StageEffects;
    int frames = 0;

protected:
    bool PresentFrame(bool, const TRect&, uint32_t, const TRect*) override {
        ++frames;
        return false;
    }
    void DispImagePaint() override {}
};

}  // namespace qen::bench
