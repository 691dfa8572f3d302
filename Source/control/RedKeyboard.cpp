/*
 * Polls the system keyboard through DirectInput, compares old and new key bytes, and sends presses
 * and repeats to the handler chain from inside that comparison. BuildTables fills the static key
 * codes, fallback characters and repeat timing, so it has to run before Poll for events to carry
 * key codes. unread_ carries fresh presses into the next poll unless MarkRead clears them.
 */
#include "Source/control/RedKeyboard.h"

#include "Source/control/BindableKeys.h"
#include "Source/control/InputDeviceAccess.h"
#include "Source/control/InputDevices.h"
#include "Source/control/RedInputEventHandler.h"
#include "Source/core/ProcessServices.h"
#include "base/Log.h"
#include "platform/dinput/DirectInput8.h"

#include <cstring>

namespace {

constexpr int kKeyEventKind = 2;

// US-layout characters per scan code: unshifted, shifted.
uint8_t s_fallback[256][2];
// A bindable scan code maps to itself and any other to 0, so handlers get key code 0 for keys that
// cannot be bound.
uint8_t s_keyCode[256];
float s_repeatDelay = 0.5f;
float s_repeatInterval = 0.031f;

void SetPair(int code, char plain, char shifted) {
    s_fallback[code][0] = static_cast<uint8_t>(plain);
    s_fallback[code][1] = static_cast<uint8_t>(shifted);
}

// The end of plain ends the row, so shifted must be at least as long; explicit zeros, as for 789,
// mean no shifted character.
void SetRow(int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i] != 0; ++i) SetPair(first + i, plain[i], shifted[i]);
}

}  // namespace

void RedKeyboard::BuildTables() {
    std::memset(s_fallback, 0, sizeof s_fallback);
    SetRow(0x02, "1234567890-=", "!@#$%^&*()_+");
    SetRow(0x0E, "\b\t", "\b\t");
    SetPair(0x1C, '\n', '\n');
    SetRow(0x10, "qwertyuiop[]", "QWERTYUIOP{}");
    SetRow(0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~");
    SetPair(0x2B, '\\', '|');
    SetRow(0x2C, "zxcvbnm,./", "ZXCVBNM<>?");
    SetPair(0x37, '*', '*');
    SetPair(0x39, ' ', ' ');
    SetRow(0x47, "789", "\0\0\0");
    SetRow(0x4A, "-456+", "-456+");
    SetRow(0x4F, "123", "\0\0\0");
    SetRow(0x52, "0.", "0.");
    SetPair(0xB5, '/', '/');
    for (int c = 0; c < 256; ++c) s_keyCode[c] = BindableKeyIndex(c) >= 0 ? static_cast<uint8_t>(c) : 0;
    // These values stand if the system calls fail. Delay 1 gives 0.5 s and speed 31 gives 1000 /
    // 32 = 31 ms, the same as the initial statics.
    int delay = 1;
    DWORD speed = 31;
    SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
    SystemParametersInfoA(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    s_repeatDelay = static_cast<float>(delay * 250 + 250) / 1000.0f;
    s_repeatInterval = static_cast<float>(1000 / (static_cast<int>(speed) + 1)) / 1000.0f;
}

float RedKeyboard::RepeatDelay() { return s_repeatDelay; }
float RedKeyboard::RepeatInterval() { return s_repeatInterval; }

RedKeyboard::~RedKeyboard() { Release(); }

bool RedKeyboard::Create() {
    IDirectInput8A* di = GetDirectInput();
    if (di == nullptr || device_ != nullptr) return false;
    if (FAILED(di->CreateDevice(GUID_SysKeyboard, &device_, nullptr))) {
        device_ = nullptr;
        return false;
    }
    if (FAILED(device_->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(device_->SetCooperativeLevel(g_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY))) {
        device_->Release();
        device_ = nullptr;
        return false;
    }
    device_->Acquire();
    created_ = 1;
    repeatKey_ = 255;
    // The low bit of GetKeyState is the toggle state, so the mode starts in step with the system's
    // Caps Lock.
    capsLockMode_ = (GetKeyState(static_cast<int>(VK_CAPITAL)) & 1) ? 1 : 0;
    return true;
}

void RedKeyboard::Release() {
    created_ = 0;
    DestroyDevice(device_);
}

void RedKeyboard::MarkRead() { std::memset(unread_, 0, sizeof unread_); }

void RedKeyboard::ReleaseAllKeys() {
    for (int i = 0; i < 256; ++i) {
        pressed_[i] = 0;
        // Has to be read before keys_ is cleared on the next line.
        released_[i] = (keys_[i] & 0x80) ? 0x80 : 0;
        keys_[i] = 0;
        unread_[i] = 0;
    }
    repeatKey_ = 255;
    modifiers_ = 0;
    anyDown_ = false;
    // Makes the next Poll run its key loop and clear these edges even if no key has changed.
    edges_ = true;
}

void RedKeyboard::Poll(float dt) {
    if (!created_ || device_ == nullptr) return;
    if (FAILED(device_->Poll())) {
        AcquireWithRetries(device_);
        ReleaseAllKeys();
        return;
    }
    uint8_t old[256];
    std::memcpy(old, keys_, sizeof old);
    std::memset(keys_, 0, sizeof keys_);
    device_->GetDeviceState(sizeof keys_, keys_);
    // A tap the last poll took is held over once when nobody read it.
    uint8_t held[256];
    std::memcpy(held, unread_, sizeof held);
    std::memset(unread_, 0, sizeof unread_);
    // Without MarkRead, a key tapped in poll 1 still reads down in poll 2 and gets its release
    // edge in poll 3; with it, the release comes in poll 2. The key event is sent once either way.
    for (int c = 0; c < 256; ++c) keys_[c] |= held[c];
    auto down = [this](int c) { return (keys_[c] & 0x80) != 0; };
    modifiers_ = (down(0x1D) || down(0x9D) ? 1u : 0u) | (down(0x2A) || down(0x36) ? 2u : 0u) |
                 (down(0x38) || down(0xB8) ? 4u : 0u) | (down(0x3A) ? 8u : 0u) | (down(0x45) ? 16u : 0u) |
                 (down(0x46) ? 32u : 0u);
    // Flips on the down edge only, and before the loop, so events of this poll already use the new
    // mode for fallback characters.
    if (down(DIK_CAPITAL) && !(old[DIK_CAPITAL] & 0x80)) {
        capsLockMode_ ^= 1;
        SK_LOG(LOG_INFORM, "Flipping capslock mode to %d", capsLockMode_);
    }
    // An unchanged state with no edges left from the last poll has none to
    // find: every edge byte is clear already and no key goes down or up.
    if (std::memcmp(old, keys_, sizeof keys_) != 0 || edges_) {
        edges_ = false;
        anyDown_ = false;
        for (int c = 0; c < 256; ++c) {
            const bool now = (keys_[c] & 0x80) != 0, before = (old[c] & 0x80) != 0;
            pressed_[c] = ((now && !before) || held[c]) ? 0x80 : 0;
            released_[c] = (!now && before) ? 0x80 : 0;
            unread_[c] = (now && !before) ? 0x80 : 0;
            edges_ = edges_ || now != before || held[c];
            anyDown_ = anyDown_ || now;
            if (now && !before) {
                // A handler called here sees all of keys_ updated, but pressed_ and released_ of
                // higher scan codes are still those of the last poll. When several keys go down
                // together, the highest scan code becomes the repeat key.
                DispatchKeyboardEvent(kKeyEventKind, this, s_keyCode[c], ScanCodeToChar(c), modifiers_);
                repeatKey_ = static_cast<uint8_t>(c);
                repeatTimer_ = 0.0f;
                nextRepeat_ = s_repeatDelay;
            } else if (!now && before && repeatKey_ == c) {
                repeatKey_ = 255;
            }
        }
    }
    // This test also shuts out 255, which means no key. At most one repeat is sent per poll: with
    // dt 0.2 and delay 0.5 the timer reads 0, 0.2, 0.4, 0.6, so the first comes three polls after
    // the press.
    if (repeatKey_ < 0x80) {
        if (repeatTimer_ > nextRepeat_) {
            DispatchKeyboardEvent(kKeyEventKind, this, s_keyCode[repeatKey_], ScanCodeToChar(repeatKey_), modifiers_);
            nextRepeat_ += s_repeatInterval;
        }
        repeatTimer_ += dt;
    }
}

int RedKeyboard::ScanCodeToChar(int scan) const {
    if (scan <= 0 || scan > 255) return 0;
    const UINT vk = MapVirtualKeyA(static_cast<UINT>(scan), MAPVK_VSC_TO_VK);
    BYTE state[256];
    GetKeyboardState(state);
    WCHAR out[4] = {};
    // A count of 0 means the layout gives no character, and the US table below is used instead.
    const int n = ToUnicode(vk, static_cast<UINT>(scan), state, out, 4, 0);
    if (n > 0) {
        const int c = out[n - 1] & 0xFF;
        switch (c) {
            case 0xAC: case 0xB1: case 0xB2: case 0xB3: case 0xB4: case 0xB8: case 0xFE: return 0;
            default: return c;
        }
    }
    if (n < 0) return 0;   // a dead key
    const bool shifted = capsLockMode_ != 0 || IsKeyDown(0x2A) || IsKeyDown(0x36);
    return s_fallback[scan][shifted ? 1 : 0];
}

bool RedKeyboard::GetKeyName(int scan, char16_t* out, int capacity) const {
    if (device_ == nullptr || out == nullptr || capacity < 1 || scan <= 0 || scan > 255) return false;
    DIPROPSTRING name{};
    name.diph.dwSize = sizeof name;
    name.diph.dwHeaderSize = sizeof name.diph;
    // In the standard keyboard format a key's byte offset is its scan code.
    name.diph.dwObj = static_cast<DWORD>(scan);
    name.diph.dwHow = DIPH_BYOFFSET;
    if (FAILED(device_->GetProperty(DIPROP_KEYNAME, &name.diph))) return false;
    const int limit = capacity < 128 ? capacity : 128;
    int i = 0;
    // Room is kept for the terminator: capacity 4 turns Enter into Ent.
    for (; i + 1 < limit && name.wsz[i] != 0; ++i) out[i] = name.wsz[i];
    out[i] = 0;
    return true;
}
