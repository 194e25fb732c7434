/*
 * Translates keyboard input in two independent steps: a physical key and its layout character into
 * a virtual-key code, and a virtual-key code with its shift state into the character it types. The
 * first step prefers the layout character for letters and digits, then falls back on the HID usage
 * through a table and a few contiguous ranges. Both steps return 0 when nothing applies, and
 * neither keeps any state.
 */
#include "platform/VirtualKeys.h"

namespace qen {
namespace {

struct UsageKey {
    uint16_t usage;
    uint16_t vk;
};

// USB HID keyboard usages (page 7) of the keys that are not letters or digits
// in the layout. Letters and digits appear too, for layouts that give a
// letter key no Latin character.
constexpr UsageKey kUsageKeys[] = {
    {0x28, VK_RETURN}, {0x29, VK_ESCAPE}, {0x2A, VK_BACK}, {0x2B, VK_TAB}, {0x2C, VK_SPACE},
    {0x2D, VK_OEM_MINUS}, {0x2E, VK_OEM_PLUS}, {0x2F, VK_OEM_4}, {0x30, VK_OEM_6}, {0x31, VK_OEM_5},
    {0x32, VK_OEM_5}, {0x33, VK_OEM_1}, {0x34, VK_OEM_7}, {0x35, VK_OEM_3}, {0x36, VK_OEM_COMMA},
    {0x37, VK_OEM_PERIOD}, {0x38, VK_OEM_2}, {0x39, VK_CAPITAL},
    {0x46, VK_SNAPSHOT}, {0x47, VK_SCROLL}, {0x48, VK_PAUSE}, {0x49, VK_INSERT}, {0x4A, VK_HOME},
    {0x4B, VK_PRIOR}, {0x4C, VK_DELETE}, {0x4D, VK_END}, {0x4E, VK_NEXT},
    {0x4F, VK_RIGHT}, {0x50, VK_LEFT}, {0x51, VK_DOWN}, {0x52, VK_UP},
    {0x53, VK_NUMLOCK}, {0x54, VK_DIVIDE}, {0x55, VK_MULTIPLY}, {0x56, VK_SUBTRACT}, {0x57, VK_ADD},
    {0x58, VK_RETURN}, {0x63, VK_DECIMAL}, {0x64, VK_OEM_102}, {0x65, VK_APPS},
    {0x87, VK_OEM_102}, {0x89, VK_OEM_5}, {0x8A, VK_CONVERT}, {0x8B, VK_NONCONVERT},
    {0xE0, VK_CONTROL}, {0xE1, VK_SHIFT}, {0xE2, VK_MENU}, {0xE3, VK_LWIN},
    {0xE4, VK_CONTROL}, {0xE5, VK_SHIFT}, {0xE6, VK_MENU}, {0xE7, VK_RWIN},
};

// Covers usages that run in the same order as their key codes, so an offset is enough: 0x1D is 25
// past 0x04 and gives 'Z'. Zero is handled apart in both digit groups because HID places it after
// 9, while the key codes place it before 1.
uint16_t FromUsageRanges(uint32_t u) {
    if (u >= 0x04 && u <= 0x1D) return uint16_t('A' + (u - 0x04));
    if (u >= 0x1E && u <= 0x26) return uint16_t('1' + (u - 0x1E));
    if (u == 0x27) return '0';
    if (u >= 0x3A && u <= 0x45) return uint16_t(VK_F1 + (u - 0x3A));        // F1..F12
    if (u >= 0x68 && u <= 0x73) return uint16_t(VK_F13 + (u - 0x68));       // F13..F24
    if (u >= 0x59 && u <= 0x61) return uint16_t(VK_NUMPAD0 + 1 + (u - 0x59));  // keypad 1..9
    if (u == 0x62) return VK_NUMPAD0;
    return 0;
}

}  // namespace

uint16_t VirtualKeyFromKey(uint32_t layoutChar, uint32_t hidUsage) {
    // The keypad's digits keep their own codes whatever character they carry.
    const bool keypad = hidUsage >= 0x54 && hidUsage <= 0x63;
    // On a French layout the key with usage 0x14 carries 'a' and gives 'A', where the usage alone
    // would give 'Q'. Keypad 1, usage 0x59, carries '1' but must become VK_NUMPAD0 + 1, so it
    // skips this block.
    if (!keypad) {
        if (layoutChar >= 'a' && layoutChar <= 'z') return uint16_t(layoutChar - 'a' + 'A');
        if (layoutChar >= 'A' && layoutChar <= 'Z') return uint16_t(layoutChar);
        if (layoutChar >= '0' && layoutChar <= '9') return uint16_t(layoutChar);
    }
    // The table and the ranges share no usage, so their order does not affect the result. A usage
    // added to both would take the table's key.
    for (const UsageKey& k : kUsageKeys)
        if (k.usage == hidUsage) return k.vk;
    return FromUsageRanges(hidUsage);
}

char KeyPressCharFor(uint16_t vk, TShiftState shift) {
    // These keys are handled before the Ctrl and Alt test, so they deliver their control character
    // even with those held.
    switch (vk) {
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    default: break;
    }
    if (shift & (ssCtrl | ssAlt)) return 0;
    const bool shifted = (shift & ssShift) != 0;
    if (vk >= 'A' && vk <= 'Z') return char(shifted ? vk : vk - 'A' + 'a');
    // The string is indexed by digit and starts with the shifted 0: Shift+2 picks index 2, '@'.
    if (vk >= '0' && vk <= '9') return shifted ? ")!@#$%^&*("[vk - '0'] : char(vk);
    // Keypad digits ignore Shift.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return char('0' + (vk - VK_NUMPAD0));
    struct Symbol { uint16_t vk; char plain, withShift; };
    static constexpr Symbol kSymbols[] = {
        {VK_SPACE, ' ', ' '}, {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},
        {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'},
        {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},
    };
    for (const Symbol& s : kSymbols)
        if (s.vk == vk) return shifted ? s.withShift : s.plain;
    // Keys that type nothing, such as the arrows and function keys, end here.
    return 0;
}

}  // namespace qen
