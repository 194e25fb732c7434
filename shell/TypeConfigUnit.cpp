/*
 * Builds the typing dialog from one table and carries values both ways between its controls and
 * the caller's data. The constructor makes a radio group from each entry of kSpellingGroups, and
 * FormShow and OKClick walk the same table, finding each group again by its name. FormShow copies
 * the caller's spellings and options into the controls; only OKClick writes them back, so
 * cancelling leaves them as they were. That data is held by reference and must outlive the dialog.
 */
#include "shell/TypeConfigUnit.h"

#include <cstring>
#include <string>

#include "platform/GameNameResolver.h"

namespace qen {

// The order sets the place within a row, not the slot: XTU stands in row 1 because it has three
// items, yet edits slot 25. Names must be unique, since the controls are looked up by them.
const SpellingGroup kSpellingGroups[kSpellingGroupCount] = {
    {"SI", "シ", {"SI", "SHI"}, 0, 0},
    {"TI", "チ", {"TI", "CHI"}, 1, 0},
    {"TU", "ツ", {"TU", "TSU"}, 2, 0},
    {"HU", "フ", {"HU", "FU"}, 3, 0},
    {"JI", "ジ", {"JI", "ZI"}, 4, 0},
    {"SYA", "シャ", {"SYA", "SHA"}, 5, 0},
    {"SYU", "シュ", {"SYU", "SHU"}, 6, 0},
    {"SYE", "シェ", {"SYE", "SHE"}, 7, 0},
    {"SYO", "ショ", {"SYO", "SHO"}, 8, 0},
    {"CHA", "チャ", {"CHA", "CYA", "TYA"}, 9, 1},
    {"CHU", "チュ", {"CHU", "CYU", "TYU"}, 10, 1},
    {"CHE", "チェ", {"CHE", "CYE", "TYE"}, 11, 1},
    {"CHO", "チョ", {"CHO", "CYO", "TYO"}, 12, 1},
    {"JA", "ジャ", {"JA", "JYA", "ZYA"}, 13, 1},
    {"JU", "ジュ", {"JU", "JYU", "ZYU"}, 14, 1},
    {"JE", "ジェ", {"JE", "JYE", "ZYE"}, 15, 1},
    {"JO", "ジョ", {"JO", "JYO", "ZYO"}, 16, 1},
    {"XTU", "ッ", {"XTU", "XTSU", "LTU"}, 25, 1},
    {"XA", "ァ", {"XA", "LA"}, 17, 2},
    {"XI", "ィ", {"XI", "LI"}, 18, 2},
    {"XU", "ゥ", {"XU", "LU"}, 19, 2},
    {"XE", "ェ", {"XE", "LE"}, 20, 2},
    {"XO", "ォ", {"XO", "LO"}, 21, 2},
    {"XYA", "ャ", {"XYA", "LYA"}, 22, 2},
    {"XYU", "ュ", {"XYU", "LYU"}, 23, 2},
    {"XYO", "ョ", {"XYO", "LYO"}, 24, 2},
    {"TWU", "トゥ", {"TWU", "TOLU"}, 28, 2},
    {"XKA", "ヵ", {"XKA", "LKA"}, 26, 3},
    {"XKE", "ヶ", {"XKE", "LKE"}, 27, 3},
};

namespace {

// The fullest rows hold nine groups: 8 + 9 x 61 = 557, just inside the dialog's width of 560.
constexpr int32_t kGroupWidth = 61;
constexpr int32_t kGroupsLeft = 8, kGroupsTop = 28;
// The second row's groups hold three items.
constexpr int32_t kRowHeights[4] = {48, 64, 48, 48};

// The length is limited to the slot's size, so a slot without a terminating zero is not read past
// its end.
std::string SlotText(const RomajiTable& table, int slot) {
    const auto& s = table[size_t(slot)];
    return std::string(s.data(), strnlen(s.data(), s.size()));
}

}  // namespace

// The handlers set here capture this object, so it has to stay where it is while the form is in
// use.
TTypeConfigForm::TTypeConfigForm(RomajiTable& spellings, uint8_t& doubledConsonant, uint8_t& singleN)
    : spellings_(spellings), doubledConsonant_(doubledConsonant), singleN_(singleN) {
    form.Define("TTypeConfigForm", "タイピング設定", 560, 280, "OK", "Cancel");
    form.Add({.kind = ControlKind::Label, .name = "Label1", .caption = "タイピング時のローマ字の適用条件を設定できます",
              .bounds = Bounds(8, 8, 540, 14)});
    int32_t rowTop[4] = {kGroupsTop, 0, 0, 0};
    // Adds up the heights above each row, giving tops of 28, 76, 140 and 188.
    for (int r = 1; r < 4; ++r) rowTop[r] = rowTop[r - 1] + kRowHeights[r - 1];
    int column[4] = {};
    for (const SpellingGroup& g : kSpellingGroups) {
        DialogControl c{.kind = ControlKind::RadioGroup, .name = g.name, .caption = g.caption};
        for (const char* item : g.items)
            if (item) c.items.push_back(item);
        c.itemIndex = 0;  // the designer's choice until the dialog shows
        // Each row counts its own columns. XTU, the ninth group of row 1, lands at left 8 + 8 x 61
        // = 496 and top 76.
        c.bounds = Bounds(kGroupsLeft + column[g.row]++ * kGroupWidth, rowTop[g.row], kGroupWidth, kRowHeights[g.row]);
        form.Add(std::move(c));
    }
    // Row 3 has only two groups, so the check boxes fit to their right, from 8 + 122 + 12 = 142.
    const int32_t optionsLeft = kGroupsLeft + 2 * kGroupWidth + 12;
    form.Add({.kind = ControlKind::CheckBox, .name = "TTCB", .caption = "可能な場合に次の文字を重ねて「ッ」を処理する",
              .bounds = Bounds(optionsLeft, rowTop[3] + 6, 400, 17)});
    form.Add({.kind = ControlKind::CheckBox, .name = "NNCB", .caption = "可能な場合に「ン」を「N」一文字で処理する",
              .bounds = Bounds(optionsLeft, rowTop[3] + 26, 400, 17)});
    form.Add({.kind = ControlKind::Button, .name = "OK", .caption = "OK", .bounds = Bounds(392, 246, 75, 25),
              .modalResult = mrOk, .onClick = [this] { OKClick(); }});
    form.Add({.kind = ControlKind::Button, .name = "Cancel", .caption = "Cancel", .bounds = Bounds(474, 246, 75, 25),
              .modalResult = mrCancel});
    form.onShow = [this] { FormShow(); };
}

void TTypeConfigForm::FormShow() {
    for (const SpellingGroup& g : kSpellingGroups) SelectSpelling(form.Get(g.name), g.slot);
    form.SetChecked("TTCB", doubledConsonant_ != 0);
    form.SetChecked("NNCB", singleN_ != 0);
}

void TTypeConfigForm::OKClick() {
    for (const SpellingGroup& g : kSpellingGroups) StoreSpelling(form.Get(g.name), g.slot);
    doubledConsonant_ = form.Get("TTCB").checked ? 1 : 0;
    singleN_ = form.Get("NNCB").checked ? 1 : 0;
}

// Both sides are case-folded, so a stored "la" selects LA. A spelling that is not on offer leaves
// the index at -1, and StoreSpelling then skips the group, so such a spelling survives a press of
// OK.
void TTypeConfigForm::SelectSpelling(DialogControl& group, int slot) {
    group.itemIndex = -1;
    const std::string spelling = FoldAsciiCase(SlotText(spellings_, slot));
    for (size_t i = 0; i < group.items.size(); ++i) {
        if (FoldAsciiCase(group.items[i]) == spelling) {
            group.itemIndex = int(i);
            return;
        }
    }
}

void TTypeConfigForm::StoreSpelling(const DialogControl& group, int slot) {
    if (group.itemIndex < 0 || group.itemIndex >= int(group.items.size())) return;
    const std::string spelling = FoldAsciiCase(group.items[size_t(group.itemIndex)]);
    // A slot keeps seven letters and its terminating zero.
    if (spelling.size() > kRomajiSlotBytes - 1) return;
    auto& s = spellings_[size_t(slot)];
    // Clears the whole slot first: writing "xtu" over "xtsu" would otherwise leave its last letter
    // behind and read as "xtuu".
    s.fill('\0');
    std::memcpy(s.data(), spelling.data(), spelling.size());
}

}  // namespace qen
