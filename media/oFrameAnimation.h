#pragma once
// The part-animation player: up to four parts of ".PAN" data played at once
// in four slots on a clock of 15 ticks per second. Each slot decodes its
// current image into its own buffer and draws it into the picture being
// composed; the changed area is collected in a dirty rectangle and reported
// through the redraw callback, and a part that has played its last loop
// calls the end callback. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/services/ScreenLayerServices.h"
#include "media/PanData.h"
#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// Placing coordinates resolved against a slot's data.
inline constexpr int32_t kAnimAtOrigin = -32001;
inline constexpr int32_t kAnimAtPartOffset = -32002;
inline constexpr int32_t kAnimAtOriginPlusPart = -32003;
inline constexpr int32_t kAnimAtPrevious = -32006;
// A frame operand that means the part's first frame.
inline constexpr int32_t kAnimFirstFrame = 0x7FFF;
inline constexpr int kAnimSlotCount = 4;

struct AnimationSlot {
    const PanPart* part = nullptr;
    uint32_t frameStart = 0, frameDuration = 0;
    bool redraw = false, decoded = false, running = false, active = false;
    const uint8_t* pixels = nullptr;  // the decoded image, or an uncompressed image's own pixels
    std::vector<uint8_t> buffer;
    uint32_t imageIndex = 0;
    uint16_t partNumber = 0, frameNumber = 0;
    TRect area;
    int32_t frameWidth = 0, frameHeight = 0;
    int32_t x = 0, y = 0, sourceX = 0, sourceY = 0, visibleWidth = 0, visibleHeight = 0;
    int16_t loopsLeft = 0;  // 0 = endless
    bool hidden = false;
    uint8_t clockSlot = 0;  // 0 = own clock, n = slot n - 1's
    bool endPending = false;
    const PanData* data = nullptr;

    const PanFrame& Frame() const { return part->frames[frameNumber]; }
};

class oFrameAnimation : public ScreenLayerServices {
public:
    oFrameAnimation();

    // The picture drawing writes into and whose size placing clips against.
    TBitmap* target = nullptr;
    uint32_t clockBase = 0;
    uint32_t tickCounter = 0;
    bool playing = false;
    uint8_t usedMask = 0;
    bool dirty = false;
    bool allHidden = false;
    std::array<AnimationSlot, kAnimSlotCount> slots;
    TRect dirtyRect;
    // Called with the slot when a part has played its last loop.
    std::function<void(int)> onEnd;
    // Called after a tick that left something to redraw, with the dirty rectangle.
    std::function<void(const TRect&)> onRedraw;

    // Slot 0 to 3, or -1 when all four are active. clockSlot -1 = own clock.
    int Start(int partNumber, const PanData* data, bool drawNow, int clockSlot, int32_t y, int32_t x);
    bool SetPart(int slot, int partNumber, int32_t frame, bool drawNow);
    void Tick();
    void Draw(const TRect& rect);
    // a + r mod (b - a + 1) from the player's own generator; a when the
    // range is empty.
    int32_t RandomInRange(int32_t a, int32_t b);
    void Seed(uint32_t seed) { random_ = seed; }

    // Resolves the special coordinates against the slot and clips the slot to
    // the target.
    void Place(int slot, int32_t x, int32_t y);
    // A new frame start and duration for the slot's current frame, drawn again.
    void Retime(int slot);
    // The image of the slot's current frame is the one to show next.
    void ShowFrameImage(AnimationSlot& s);
    void Release(int slot);
    void ReleaseAll();
    void AddDirty(const TRect& r);
    uint32_t ClockStart(const AnimationSlot& s) const;
    bool AnySlotRunning() const;
    // Holds every slot and the clock (true), or puts back what was held.
    void Hold(bool hold);

    // --- the screen layer ---
    bool AnimationActive() override { return usedMask != 0; }
    void TickAnimation() override { Tick(); }
    void DrawAnimation(TBitmap& b, const TRect& rect) override;

private:
    uint32_t ChooseDuration(const PanFrame& f);
    void StepSlot(int slot);
    void Decode(AnimationSlot& s);
    void Copy(const AnimationSlot& s);
    uint32_t random_ = 1;
    // What Hold(true) stopped: the player's and each slot's running flag.
    bool held_ = false;
    bool heldPlaying_ = false;
    std::array<bool, kAnimSlotCount> heldRunning_{};
};

}  // namespace qen
