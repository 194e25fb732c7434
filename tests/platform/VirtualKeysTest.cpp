/*
 * Checks two table-like conversions: from a layout character and a HID usage to a Windows virtual
 * key, and from a virtual key with its shift state to the character it types. Each test walks a
 * list of cases and names the failing input in its message.
 */
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

namespace qen {
namespace {

TEST(VirtualKeys, FromLayoutCharacterAndHidUsage) {
    struct Case { uint32_t layoutChar, usage; uint16_t want; };
    // A Latin letter from the layout beats the physical position: q with usage 0x04 gives Q.
    // Without a character the position decides, so usage 0x14 alone gives Q as well. The keypad
    // goes the other way: the character 1 with usage 0x59 must give the numpad key, not the digit
    // key. Function keys lie in two separate usage ranges, 0x3A to 0x45 and 0x68 to 0x73, and left
    // and right modifiers share one code.
    const Case cases[] = {
        {'a', 0x04, 'A'}, {'z', 0x1D, 'Z'}, {'q', 0x04, 'Q'},  // letters follow the layout (AZERTY's A key)
        {'1', 0x1E, '1'}, {'0', 0x27, '0'}, {0, 0x14, 'Q'},    // no Latin character: the physical key
        {'\r', 0x28, VK_RETURN}, {0, 0x58, VK_RETURN},          // Enter and keypad Enter
        {27, 0x29, VK_ESCAPE}, {8, 0x2A, VK_BACK}, {9, 0x2B, VK_TAB}, {' ', 0x2C, VK_SPACE},
        {0, 0x3A, VK_F1}, {0, 0x45, VK_F12}, {0, 0x68, VK_F13}, {0, 0x73, VK_F24},
        {0, 0x48, VK_PAUSE}, {0, 0x4F, VK_RIGHT}, {0, 0x50, VK_LEFT}, {0, 0x51, VK_DOWN}, {0, 0x52, VK_UP},
        {0, 0x4B, VK_PRIOR}, {0, 0x4E, VK_NEXT}, {0, 0x4A, VK_HOME}, {0, 0x4D, VK_END},
        {0, 0x49, VK_INSERT}, {0x7F, 0x4C, VK_DELETE},
        {0, 0xE1, VK_SHIFT}, {0, 0xE5, VK_SHIFT}, {0, 0xE0, VK_CONTROL}, {0, 0xE4, VK_CONTROL},
        {0, 0xE2, VK_MENU}, {0, 0xE6, VK_MENU},
        {'-', 0x2D, VK_OEM_MINUS}, {'/', 0x38, VK_OEM_2}, {'\'', 0x34, VK_OEM_7},
        {'1', 0x59, VK_NUMPAD0 + 1}, {'0', 0x62, VK_NUMPAD0}, {'*', 0x55, VK_MULTIPLY},  // keypad keeps its codes
        {0, 0x8A, VK_CONVERT}, {0, 0x8B, VK_NONCONVERT},
        {0, 0x00, 0}, {0, 0x74, 0},  // no key, F24 + 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromKey(c.layoutChar, c.usage), c.want) << "char " << c.layoutChar << " usage " << c.usage;
}

TEST(VirtualKeys, KeyPressCharacters) {
    struct Case { uint16_t vk; TShiftState shift; char want; };
    // Zero means that no character is typed. Shifted digits and signs follow the US layout.
    // Virtual key codes must not leak through as characters: VK_UP is 0x26 and VK_DOWN is 0x28,
    // the ASCII codes of the ampersand and the opening bracket. Enter, Escape, Backspace and Tab
    // give their control codes, and the cases with Shift or Ctrl held show no change for Escape
    // and Backspace.
    const Case cases[] = {
        {'A', 0, 'a'}, {'A', ssShift, 'A'}, {'1', 0, '1'}, {'1', ssShift, '!'}, {'9', ssShift, '('},
        {VK_SPACE, 0, ' '}, {VK_OEM_MINUS, ssShift, '_'}, {VK_OEM_7, ssShift, '"'}, {VK_OEM_5, 0, '\\'},
        {VK_NUMPAD0 + 7, 0, '7'}, {VK_DECIMAL, 0, '.'},
        {VK_RETURN, 0, 0x0D}, {VK_ESCAPE, ssShift, 0x1B}, {VK_BACK, ssCtrl, 0x08}, {VK_TAB, 0, 0x09},
        {'A', ssCtrl, 0}, {'A', ssAlt, 0},          // no printable character with Ctrl or Alt
        {VK_UP, 0, 0}, {VK_DOWN, 0, 0}, {VK_F1, 0, 0}, {VK_SHIFT, ssShift, 0}, {VK_PAUSE, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyPressCharFor(c.vk, c.shift), c.want) << "vk " << c.vk << " shift " << c.shift;
}

}  // namespace
}  // namespace qen
