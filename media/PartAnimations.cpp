// The part-animation commands (op 46 with its fifteen sub-commands and op
// 47) and the cache regions of the shared animation buffer.
#include "media/PartAnimations.h"

#include <algorithm>
#include <new>

#include "data/ConfigBlock.h"
#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "script/QenScriptUnit.h"

namespace qen {
namespace {

// アニメデータが１つもロードされていません
constexpr char kNothingLoaded[] =
    "\x83" "A\x83j\x83\x81\x83" "f\x81[\x83^\x82\xaa\x82P\x82\xc2\x82\xe0\x83\x8d\x81[\x83h\x82\xb3\x82\xea\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// 指定した番号のアニメデータが見つかりませんでした
constexpr char kIdNotFound[] =
    "\x8ew\x92\xe8\x82\xb5\x82\xbd\x94\xd4\x8d\x86\x82\xcc\x83" "A\x83j\x83\x81\x83" "f\x81[\x83^\x82\xaa\x8c\xa9"
    "\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";
// パートアニメ用のバッファーメモリの確保が行われていません
constexpr char kNoBuffer[] =
    "\x83p\x81[\x83g\x83" "A\x83j\x83\x81\x97p\x82\xcc\x83o\x83" "b\x83t\x83@\x81[\x83\x81\x83\x82\x83\x8a\x82\xcc"
    "\x8am\x95\xdb\x82\xaa\x8ds\x82\xed\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// ロードするアニメのデータ番号は正の値で指定してください
constexpr char kNegativeId[] =
    "\x83\x8d\x81[\x83h\x82\xb7\x82\xe9\x83" "A\x83j\x83\x81\x82\xcc\x83" "f\x81[\x83^\x94\xd4\x8d\x86\x82\xcd\x90\xb3"
    "\x82\xcc\x92l\x82\xc5\x8ew\x92\xe8\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";
// パート指定に失敗しました
constexpr char kPartFailed[] = "\x83p\x81[\x83g\x8ew\x92\xe8\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// アニメデータ'
constexpr char kLoadHead[] = "\x83" "A\x83j\x83\x81\x83" "f\x81[\x83^'";
constexpr char kBadDataTail[] = "'\x82\xcc\x92\x86\x90g\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7";
constexpr char kNoSlotTail[] = "'\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kNotFoundTail[] = "'\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
constexpr char kNoRegionTail[] =
    "'\x82\xcc\x8ai\x94[\x83o\x83" "b\x83t\x83@\x81[\x82\xcc\x8am\x95\xdb\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd";
constexpr char kOpenTail[] = "'\x82\xcc\x83I\x81[\x83v\x83\x93\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kReadTail[] = "'\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kAnimeKind[] = "ANIME";
// Loads of animations are not counted in the access counts while this option bit is set.
constexpr uint32_t kNoAnimationAccessCounts = 0x20;
// As the count of sub 4, this value stands for the loop count stored in the part itself.
constexpr int32_t kOwnLoopCount = -32001;
constexpr int32_t kFrameLimit = 32000;

// Turns a negative result of LoadPanAnimation into the end of the error message; kReadFailed takes
// the default.
const char* FailureTail(int code) {
    switch (code) {
    case PartAnimations::kBadData: return kBadDataTail;
    case PartAnimations::kNoSlot: return kNoSlotTail;
    case PartAnimations::kNotFound: return kNotFoundTail;
    case PartAnimations::kNoRegion: return kNoRegionTail;
    case PartAnimations::kOpenFailed: return kOpenTail;
    default: return kReadTail;
    }
}

// Stores the value even if an earlier store gave a non-zero result, but returns that earlier
// result, so the first one is not lost.
CommandResult Stored(QENScript& script, uint16_t ref, int32_t value, CommandResult so_far) {
    const CommandResult r = script.StoreVariable(ref, value);
    return so_far != 0 ? so_far : r;
}

}  // namespace

PartAnimations::PartAnimations() {
    // The callback holds this, so the object must not change its address while the player can call
    // it.
    player.onEnd = [this](int slot) { OnAnimationEnd(slot); };
}

// ---------------------------------------------------------------------------
// The shared buffer and its regions
// ---------------------------------------------------------------------------

void PartAnimations::AllocAnimationBuffer(QENScript& script) {
    std::array<uint32_t, kAnimSlotCount> sizes{};
    uint64_t total = script.configBlock ? script.configBlock->panBufferSize : 0;
    if (total != 0) {
        // A configured size is split into equal parts, rounded down: 1003 gives 250 for each
        // region. Without one, the file layer supplies a size per region.
        sizes.fill(uint32_t(total / 4));
    } else if (files) {
        total = files->PanBufferSizes(kAnimSlotCount, sizes.data());
    }
    uint64_t offset = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        // Regions lie back to back, so sizes of 100 and 200 give offsets 0 and 100. Resetting them
        // also drops whatever they held.
        regions[i] = Region{};
        regions[i].offset = uint32_t(offset);
        regions[i].size = sizes[i];
        offset += sizes[i];
    }
    if (total == 0) return;
    try {
        // The block is as long as the regions together, which can be a little less than total
        // after rounding. hasBlock is set only once the memory is there, and Load refuses to work
        // without it.
        block.assign(size_t(offset), 0);
        hasBlock = true;
    } catch (const std::bad_alloc&) {
        script.waitState = 3;
    }
}

// Entries number regions from 1, and 0 or less means none. Several slots can share a region, so it
// is freed only with its last user: if slots 0 and 2 use region 1, forgetting slot 0 keeps it and
// forgetting slot 2 then frees it. The entry is cleared first so that the search does not find the
// slot itself.
void PartAnimations::ForgetAnimSlot(int slot) {
    Entry& e = entries[size_t(slot)];
    const int32_t region = e.region;
    e = Entry{};
    if (region <= 0 || region > kAnimSlotCount) return;
    for (const Entry& other : entries)
        if (other.region == region) return;
    Region& r = regions[size_t(region - 1)];
    r.inUse = false, r.fileIndex = 0, r.name.clear(), r.pan.reset();
}

// The player goes first, because it was started with a pointer to the region's pan, which
// ForgetAnimSlot may destroy.
void PartAnimations::ReleaseSlot(int slot) {
    player.Release(slot);
    ForgetAnimSlot(slot);
}

void PartAnimations::ReleaseAllAnimations() {
    if (player.usedMask == 0) return;
    for (AnimationSlot& s : player.slots) s.running = false;
    player.ReleaseAll();
    for (int i = 0; i < kAnimSlotCount; ++i) ForgetAnimSlot(i);
}

// Runs from inside the player, so a slot can vanish during a player call. Slots loaded without the
// release flag stay loaded after their end.
void PartAnimations::OnAnimationEnd(int slot) {
    if (entries[size_t(slot)].releaseAtEnd) ReleaseSlot(slot);
}

// Returns a slot number, -1 when the id -1 addresses all slots, or -4 when there is nothing to act
// on. The test for an empty player comes first, so -1 also gives -4 while nothing is loaded.
int PartAnimations::FindAnimSlot(QENScript& script, int32_t id, bool report) {
    if (player.usedMask == 0) {
        if (report) script.ReportError(kNothingLoaded);
        return -4;
    }
    if (id == -1) return -1;
    for (int i = 0; i < kAnimSlotCount; ++i)
        if (entries[size_t(i)].id == id && player.slots[size_t(i)].active) return i;
    if (report) script.ReportError(kIdNotFound);
    return -4;
}

int PartAnimations::LoadPanAnimation(QENScript& script, FileRef ref, const std::string& name, int clockSlot,
                                     bool release, int32_t y, int32_t x) {
    const std::string file = name + ".PAN";
    const ResourceType type = ref.type();
    const int64_t size = files ? files->Size(type, &ref, file) : -1;
    if (size < 0) return kNotFound;
    const uint32_t index = ref.hint();
    int region = -1;
    for (int i = 0; i < kAnimSlotCount; ++i) {
        const Region& r = regions[size_t(i)];
        // A region that already holds the same file is shared, which saves both the space and the
        // reading.
        if (r.inUse && r.pan && r.fileIndex == index && SjisSameText(r.name, name)) region = i;
    }
    const bool fresh = region < 0;
    if (fresh) {
        // Takes the highest-numbered free region that is large enough; if regions 1 and 3 both
        // fit, 3 is used.
        for (int i = kAnimSlotCount - 1; i >= 0 && region < 0; --i)
            if (!regions[size_t(i)].inUse && uint64_t(size) <= regions[size_t(i)].size) region = i;
        if (region < 0) return kNoRegion;
        Region& r = regions[size_t(region)];
        const FileHandle h = files->Open(type, &ref, kOpenRead, file);
        if (h == kNoFile) return kOpenFailed;
        uint8_t* at = block.data() + r.offset;
        const bool whole = files->Seek(h, 0, 0) == 0 && files->Read(h, at, size) == size;
        files->Close(h);
        if (!whole) return kReadFailed;
        r.pan = PreparePan(std::span<const uint8_t>(at, size_t(size)));
        if (!r.pan) return kBadData;
        // The region is claimed only after the data was read and checked, so the failures above
        // leave it free for the next load.
        r.inUse = true, r.fileIndex = index, r.name = name;
    }
    Region& r = regions[size_t(region)];
    const int slot = player.Start(0, &*r.pan, false, clockSlot, y, x);
    if (slot < 0) {
        // No entry holds a region just filled: free it again.
        if (fresh) r.inUse = false, r.fileIndex = 0, r.name.clear(), r.pan.reset();
        return kNoSlot;
    }
    // Counted only once a slot has really started, and also when the data came from a shared
    // region.
    if (!(script.optionBits & kNoAnimationAccessCounts)) script.systemHost->IncrementAccessCount(ref.bytes, name);
    // The id -2 is a placeholder that Load replaces as soon as this returns. The region is stored
    // plus one, to match the numbering in ForgetAnimSlot.
    entries[size_t(slot)] = Entry{-2, region + 1, release};
    everLoaded_ = true;
    return slot;
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

template <typename Fn>
void PartAnimations::ForSlots(int slot, Fn fn) {
    // Index loops: a callback may release slots meanwhile.
    for (int i = 0; i < kAnimSlotCount; ++i)
        if ((slot < 0 || i == slot) && player.slots[size_t(i)].active) fn(i, player.slots[size_t(i)]);
}

// Sub 0 is handled before the lookup because it needs no loaded animation. Unknown subs do
// nothing, and a result of 3 follows a reported error.
CommandResult PartAnimations::Command(QENScript& script, const CommandRecord& rec) {
    const int sub = rec.U8(2);
    if (sub == 0) return Load(script, rec);
    if (sub > 14) return 0;
    const int32_t id = script.SignedShort(rec, 4, rec.Bit(3, 0));
    const int slot = FindAnimSlot(script, id, sub != 9);
    // Hiding an animation that is not loaded is no error, so sub 9 looks it up without a report
    // and returns 0.
    if (slot == -4) return sub == 9 ? 0 : 3;
    switch (sub) {
    case 1:
        ForSlots(slot, [&](int n, AnimationSlot& s) {
            player.Retime(n);
            // Read after Retime, so that a slot released meanwhile is not marked as running.
            s.running = s.active;
        });
        player.playing = true;
        return 1;
    case 2:
        // Goes back to the first frame with the part's full loop count but leaves running as it
        // was: a stopped animation stays stopped.
        ForSlots(slot, [&](int n, AnimationSlot& s) {
            s.frameNumber = 0;
            player.Retime(n);
            s.endPending = false;
            s.loopsLeft = s.part->loops;
        });
        return 1;
    case 3: Finish(slot); return 1;
    case 4:
        if (slot >= 0) {
            AnimationSlot& s = player.slots[size_t(slot)];
            const int32_t count = script.SignedShort(rec, 6, rec.Bit(3, 1));
            s.loopsLeft = int16_t(count == kOwnLoopCount ? s.part->loops : count);
        }
        return 0;
    case 5: return SetPartCommand(script, rec, slot);
    case 6:
        // Stopping a single slot never clears playing here; only stopping all of them does.
        if (slot >= 0) {
            player.slots[size_t(slot)].running = false;
            if (player.AnySlotRunning()) player.playing = true;
        } else {
            for (AnimationSlot& s : player.slots) s.running = false;
            player.playing = false;
        }
        return 1;
    case 7: SetFrame(slot, script.SignedShort(rec, 6, rec.Bit(3, 1))); return 1;
    case 8: Show(slot, true); return 1;
    case 9: Show(slot, false); return 1;
    case 10:
        // The same steps as ReleaseAllAnimations, whose test for an empty player FindAnimSlot has
        // already made.
        if (slot < 0) {
            for (AnimationSlot& s : player.slots) s.running = false;
            player.ReleaseAll();
            for (int i = 0; i < kAnimSlotCount; ++i) ForgetAnimSlot(i);
        } else {
            ReleaseSlot(slot);
        }
        return 1;
    case 11: return Move(script, rec, slot);
    // Only subs 12 to 14 get here.
    default: return Query(script, rec, sub, slot);
    }
}

CommandResult PartAnimations::Load(QENScript& script, const CommandRecord& rec) {
    const int32_t id = script.SignedShort(rec, 4, rec.Bit(3, 0));
    int32_t x = script.SignedShort(rec, 6, rec.Bit(3, 1));
    int32_t y = script.SignedShort(rec, 8, rec.Bit(3, 2));
    const bool release = rec.U8(10) == 1;
    std::string_view inlineName;
    if (!script.TakeInlineText(rec.U8(11), inlineName)) return 3;
    if (!hasBlock) {
        script.ReportError(kNoBuffer);
        return 3;
    }
    if (id < 0) {
        script.ReportError(kNegativeId);
        return 3;
    }
    FileRef ref;
    ref.bytes = {rec.U8(12), rec.U8(13), rec.U8(14), rec.U8(15)};
    // LoadPanAnimation appends the extension itself, so the script may give the name with or
    // without one.
    const std::string name = ReplaceExtension(inlineName, "");
    for (int n = 0; n < kAnimSlotCount; ++n) {
        Entry& e = entries[size_t(n)];
        if (e.id != id) continue;
        const Region* r = e.region > 0 && e.region <= kAnimSlotCount ? &regions[size_t(e.region - 1)] : nullptr;
        // The id alone is not enough: the region must still hold this very file and the slot must
        // be active. Then the animation restarts at part 0 in its new place without reading the
        // file again.
        if (r && r->inUse && r->fileIndex == ref.hint() && SjisSameText(r->name, name) &&
            player.slots[size_t(n)].active) {
            if (!player.SetPart(n, 0, kAnimFirstFrame, false)) {
                script.ReportError(kPartFailed);
                return 3;
            }
            e.releaseAtEnd = release;
            player.Place(n, x, y);
            return 1;
        }
        // Other data, or a region no longer held: the slot is released
        // either way, so it never draws from a region reused meanwhile.
        ReleaseSlot(n);
        break;
    }
    // A new slot has no previous position to keep, so this marker becomes the default placement.
    // That also holds when the id was loaded before with other data, since its slot has just been
    // released.
    if (x == kAnimAtPrevious) x = kAnimAtOriginPlusPart;
    if (y == kAnimAtPrevious) y = kAnimAtOriginPlusPart;
    // Mind the order: y comes before x here, while Place takes x first.
    const int slot = LoadPanAnimation(script, ref, name, -1, release, y, x);
    if (slot >= 0) {
        entries[size_t(slot)].id = id;
        return 1;
    }
    // A missing file is a missing material too.
    if ((slot == kOpenFailed || slot == kNotFound) && script.materialCheckFlag) {
        script.shell->ReportMissingMaterial(script, name, kAnimeKind);
        return 0;
    }
    script.ReportError(std::string(kLoadHead) + BareFileName(inlineName) + FailureTail(slot));
    return 3;
}

// Jumps to the last frame, number 4 of 5, and stops there with the end pending. PreparePan refuses
// parts without frames, so the subtraction cannot wrap.
void PartAnimations::Finish(int slot) {
    ForSlots(slot, [&](int, AnimationSlot& s) {
        player.dirty = true;
        s.loopsLeft = 1;
        s.running = false;
        s.frameNumber = uint16_t(s.part->frames.size() - 1);
        s.redraw = true;
        s.endPending = true;
        // The area is marked before ShowFrameImage gets the slot, so it is still that of the old
        // image. An unchanged image needs no such mark.
        if (s.Frame().image != s.imageIndex) player.AddDirty(s.area);
        player.ShowFrameImage(s);
    });
}

// Frame numbers outside the part are pulled to its ends: with 5 frames, 9 becomes 4 and -3 becomes
// 0. A pending end is cancelled, and running is left alone, so a running animation goes on from
// the new frame.
void PartAnimations::SetFrame(int slot, int32_t frame) {
    ForSlots(slot, [&](int, AnimationSlot& s) {
        player.dirty = true;
        s.frameNumber = uint16_t(std::clamp<int32_t>(frame, 0, int32_t(s.part->frames.size()) - 1));
        s.redraw = true;
        s.endPending = false;
        if (s.Frame().image != s.imageIndex) player.AddDirty(s.area);
        player.ShowFrameImage(s);
    });
}

void PartAnimations::Show(int slot, bool show) {
    ForSlots(slot, [&](int, AnimationSlot& s) {
        player.dirty = true;
        s.hidden = !show;
        s.redraw = true;
        player.AddDirty(s.area);
    });
    // For a single slot the flag is worked out again from all of them. Inactive slots count as
    // hidden, so hiding the last visible animation sets it.
    if (slot < 0) {
        player.allHidden = !show;
    } else {
        player.allHidden = std::all_of(player.slots.begin(), player.slots.end(),
                                       [](const AnimationSlot& s) { return !s.active || s.hidden; });
    }
    // A separate pass, so that every hidden flag and allHidden are settled before any slot is
    // retimed.
    ForSlots(slot, [&](int n, AnimationSlot&) { player.Retime(n); });
}

CommandResult PartAnimations::SetPartCommand(QENScript& script, const CommandRecord& rec, int slot) {
    // A negative part number selects part 0.
    const int32_t part = std::max<int32_t>(script.SignedShort(rec, 6, rec.Bit(3, 1)), 0);
    int32_t frame = kAnimFirstFrame;
    // Bit 7 says that the record gives a frame; otherwise the part begins at its first frame. The
    // first-frame marker is exempt from the clamp, which turns 32767 into 32000.
    if (rec.Bit(3, 7)) {
        frame = script.SignedShort(rec, 8, rec.Bit(3, 2));
        if (frame != kAnimFirstFrame) frame = std::clamp(frame, -kFrameLimit, kFrameLimit);
    }
    // This command works on one slot only, so the id for all slots ends in the same error as a
    // part that cannot be set.
    if (slot < 0 || !player.SetPart(slot, part, frame, false)) {
        script.ReportError(kPartFailed);
        return 3;
    }
    return 0;
}

// The coordinates sit two bytes further on than in Load, at 8 and 10. The id for all slots moves
// nothing and still returns 1.
CommandResult PartAnimations::Move(QENScript& script, const CommandRecord& rec, int slot) {
    const int32_t x = script.SignedShort(rec, 8, rec.Bit(3, 1));
    const int32_t y = script.SignedShort(rec, 10, rec.Bit(3, 2));
    if (slot < 0) return 1;
    player.Place(slot, x, y);
    player.Retime(slot);
    return 1;
}

CommandResult PartAnimations::Query(QENScript& script, const CommandRecord& rec, int sub, int slot) {
    if (slot < 0) return 0;
    const AnimationSlot& s = player.slots[size_t(slot)];
    int32_t first = 0, second = 0;
    if (sub == 12) {
        first = s.x, second = s.y;
    } else if (sub == 13) {
        // The two bits add up independently: a part offset of (5, 3) and an origin of (10, 20)
        // give (15, 23) with both set, and (0, 0) with neither.
        if (rec.Bit(3, 7)) first += s.part->x, second += s.part->y;
        if (rec.Bit(3, 6)) first += s.data->originX, second += s.data->originY;
    } else {
        first = s.partNumber, second = s.frameNumber;
    }
    // The inner call runs first, so the first value is stored before the second; if both
    // references name one variable, the second value remains.
    return Stored(script, rec.U16(10), second, Stored(script, rec.U16(8), first, 0));
}

// Stores -2 until a first load has succeeded, and afterwards for an id that no entry holds. A
// negative id asks whether any slot is in use, so stopped animations count too, while a single id
// gives 1 only if its slot is running.
CommandResult PartAnimations::IsPlaying(QENScript& script, int32_t id, uint16_t dest) {
    int32_t value = -2;
    if (everLoaded_) {
        if (id < 0) {
            value = player.usedMask != 0 ? 1 : 0;
        } else {
            for (int i = 0; i < kAnimSlotCount; ++i)
                if (entries[size_t(i)].id == id) value = player.slots[size_t(i)].running ? 1 : 0;
        }
    }
    return script.StoreVariable(dest, value);
}

}  // namespace qen
