#pragma once
// A window's menu as the engine builds it: top items with their drop-down
// items, each with a caption (Shift-JIS), a tag, check and enable states and
// a click handler. A caption "-" is a separator line. The backend draws the
// menu and reports the item the player chose; the item's OnClick runs then.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qen {

class TMenuItem {
public:
    std::string Caption;
    int32_t Tag = 0;
    bool Checked = false;
    bool Enabled = true;
    std::function<void(TMenuItem&)> OnClick;

    bool IsLine() const { return Caption == "-"; }
    int Count() const { return int(items_.size()); }
    TMenuItem& Items(int i) { return *items_[size_t(i)]; }
    const TMenuItem& Items(int i) const { return *items_[size_t(i)]; }
    TMenuItem& Add() { return *items_.emplace_back(std::make_unique<TMenuItem>()); }
    // At position i (clamped to the end).
    TMenuItem& Insert(int i) {
        const size_t at = std::min(size_t(i < 0 ? 0 : i), items_.size());
        return **items_.insert(items_.begin() + ptrdiff_t(at), std::make_unique<TMenuItem>());
    }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TMainMenu {
public:
    TMenuItem Items;  // the top items are its children
};

}  // namespace qen
