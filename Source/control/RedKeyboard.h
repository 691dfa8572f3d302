// The keyboard device record: key state and edges of the last poll, key
// events to the handler chain with auto-repeat, the caps-lock mode and the
// characters of keys. Created by InitInputDevices; main thread only.
//
//   RedKeyboard* k = GetKeyboardDevice(0);
//   k->Poll(dt); if (k->IsKeyDown(0x11)) ...   // W
#pragma once

#include <cstdint>

struct IDirectInputDevice8A;

class RedKeyboard {
public:
    virtual ~RedKeyboard();

    // Opens the system keyboard on the interface (non-exclusive, foreground,
    // no Windows key) and acquires it; false leaves the record absent.
    bool Create();
    void Release();
    // Reads the state; newly pressed keys send key events; keys below 0x80
    // repeat after the initial delay. A failed read releases every key. A key
    // first seen down in a poll that no MarkRead follows reads down (and
    // pressed) in the next poll too, so a quick tap survives a second poll.
    void Poll(float dt);
    // The input manager has read this poll's keys.
    void MarkRead();

    bool IsCreated() const { return created_ != 0; }
    // Some key is down in the last poll's state.
    bool AnyKeyDown() const { return anyDown_; }
    bool IsKeyDown(int scan) const { return scan > 0 && scan < 256 && (keys_[scan] & 0x80) != 0; }
    bool WasPressed(int scan) const { return scan > 0 && scan < 256 && (pressed_[scan] & 0x80) != 0; }
    bool WasReleased(int scan) const { return scan > 0 && scan < 256 && (released_[scan] & 0x80) != 0; }
    // Bit 0 Ctrl, 1 Shift, 2 Alt, 3 Caps Lock down, 4 Num Lock down, 5 Scroll Lock down.
    uint32_t GetModifierFlags() const { return modifiers_; }
    // The key's character in the current layout, else the US fallback table
    // (shifted while the caps-lock mode is on or Shift is down); 0 for none.
    int ScanCodeToChar(int scan) const;
    // The key's name (at most capacity - 1 characters); false when it has none.
    bool GetKeyName(int scan, char16_t* out, int capacity) const;
    uint8_t GetCapsLockMode() const { return capsLockMode_; }

    // Repeat timing (the keyboard settings), fixed when the tables are built.
    static void BuildTables();
    static float RepeatDelay();
    static float RepeatInterval();

private:
    void ReleaseAllKeys();

    uint8_t created_ = 0;
    IDirectInputDevice8A* device_ = nullptr;
    uint8_t keys_[256] = {};
    uint8_t pressed_[256] = {};
    uint8_t released_[256] = {};
    uint8_t unread_[256] = {};   // pressed in the last poll, not read since
    uint8_t repeatKey_ = 255;
    float repeatTimer_ = 0.0f;
    float nextRepeat_ = 0.0f;
    uint8_t capsLockMode_ = 0;
    uint32_t modifiers_ = 0;
    bool anyDown_ = false;   // a key of keys_ is down
    bool edges_ = false;     // a byte of pressed_ or released_ is set
};
