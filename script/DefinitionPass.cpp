// The definition pass: walks a menu or body script once at load, without
// running it, and records where its items begin.
#include "script/QenScriptUnit.h"

#include "data/Journal.h"
#include "script/InlineData.h"
#include "script/ScriptMessages.h"

namespace qen {

namespace {

constexpr int kFirstBodyPart = 3;  // body items are message parts 3 to 10
constexpr int kSpecialPart = 11;

}  // namespace

// Leaves the cursor behind the command's fixed part and inline data, so the offset a caller reads
// next is where the item's own commands begin. A 4-byte code 122 at offset 100 with byte 2 equal
// to 5 leaves it at 109. On kBad the cursor may already have moved.
QENScript::DefinitionStep QENScript::StepDefinition(std::string_view* caption, int* itemIndex) {
    ScriptCursor& c = *currentCursor;
    const uint32_t offset = c.currentOffset;
    const CommandRecord rec = c.Record();
    const uint8_t length = rec.Length();
    c.commandOffset = offset;
    c.currentOffset = offset + length;
    // The lower bound also guarantees progress: a length of 0 would leave the cursor in place and
    // the callers' loops would never end.
    if (length < CommandRecord::kMinLength || length > rec.avail) return DefinitionStep::kBad;

    // Inline data must lie inside the code, or the walk would leave it.
    const uint32_t inlineLength = InlineDataLength(rec);
    const uint32_t inlineStart = c.currentOffset;
    if (!c.Holds(inlineLength)) return DefinitionStep::kBad;
    // The block behind code 84 is stepped over whole, so item commands inside it are not recorded.
    c.currentOffset += inlineLength;

    if (rec.Code() == 122) {
        if (caption) *caption = InlineText(c.codeBase + inlineStart, inlineLength);
        return DefinitionStep::kMenuItem;
    }
    if (rec.Code() == 127 && rec.U8(2) == 6) {
        // The menu walk passes no index and ignores body items, whatever their part number.
        if (!itemIndex) return DefinitionStep::kBodyItem;
        // Message parts 3 to 10 are the body items, message part 11 the special item; any other
        // part names no item that exists.
        const int part = rec.U8(3);
        // Keeps the body index within 0 to 7: part 3 gives 0, part 10 gives 7, part 2 or 12 is
        // refused.
        if (part < kFirstBodyPart || part > kSpecialPart) return DefinitionStep::kBad;
        if (part == kSpecialPart) {
            *itemIndex = 0;
            return DefinitionStep::kSpecialItem;
        }
        *itemIndex = part - kFirstBodyPart;
        return DefinitionStep::kBodyItem;
    }
    return DefinitionStep::kOther;
}

// The count is not reset here, so new items follow those already counted, and a failure leaves the
// items recorded so far in place. When run, code 122 ends an item (CmdItemEnd), so one item's
// commands stop at the next item's 122.
bool QENScript::DefineMenuItems(int menu, std::string_view name) {
    ScriptCursor& c = *currentCursor;
    int32_t& count = menuItemCounts[size_t(menu)];
    auto fail = [&](std::string_view head) {
        ShowScriptError(*this, WithQuotedName(head, name));
        if (JournalIsOn()) JournalScriptLoad("Menu ", name, false);
        return false;
    };
    while (c.currentOffset < c.codeSize) {
        std::string_view caption;
        const DefinitionStep step = StepDefinition(&caption, nullptr);
        if (step == DefinitionStep::kBad) return fail(kMenuBadCommandText);
        if (step == DefinitionStep::kMenuItem) {
            const size_t i = size_t(count);
            shell->AddMenuCaption(menu, caption);
            // A lone hyphen still takes an index and an offset, but cannot be selected.
            menuItemSelectable[menu][i] = caption != "-";
            menuItemChecked[menu][i] = 0;
            menuItemOffsets[size_t(menu)][i] = c.currentOffset;
            if (++count >= kMenuItemCount) return fail(kMenuTooManyItemsText);
        }
        media->TickAnimation();
    }
    return true;
}

bool QENScript::DefineBodyItems(std::string_view name) {
    ScriptCursor& c = *currentCursor;
    auto fail = [&](const char* text, const char* prefix) {
        ShowScriptError(*this, text);
        if (JournalIsOn()) JournalScriptLoad(prefix, name, false);
        return false;
    };
    while (c.currentOffset < c.codeSize) {
        int index = 0;
        const DefinitionStep step = StepDefinition(nullptr, &index);
        if (step == DefinitionStep::kBad) return fail(kBodyBadCommandText, "Body Error");
        if (step == DefinitionStep::kBodyItem) {
            const size_t i = size_t(index);
            // A part defined twice counts once, and the later definition's offset replaces the
            // earlier one.
            if (!bodyItemDefined[i]) ++bodyItemCount;
            bodyItemDefined[i] = 1;
            bodyItemEnabled[i] = 1;
            bodyItemOffsets[i] = c.currentOffset;
            if (bodyItemCount > kBodyItemCount) return fail(kBodyTooManyItemsText, "Message Body Error");
        } else if (step == DefinitionStep::kSpecialItem) {
            if (!specialItemDefined) ++specialItemCount;
            specialItemDefined = 1;
            specialItemOffset = c.currentOffset;
            if (specialItemCount > 1) return fail(kBodyTooManySpecialText, "Sp Body Error");
        }
        media->TickAnimation();
    }
    return true;
}

}  // namespace qen
