#pragma once
// The menu bars of the main window and what the player is doing with them,
// shared by both backends: the window's own bar and the stay-on-top bar of
// full screen, which covers it while shown; whether the bar has the keyboard
// or a drop-down is open (the menu loop, during which the game waits); and
// the keys and pointer actions that move through it.
//
// Pointer actions come as top and item indexes (the backend knows where the
// captions are drawn); item indexes count the top item's children from 0.
#include <cstdint>
#include <vector>

#include "platform/Backend.h"
#include "platform/TMainMenu.h"

namespace qen {

class MenuBarState {
public:
    enum Which : int { kWindowBar = 0, kOverlayBar = 1 };

    void SetWindowMenu(TMainMenu* menu);
    // Shows the full-screen bar with menu; nullptr hides it.
    void ShowOverlay(TMainMenu* menu);
    bool OverlayShown() const { return overlay_ != nullptr; }
    // The bar in use: the overlay while shown, else the window's (may be null).
    TMainMenu* Shown() const { return overlay_ ? overlay_ : window_; }
    int ShownWhich() const { return overlay_ ? kOverlayBar : kWindowBar; }
    // Whether the window's own bar has anything to show.
    bool WindowBarVisible() const;
    // The item a menu command names, or nullptr when it is gone.
    TMenuItem* ItemAt(int which, int top, int item) const;

    // The menu loop runs while the bar has the keyboard or a drop-down is open.
    bool Active() const { return focusTop_ >= 0; }
    int FocusTop() const { return focusTop_; }
    int OpenTop() const { return openTop_; }
    int Highlight() const { return highlight_; }

    // The keyboard onto the shown bar (its first top item), as Alt hands it
    // to the bar's shortcut check.
    void Focus();
    void Close();

    // A key down or up: true when the menu took it. Alt tapped alone and F10
    // (both also the game's keys) put the keyboard on the window's bar when
    // they go up; while the loop runs every key is the menu's.
    bool Key(const InputEvent& e);
    // A press (or, with press false, a move) on top item `top`, on item
    // `item` of its open drop-down (-1: the top caption itself), or outside
    // the bar and its drop-down (top -1).
    void Pointer(int top, int item, bool press);

    // MenuLoop when the loop began, MenuCommand when an item was chosen.
    void TakeEvents(std::vector<InputEvent>& out);
    // Ends a loop whose bar lost the items it pointed at (a rebuilt menu).
    void Validate();

private:
    int TopCount() const;
    bool Selectable(int top, int item) const;
    bool TopEnabled(int top) const;
    void Open(int top, bool highlightLast);
    void MoveTop(int step);
    void MoveItem(int step);
    void Choose(int top, int item);
    void Activate(int top);

    TMainMenu* window_ = nullptr;
    TMainMenu* overlay_ = nullptr;
    int focusTop_ = -1;
    int openTop_ = -1;
    int highlight_ = -1;
    bool altAlone_ = false;     // Alt went down and nothing else since
    uint16_t leaveKey_ = 0;     // Alt or F10 went down in the loop: its release leaves
    std::vector<InputEvent> pending_;
};

}  // namespace qen
