#pragma once
// What the screen composition needs of the layers drawn over the stage
// picture: the part animation, the message and choice windows, the layout
// layer and the movie.
//
// The class is both the interface and its neutral form: nothing is shown over
// the stage. The windows and the animation player derive
// from it and override what they provide.
#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

class ScreenLayerServices {
public:
    virtual ~ScreenLayerServices() = default;

    // Part animation: any slot playing; the clock step; every active, visible
    // slot meeting rect drawn into target.
    virtual bool AnimationActive() { return false; }
    virtual void TickAnimation() {}
    virtual void DrawAnimation(TBitmap& /*target*/, const TRect& /*rect*/) {}

    // The message window is shown and the player has not hidden it.
    virtual bool MessageWindowVisible() { return false; }
    // Back frame, text, front frame, plates and parts, clipped to rect (and
    // second when given).
    virtual void DrawMessageWindowLayer(TBitmap& /*target*/, const TRect& /*rect*/, const TRect* /*second*/) {}
    virtual bool ChoiceWindowShown() { return false; }
    virtual TRect ChoiceWindowRect() { return {}; }
    virtual void DrawChoiceWindow(TBitmap& /*target*/) {}
    virtual bool LayoutShown() { return false; }
    virtual void DrawLayout(TBitmap& /*target*/, const TRect& /*clip*/) {}
    // The movie shows over everything else: drawn into the screen (client
    // coordinates moved by dx, dy) within clip (screen coordinates).
    virtual void DrawMovie(TBitmap& /*screen*/, const TRect& /*clip*/, int32_t /*dx*/, int32_t /*dy*/) {}
};

}  // namespace qen
