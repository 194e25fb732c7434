/*
 * Plays frame animations from pan data in a fixed set of slots and draws them onto a 32-bit
 * bitmap. Start and SetPart choose a part and leave the slot active but not running; Tick turns
 * elapsed milliseconds into ticks, and StepSlot then advances the running slots and gathers their
 * areas in dirtyRect. The redraw callback gets that rectangle, and DrawAnimation decodes and
 * copies the slots in order. The end of a part is reported through onEnd, either while stepping or
 * after the last image is drawn. Slots keep pointers into the PanData, which must stay alive until
 * they are released.
 */
#include "media/oFrameAnimation.h"

#include <algorithm>
#include <cstring>

#include "data/LzssCode.h"
#include "platform/Clock.h"

namespace qen {
namespace {

// A tick is 1/15 s; the clock advances only after more than 66 ms.
constexpr uint32_t kTickMs = 66;

bool Meets(const TRect& a, const TRect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom &&
           b.Top < a.Bottom;
}

}  // namespace

oFrameAnimation::oFrameAnimation() {
    for (AnimationSlot& s : slots) s.buffer.assign(kPanImageBufferSize, 0);
    // A default that does nothing lets the end be reported without a test; onRedraw is tested
    // instead.
    onEnd = [](int) {};
    clockBase = timeGetTime();
}

int32_t oFrameAnimation::RandomInRange(int32_t a, int32_t b) {
    // The span is 64-bit because b - a may not fit in 32 bits. The range 3 to 5 has span 3, so r =
    // 10 gives 3 + 1 = 4; a reversed range gives a.
    const int64_t span = int64_t(b) - a + 1;
    random_ = random_ * 214013u + 2531011u;
    const int32_t r = int32_t(random_ >> 16 & 0x7FFF);
    return span <= 0 ? a : int32_t(a + r % span);
}

uint32_t oFrameAnimation::ChooseDuration(const PanFrame& f) {
    return f.longest == f.shortest ? f.longest : uint32_t(std::max(0, RandomInRange(f.shortest, f.longest)));
}

uint32_t oFrameAnimation::ClockStart(const AnimationSlot& s) const {
    // clockSlot holds the slot number plus one, with 0 for the common clock. A linked slot takes
    // over the start of the other's current frame, so the two begin in step.
    return s.clockSlot ? slots[s.clockSlot - 1u].frameStart : tickCounter;
}

bool oFrameAnimation::AnySlotRunning() const {
    return std::any_of(slots.begin(), slots.end(), [](const AnimationSlot& s) { return s.active && s.running; });
}

void oFrameAnimation::AddDirty(const TRect& r) {
    if (r.IsEmpty()) return;
    if (dirtyRect.IsEmpty()) {
        dirtyRect = r;
        return;
    }
    dirtyRect = Rect(std::min(dirtyRect.Left, r.Left), std::min(dirtyRect.Top, r.Top),
                     std::max(dirtyRect.Right, r.Right), std::max(dirtyRect.Bottom, r.Bottom));
}

void oFrameAnimation::ShowFrameImage(AnimationSlot& s) {
    // The old index must be compared before it is overwritten; an unchanged image need not be
    // decoded again.
    if (s.imageIndex != s.Frame().image) s.decoded = false;
    s.imageIndex = s.Frame().image;
}

// Takes the first inactive slot and returns its number, or -1 when none is free or the part does
// not exist. A link to the slot itself is dropped.
int oFrameAnimation::Start(int partNumber, const PanData* data, bool drawNow, int clockSlot, int32_t y, int32_t x) {
    if (!data || partNumber < 0 || size_t(partNumber) >= data->parts.size()) return -1;
    int n = 0;
    while (n < kAnimSlotCount && slots[size_t(n)].active) ++n;
    if (n == kAnimSlotCount) return -1;
    AnimationSlot& s = slots[size_t(n)];
    usedMask |= uint8_t(1u << n);
    s.part = &data->parts[size_t(partNumber)];
    s.clockSlot = clockSlot >= 0 && clockSlot < kAnimSlotCount && clockSlot != n ? uint8_t(clockSlot + 1) : 0;
    s.frameStart = ClockStart(s);
    s.frameNumber = 0;
    s.frameDuration = ChooseDuration(s.Frame());
    s.redraw = true, s.decoded = false, s.running = false, s.active = true;
    s.pixels = s.buffer.data();
    s.imageIndex = s.Frame().image;
    s.partNumber = uint16_t(partNumber);
    s.frameWidth = data->width, s.frameHeight = data->height;
    s.loopsLeft = s.part->loops;
    s.hidden = false;
    s.endPending = false;
    s.data = data;
    Place(n, x, y);
    if (drawNow) Draw(s.area);
    return n;
}

void oFrameAnimation::Place(int slot, int32_t x, int32_t y) {
    AnimationSlot& s = slots[size_t(slot)];
    // A script variable can hold any value: one far off the target is drawn
    // nowhere all the same, and bounding it keeps the clipping below exact.
    constexpr int32_t kFar = 1 << 30;
    const auto resolve = [&](int32_t v, int32_t previous, int32_t origin, int32_t offset) {
        switch (v) {
        case kAnimAtPrevious: return previous;
        case kAnimAtOriginPlusPart: return origin + offset;
        case kAnimAtPartOffset: return offset;
        case kAnimAtOrigin: return origin;
        default: return std::clamp(v, -kFar, kFar);
        }
    };
    x = resolve(x, s.x, s.data->originX, s.part->x);
    y = resolve(y, s.y, s.data->originY, s.part->y);
    const int32_t targetWidth = target ? target->Width() : 0, targetHeight = target ? target->Height() : 0;
    s.visibleWidth = s.frameWidth, s.visibleHeight = s.frameHeight;
    s.sourceX = 0, s.sourceY = 0;
    // A 64-wide frame at x = -10 shows 54 columns from source column 10, placed at 0; at 600 on a
    // 640-wide target it shows 40. A frame wholly outside gets a width of 0 or less, which Copy
    // refuses.
    if (x < 0) s.visibleWidth += x, s.sourceX = -x, x = 0;
    if (x + s.visibleWidth > targetWidth) s.visibleWidth = targetWidth - x;
    if (y < 0) s.visibleHeight += y, s.sourceY = -y, y = 0;
    if (y + s.visibleHeight > targetHeight) s.visibleHeight = targetHeight - y;
    s.x = x, s.y = y;
    s.area = Bounds(x, y, std::max(0, s.visibleWidth), std::max(0, s.visibleHeight));
    allHidden = false;
}

bool oFrameAnimation::SetPart(int slot, int partNumber, int32_t frame, bool drawNow) {
    if (slot < 0 || slot >= kAnimSlotCount) return false;
    AnimationSlot& s = slots[size_t(slot)];
    if (!s.active || partNumber < 0 || size_t(partNumber) >= s.data->parts.size()) return false;
    s.part = &s.data->parts[size_t(partNumber)];
    const int32_t count = int32_t(s.part->frames.size());
    if (frame == kAnimFirstFrame) {
        s.frameNumber = 0;
    } else {
        // The frame counts from the current one and wraps both ways: with 4 frames, 2 from frame 3
        // gives 1, and -3 from frame 1 gives -2, then 2.
        const int32_t n = (frame + s.frameNumber) % count;
        s.frameNumber = uint16_t(n < 0 ? n + count : n);
    }
    s.frameStart = ClockStart(s);
    s.frameDuration = ChooseDuration(s.Frame());
    s.redraw = true, s.decoded = false, s.running = false, s.active = true;
    s.pixels = s.buffer.data();
    s.imageIndex = s.Frame().image;
    s.partNumber = uint16_t(partNumber);
    s.loopsLeft = s.part->loops;
    s.endPending = false;
    if (drawNow) Draw(s.area);
    return true;
}

void oFrameAnimation::Retime(int slot) {
    AnimationSlot& s = slots[size_t(slot)];
    s.frameStart = ClockStart(s);
    s.frameDuration = ChooseDuration(s.Frame());
    s.redraw = true;
    ShowFrameImage(s);
    AddDirty(s.area);
}

void oFrameAnimation::Hold(bool hold) {
    // A repeated call must return here, or a second hold would save the stopped flags over the
    // real ones.
    if (hold == held_) return;
    held_ = hold;
    if (hold) {
        heldPlaying_ = playing;
        playing = false;
        for (size_t i = 0; i < slots.size(); ++i) {
            heldRunning_[i] = slots[i].running;
            slots[i].running = false;
        }
        return;
    }
    playing = heldPlaying_;
    for (size_t i = 0; i < slots.size(); ++i) slots[i].running = heldRunning_[i];
}

void oFrameAnimation::Tick() {
    const uint32_t elapsed = timeGetTime() - clockBase;
    if (elapsed > kTickMs) {
        // Integer arithmetic keeps the clock exact however long the program runs.
        const uint32_t ticks = uint32_t(uint64_t(elapsed) * 15 / 1000);
        // 100 ms make 100 * 15 / 1000 = 1 tick and move clockBase by 200 / 3 = 66, so the other 34
        // ms count in the next call.
        tickCounter += ticks;
        clockBase += uint32_t(uint64_t(ticks) * 200 / 3);
        if (playing)
            for (int i = 0; i < kAnimSlotCount; ++i) StepSlot(i);
    }
    if (dirty && onRedraw) onRedraw(dirtyRect);
}

void oFrameAnimation::StepSlot(int slot) {
    AnimationSlot& s = slots[size_t(slot)];
    if (!s.active || !s.running) return;
    const size_t count = s.part->frames.size();
    // Frames of no duration could step for ever; a whole pass over the part
    // that adds no time ends this tick's stepping.
    size_t emptySteps = 0;
    while (tickCounter - s.frameStart >= s.frameDuration) {
        if (!dirty) dirtyRect = TRect{}, dirty = true;
        if (++s.frameNumber >= count) {
            if (s.loopsLeft == 1) {
                s.running = false;
                s.frameNumber = uint16_t(count - 1);
                s.redraw = true;
                // The last image may not be on the target yet if frames were passed over; the end
                // then waits until Draw has copied it.
                if (s.Frame().image != s.imageIndex) {
                    ShowFrameImage(s);
                    AddDirty(s.area);
                    s.endPending = true;
                } else {
                    s.endPending = false;
                    // Nothing uses s after this call, so the callback may release the slot.
                    onEnd(slot);
                }
                return;
            }
            // A negative count (set by a script) repeats like 0.
            if (s.loopsLeft > 1) --s.loopsLeft;
            s.frameNumber = 0;
        }
        const PanFrame& f = s.Frame();
        s.redraw = true;
        emptySteps = s.frameDuration == 0 ? emptySteps + 1 : 0;
        // Counting from the planned start, not from now, keeps late ticks from delaying later
        // frames. With durations 2, 3 and 4 and 6 ticks gone, frame 1 is passed over and frame 2
        // is shown 1 tick into its time, unless frame 1 has catchUpStop set.
        s.frameStart += s.frameDuration;
        s.frameDuration = f.longest;
        if (!f.catchUpStop && tickCounter - s.frameStart >= s.frameDuration && emptySteps <= count) continue;
        if (f.longest != f.shortest) s.frameDuration = ChooseDuration(f);
        s.decoded = false;
        s.imageIndex = f.image;
        AddDirty(Bounds(s.x, s.y, s.visibleWidth, s.visibleHeight));
        return;
    }
}

void oFrameAnimation::Decode(AnimationSlot& s) {
    const PanImage& image = s.data->images[s.imageIndex];
    const uint8_t* at = s.data->bytes.data() + image.pixels;
    if (image.compressed) {
        const std::span<uint8_t> out(s.buffer.data(), image.unpackedSize);
        const LzssResult r = LzssDecode(std::span(at, image.packedSize), out);
        // A stream that ends early leaves the rest of the image clear.
        std::fill(out.begin() + std::ptrdiff_t(std::min(r.length, out.size())), out.end(), uint8_t(0));
        s.pixels = s.buffer.data();
    } else {
        // Uncompressed pixels are used where they lie in the pan data, without a copy.
        s.pixels = at;
    }
    s.decoded = true;
}

void oFrameAnimation::Copy(const AnimationSlot& s) {
    if (!target || target->PixelFormat() != pf32bit) return;
    // The target may have changed since the slot was placed: clip again.
    const int32_t width = std::min(s.visibleWidth, target->Width() - s.x);
    const int32_t height = std::min(s.visibleHeight, target->Height() - s.y);
    if (width <= 0 || height <= 0 || s.x < 0 || s.y < 0) return;
    const PanImage& image = s.data->images[s.imageIndex];
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* from = s.pixels + size_t(s.sourceX) * 4 + size_t(s.sourceY + r) * image.rowBytes;
        uint8_t* to = target->ScanLine(s.y + r) + size_t(s.x) * 4;
        for (int32_t c = 0; c < width; ++c, from += 4, to += 4) {
            // Alpha is a plain yes or no: 0 is left out, and another value replaces the target
            // pixel without blending.
            if (!image.opaque && from[3] == 0) continue;
            to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 0;
        }
    }
}

void oFrameAnimation::Draw(const TRect& rect) {
    for (int i = 0; i < kAnimSlotCount; ++i) {
        AnimationSlot& s = slots[size_t(i)];
        if (!s.active) continue;
        if (!s.decoded) Decode(s);
        if (s.hidden) continue;
        if (s.redraw || Meets(s.area, rect)) Copy(s);
        s.redraw = false;
        // A hidden slot does not get here, so its pending end waits until it is shown and drawn.
        if (s.endPending) {
            s.endPending = false;
            onEnd(i);
        }
    }
    dirty = false;
}

void oFrameAnimation::DrawAnimation(TBitmap& b, const TRect& rect) {
    // The pointer is kept for later Place and Start calls, so the bitmap must outlive them.
    target = &b;
    Draw(rect);
}

void oFrameAnimation::Release(int slot) {
    AnimationSlot& s = slots[size_t(slot)];
    s.running = false;
    playing = AnySlotRunning();
    if (playing) dirty = true;
    for (AnimationSlot& other : slots)
        if (other.clockSlot == slot + 1) other.clockSlot = 0;
    // The buffer is taken out before the reset and put back after it, since Decode writes into it
    // without allocating.
    std::vector<uint8_t> buffer = std::move(s.buffer);
    s = AnimationSlot{};
    s.buffer = std::move(buffer);
    usedMask &= uint8_t(~(1u << slot));
}

void oFrameAnimation::ReleaseAll() {
    for (int i = 0; i < kAnimSlotCount; ++i) Release(i);
    // Releasing a slot while others still run sets dirty, so it is cleared only after the loop.
    playing = false;
    dirty = false;
}

}  // namespace qen
