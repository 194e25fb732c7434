// The definition pass: the menu scripts and the body script are walked once
// at start-up, command by command without running anything, to record where
// their items begin.
#include "script/QenScriptUnit.h"

#include <cstring>

#include "data/Journal.h"
#include "script/InlineData.h"
#include "script/ScriptMessages.h"

namespace qen {

namespace {

constexpr uint8_t kMinRecordLength = 4;
constexpr uint8_t kCaptionCode = 122;
constexpr uint8_t kMessageDefinitionCode = 127;
constexpr uint8_t kItemEndSubCode = 6;
// An item command names a message-window part: body items 0 to 7 are parts
// 3 to 10, the special item is part 11. Other parts name no item.
constexpr uint8_t kFirstBodyPart = 3;
constexpr uint8_t kSpecialPart = 11;
constexpr char kSeparatorCaption[] = "-";
constexpr char kMenuPrefix[] = "Menu ";
constexpr char kBodyErrorPrefix[] = "Body Error";
constexpr char kBodyItemsErrorPrefix[] = "Message Body Error";
constexpr char kSpecialItemErrorPrefix[] = "Sp Body Error";

}  // namespace

int QENScript::DefinitionStep(std::string_view* caption, int* itemIndex) {
    ScriptCursor& c = *currentCursor;
    const uint32_t offset = c.currentOffset;
    const uint32_t avail = offset < c.codeSize ? c.codeSize - offset : 0;
    const CommandRecord rec{c.codeBase + offset, avail};
    const uint8_t length = rec.Length();
    c.commandOffset = offset;
    if (length < kMinRecordLength || length > avail) return kDefinitionBadCommand;
    c.currentOffset = offset + length;

    const uint32_t inlineStart = c.currentOffset;
    const uint32_t inlineLength = InlineDataLength(rec);
    if (inlineLength > c.codeSize - inlineStart) return kDefinitionBadCommand;
    c.currentOffset = inlineStart + inlineLength;

    const uint8_t code = rec.Code();
    if (code == kCaptionCode) {
        if (caption) {
            const auto* text = reinterpret_cast<const char*>(c.codeBase + inlineStart);
            *caption = std::string_view(text, strnlen(text, inlineLength));
        }
        return kDefinedMenuItem;
    }
    if (code == kMessageDefinitionCode && rec.U8(2) == kItemEndSubCode) {
        if (!itemIndex) return kDefinedBodyItem;
        const uint8_t part = rec.U8(3);
        if (part == kSpecialPart) {
            *itemIndex = 0;
            return kDefinedSpecialItem;
        }
        if (part >= kFirstBodyPart && part < kFirstBodyPart + kBodyItemCount) {
            *itemIndex = part - kFirstBodyPart;
            return kDefinedBodyItem;
        }
        return 0;
    }
    return 0;
}

bool QENScript::DefineMenuItems(int menu, std::string_view name) {
    ScriptCursor& c = *currentCursor;
    const size_t m = size_t(menu);
    auto fail = [&](const char* head) {
        std::string text(head);
        text += name;
        text += kNameCloseText;
        ShowScriptError(*this, text);
        if (JournalIsOn()) JournalScriptLoad(kMenuPrefix, name, false);
        return false;
    };
    do {
        std::string_view caption;
        const int step = DefinitionStep(&caption, nullptr);
        if (step == kDefinitionBadCommand) return fail(kMenuBadCommandText);
        if (step == kDefinedMenuItem) {
            const size_t i = size_t(menuItemCounts[m]);
            shell->AddMenuCaption(menu, caption);
            menuItemSelectable[m][i] = caption != kSeparatorCaption;
            menuItemChecked[m][i] = 0;
            menuItemOffsets[m][i] = c.currentOffset;  // the item's code begins behind its caption
            // Item 0 is the title; a menu holds at most 47 items.
            if (++menuItemCounts[m] >= kMenuItemCount) return fail(kMenuTooManyItemsText);
        }
        media->TickAnimation();
    } while (c.currentOffset < c.codeSize);
    return true;
}

bool QENScript::DefineBodyItems(std::string_view name) {
    ScriptCursor& c = *currentCursor;
    auto fail = [&](const char* text, const char* prefix) {
        ShowScriptError(*this, text);
        if (JournalIsOn()) JournalScriptLoad(prefix, name, false);
        return false;
    };
    do {
        int index = 0;
        const int step = DefinitionStep(nullptr, &index);
        if (step == kDefinitionBadCommand) return fail(kBodyBadCommandText, kBodyErrorPrefix);
        if (step == kDefinedBodyItem) {
            // Defined twice: the later definition holds, counted once.
            const size_t i = size_t(index);
            if (!bodyItemDefined[i]) ++bodyItemCount;
            bodyItemDefined[i] = 1;
            bodyItemEnabled[i] = 1;
            bodyItemOffsets[i] = c.currentOffset;
            if (bodyItemCount > kBodyItemCount) return fail(kBodyTooManyItemsText, kBodyItemsErrorPrefix);
        } else if (step == kDefinedSpecialItem) {
            if (!specialItemDefined) ++specialItemCount;
            specialItemDefined = 1;
            specialItemOffset = c.currentOffset;
            if (specialItemCount > 1) return fail(kBodyTooManySpecialText, kSpecialItemErrorPrefix);
        }
        media->TickAnimation();
    } while (c.currentOffset < c.codeSize);
    return true;
}

}  // namespace qen
