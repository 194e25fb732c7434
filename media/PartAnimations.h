#pragma once
// The part-animation commands: the script's animation ids tied to the
// player's four slots, and the shared animation buffer split into four cache
// regions, so that loading a file already in memory reads nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileRef.h"
#include "media/PanData.h"
#include "media/oFrameAnimation.h"
#include "script/CommandRecord.h"

namespace qen {

class QENFile;
class QENScript;

class PartAnimations {
public:
    // Load results of LoadPanAnimation.
    enum LoadCode { kOpenFailed = -1, kNoRegion = -2, kReadFailed = -3, kNotFound = -5, kNoSlot = -6, kBadData = -7 };

    struct Region {
        bool inUse = false;
        uint32_t offset = 0, size = 0;
        uint32_t fileIndex = 0;  // the 24-bit index of the file's reference
        std::string name;        // whole, so that long names never match by a prefix
        std::optional<PanData> pan;
    };
    struct Entry {
        int32_t id = -1;  // -1 free, -2 while its load completes
        int32_t region = 0;  // region index + 1, 0 = none
        bool releaseAtEnd = false;
    };

    PartAnimations();
    QENFile* files = nullptr;
    oFrameAnimation player;
    std::vector<uint8_t> block;
    bool hasBlock = false;
    std::array<Region, kAnimSlotCount> regions;
    std::array<Entry, kAnimSlotCount> entries;

    void AllocAnimationBuffer(QENScript& script);
    CommandResult Command(QENScript& script, const CommandRecord& rec);
    CommandResult IsPlaying(QENScript& script, int32_t id, uint16_t dest);
    void ReleaseAllAnimations();
    // Whether a tick may change something: a slot runs, or a change waits
    // for its redraw (and perhaps an end callback after it).
    bool Playing() const { return (player.playing && player.AnySlotRunning()) || player.dirty; }

    // Slot, -1 for the id -1 (all), or -4 (after an error box when report).
    int FindAnimSlot(QENScript& script, int32_t id, bool report);
    int LoadPanAnimation(QENScript& script, FileRef ref, const std::string& name, int clockSlot, bool release,
                         int32_t y, int32_t x);
    void ForgetAnimSlot(int slot);
    void ReleaseSlot(int slot);
    void OnAnimationEnd(int slot);

private:
    // Some animation was loaded once: op 47 gives -2 until then.
    bool everLoaded_ = false;
    CommandResult Load(QENScript& script, const CommandRecord& rec);
    CommandResult SetPartCommand(QENScript& script, const CommandRecord& rec, int slot);
    CommandResult Move(QENScript& script, const CommandRecord& rec, int slot);
    CommandResult Query(QENScript& script, const CommandRecord& rec, int sub, int slot);
    // Runs fn on the slot, or on every active slot for -1.
    template <typename Fn>
    void ForSlots(int slot, Fn fn);
    void Finish(int slot);
    void SetFrame(int slot, int32_t frame);
    void Show(int slot, bool show);
};

}  // namespace qen
