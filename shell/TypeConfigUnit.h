#pragma once
// The typing settings dialog: for 29 kana the romaji spelling the typing
// game accepts, one radio group each, and the two typing options (a doubled
// consonant for "ッ", a single "n" for "ン").
#include <cstdint>

#include "platform/DialogForm.h"
#include "shell/QenEngineUnit.h"

namespace qen {

// The radio groups in their rows: name, caption, items, the spelling slot.
struct SpellingGroup {
    const char* name;
    const char* caption;  // UTF-8
    const char* items[3];  // nullptr after the last
    int slot;
    int row;  // 0 to 3
};
inline constexpr int kSpellingGroupCount = 29;
extern const SpellingGroup kSpellingGroups[kSpellingGroupCount];

class TTypeConfigForm {
public:
    // The dialog over the spelling table and the two options it edits.
    TTypeConfigForm(RomajiTable& spellings, uint8_t& doubledConsonant, uint8_t& singleN);

    DialogForm form;

    void FormShow();
    void OKClick();
    // The group's item equal to the slot's spelling (letter case aside), or
    // none.
    void SelectSpelling(DialogControl& group, int slot);
    // The chosen item in lowercase into the slot; nothing without a choice or
    // for an item longer than a slot holds.
    void StoreSpelling(const DialogControl& group, int slot);

private:
    RomajiTable& spellings_;
    uint8_t& doubledConsonant_;
    uint8_t& singleN_;
};

}  // namespace qen
