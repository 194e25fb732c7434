// ".PAN" part animations from arbitrary input: prepared, started in every
// slot it allows, ticked and drawn onto a 64x64 target. Every outcome is
// fine except a crash, an overrun or a hang.
#include <cstddef>
#include <cstdint>

#include "media/oFrameAnimation.h"
#include "platform/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qen::ScopedManualClock clock(1000);
    static qen::oFrameAnimation player;
    static qen::TBitmap target(64, 64, qen::pf32bit);
    player.ReleaseAll();
    player.target = &target;
    const auto pan = qen::PreparePan({data, size});
    if (!pan) return 0;
    for (size_t part = 0; part < pan->parts.size() && part < 4; ++part) {
        const int32_t x = int32_t(part * 40) - 30;
        const int slot = player.Start(int(part), &*pan, true, part ? 0 : -1, x / 2, x);
        if (slot < 0) __builtin_trap();
        player.slots[size_t(slot)].running = true;
        player.SetPart(slot, int(pan->parts.size() - 1), -7, false);
    }
    player.playing = true;
    for (uint32_t step : {67u, 1000u, 5000u, 70u}) {
        qen::Clock::Set(qen::timeGetTime() + step);
        player.Tick();
        player.Draw(qen::Rect(0, 0, 64, 64));
    }
    player.ReleaseAll();
    return 0;
}
