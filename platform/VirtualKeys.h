#pragma once
// Keys as the engine's input handlers see them: Windows virtual-key codes,
// the shift state of a key or mouse event, and the character a key press
// delivers. The backends turn their own key reports into these.
#include <cstdint>

namespace qen {

enum : uint16_t {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_KANA = 0x15, VK_CONVERT = 0x1C, VK_NONCONVERT = 0x1D, VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F12 = 0x7B, VK_F13 = 0x7C, VK_F24 = 0x87,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};
// Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).

// Shift state bits of key and mouse events.
using TShiftState = uint16_t;
enum : TShiftState {
    ssShift = 1 << 0, ssAlt = 1 << 1, ssCtrl = 1 << 2,
    ssLeft = 1 << 3, ssRight = 1 << 4, ssMiddle = 1 << 5, ssDouble = 1 << 6,
};

// The virtual key of a keyboard key. layoutChar is the character the key
// carries in the current layout without Shift (0 when none); it decides for
// letters and digits, so they follow the layout as the system's keys do.
// Every other key is known by its USB HID keyboard usage (the physical key).
// 0 when the key has no virtual key.
uint16_t VirtualKeyFromKey(uint32_t layoutChar, uint32_t hidUsage);

// The character a key press delivers, or 0: printable ASCII with Shift applied
// (US layout for digits and symbols), and the control characters of Enter
// (0x0D), Escape (0x1B), Backspace (0x08) and Tab (0x09). With Ctrl or Alt
// held a printable key delivers nothing.
char KeyPressCharFor(uint16_t virtualKey, TShiftState shift);

inline bool IsMouseButtonKey(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

}  // namespace qen
