// SDL scancodes to Windows virtual-key codes (positional: a US layout's keys),
// keyboard translation and the cursor.
#include "platform/win32/Win32InternalLocal.h"
#include "platform/dinput/DirectInputFeed.h"

#include "platform/dinput/DirectInput8.h"

#include <SDL2/SDL.h>

#include <cwctype>

namespace win32 {

// Converts between SDL scancodes, DirectInput key codes and virtual-key codes, and answers
// keyboard and cursor queries from live input state. VirtualKeyOfScancode is the one forward
// mapping; MapVirtualKeyA and ToUnicode also search it backwards through ScancodeOfVirtualKey.
// GetKeyboardState applies the mapping to the keys the DirectInput feed reports as held and takes
// the lock states from SDL, and GetKeyState picks one byte of that array. No state is kept here
// between calls.
WPARAM VirtualKeyOfScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    // SDL orders the digit row 1 to 9 and then 0, so 0 does not fit this offset and sits in the
    // table; keypad 0 does too, for the same reason.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    struct Entry {
        int scancode;
        WPARAM vk;
    };
    static const Entry table[] = {
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_RETURN, VK_RETURN},
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDL_SCANCODE_TAB, VK_TAB},
        {SDL_SCANCODE_SPACE, VK_SPACE},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
        {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
        {SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
        {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
        {SDL_SCANCODE_SLASH, VK_OEM_2},
        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
        {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
        {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
        {SDL_SCANCODE_PAUSE, VK_PAUSE},
        {SDL_SCANCODE_INSERT, VK_INSERT},
        {SDL_SCANCODE_HOME, VK_HOME},
        {SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDL_SCANCODE_DELETE, VK_DELETE},
        {SDL_SCANCODE_END, VK_END},
        {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDL_SCANCODE_LEFT, VK_LEFT},
        {SDL_SCANCODE_DOWN, VK_DOWN},
        {SDL_SCANCODE_UP, VK_UP},
        {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        {SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        {SDL_SCANCODE_APPLICATION, VK_APPS},
        {SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDL_SCANCODE_LALT, VK_MENU},
        {SDL_SCANCODE_RALT, VK_MENU},
        {SDL_SCANCODE_LGUI, VK_LWIN},
        {SDL_SCANCODE_RGUI, VK_RWIN},
    };
    // Reached only by scancodes outside the ranges above; 0 tells callers that the key has no
    // virtual-key code.
    for (const Entry& e : table)
        if (e.scancode == sc) return e.vk;
    return 0;
}

}  // namespace win32

// Keyboard translation and the cursor over SDL.

namespace {

// SDL scancode of a set-1 scan code (0x80 / 0xE000 extended) or its DIK form.
int ScancodeOfScanCode(UINT code) {
    // Both spellings of an extended key end up as one DIK code: 0xE04D and 0xCD each give 0x4D |
    // 0x80 = 0xCD.
    const bool extended = (code & 0xE000u) == 0xE000u || (code & 0x80u) != 0;
    return DikToScancode(static_cast<int>((code & 0x7Fu) | (extended ? 0x80u : 0u)));
}

int ScancodeOfVirtualKey(UINT vk) {
    // Starts at 1 because 0 stands for "not found". Where several keys share a code the lowest
    // scancode wins: VK_RETURN gives the main Return key, not keypad Enter, and VK_SHIFT gives
    // left Shift.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
        if (win32::VirtualKeyOfScancode(sc) == vk) return sc;
    return 0;
}

}  // namespace

UINT MapVirtualKeyA(UINT code, UINT mapType) {
    switch (mapType) {
        case MAPVK_VSC_TO_VK:
        case MAPVK_VSC_TO_VK_EX:
            return static_cast<UINT>(win32::VirtualKeyOfScancode(ScancodeOfScanCode(code)));
        case MAPVK_VK_TO_VSC: {
            const int dik = ScancodeToDik(ScancodeOfVirtualKey(code));
            // DIK marks an extended key with bit 7, the Win32 form with an 0xE0 prefix byte: 0xCD
            // becomes 0xE000 | 0x4D = 0xE04D.
            return dik >= 0x80 ? (0xE000u | (dik & 0x7F)) : static_cast<UINT>(dik);
        }
        case MAPVK_VK_TO_CHAR: {
            const int sc = ScancodeOfVirtualKey(code);
            const SDL_Keycode key = sc ? SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc)) : 0;
            // SDL keycodes of keys without a character, such as arrows, have bit 30 set, so the
            // upper bound drops them along with anything that would not fit one UTF-16 unit.
            if (key < 32 || key >= 0x10000) return 0;
            return static_cast<UINT>(std::towupper(static_cast<wint_t>(key)));
        }
        default: return 0;
    }
}

// Writes at most one code unit, with no terminator, and returns how many it wrote. The scan code
// decides the key; the virtual key is used only when the scan code is 0 or maps to nothing.
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, WCHAR* buffer, int capacity, UINT) {
    if (!buffer || capacity < 1) return 0;
    int sc = scanCode ? ScancodeOfScanCode(scanCode) : 0;
    if (sc == 0) sc = ScancodeOfVirtualKey(virtualKey);
    if (sc == 0) return 0;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    // These keycodes lie below 32, so they must be handled before the range test that rejects
    // control values.
    if (key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE) {
        buffer[0] = static_cast<WCHAR>(key == SDLK_RETURN ? '\r' : key);
        return 1;
    }
    if (key < 32 || key >= 0x10000 || key == SDLK_DELETE) return 0;
    // Bit 7 of a state byte means held; a caller may have filled in either the generic Shift or a
    // sided one.
    const bool shift = keyState && ((keyState[VK_SHIFT] | keyState[VK_LSHIFT] | keyState[VK_RSHIFT]) & 0x80);
    const bool caps = keyState && (keyState[VK_CAPITAL] & 1);
    const wint_t c = static_cast<wint_t>(key);
    // A character counts as a letter when its two cases differ, which depends on the current C
    // locale for non-ASCII characters.
    const bool letter = std::towupper(c) != std::towlower(c);
    if (letter) {
        // Shift and Caps Lock cancel each other: with both active, 'a' stays 'a'.
        buffer[0] = static_cast<WCHAR>((shift != caps) ? std::towupper(c) : c);
        return 1;
    }
    // The keycode gives only the unshifted character, so a shifted digit or sign yields no text
    // instead of a wrong one.
    if (shift) return 0;
    buffer[0] = static_cast<WCHAR>(c);
    return 1;
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) return FALSE;
    for (int i = 0; i < 256; ++i) state[i] = 0;
    // Testing AnyScancodeDown in the loop condition skips the whole scan when no key is held.
    for (int sc = 1; dinput::AnyScancodeDown() && sc < SDL_NUM_SCANCODES; ++sc) {
        if (!dinput::IsScancodeDown(sc)) continue;
        const WPARAM vk = win32::VirtualKeyOfScancode(sc);
        // Both sides of a modifier set the same generic byte here; the switch below adds the sided
        // code, which the mapping never returns.
        if (vk && vk < 256) state[vk] |= 0x80;
        switch (sc) {
            case SDL_SCANCODE_LSHIFT: state[VK_LSHIFT] |= 0x80; break;
            case SDL_SCANCODE_RSHIFT: state[VK_RSHIFT] |= 0x80; break;
            case SDL_SCANCODE_LCTRL: state[VK_LCONTROL] |= 0x80; break;
            case SDL_SCANCODE_RCTRL: state[VK_RCONTROL] |= 0x80; break;
            case SDL_SCANCODE_LALT: state[VK_LMENU] |= 0x80; break;
            case SDL_SCANCODE_RALT: state[VK_RMENU] |= 0x80; break;
            default: break;
        }
    }
    // Lock states go into bit 0 beside the held bit, so Caps Lock that is both on and held down
    // reads 0x81.
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_CAPS) state[VK_CAPITAL] |= 1;
    if (mod & KMOD_NUM) state[VK_NUMLOCK] |= 1;
    if (mod & KMOD_SCROLL) state[VK_SCROLL] |= 1;
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    BYTE state[256];
    GetKeyboardState(state);
    const BYTE b = state[virtualKey];
    // Moves the held bit to the sign bit: 0x81 becomes 0x8001, which is negative as a SHORT, so
    // callers can test for < 0.
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
    if (!pvParam) return FALSE;
    switch (action) {
        // Fixed answers; the host's own keyboard settings are not consulted.
        case SPI_GETKEYBOARDDELAY: *static_cast<int*>(pvParam) = 1; return TRUE;
        case SPI_GETKEYBOARDSPEED: *static_cast<DWORD*>(pvParam) = 31; return TRUE;
        default: return FALSE;
    }
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    // Without SDL video the position is reported as 0,0 and the call still succeeds.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // With no video or in relative mouse mode the request is dropped but reported as done.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetRelativeMouseMode()) return TRUE;
    return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}
