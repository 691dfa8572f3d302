/*
 * Reads the system mouse through DirectInput and keeps the results of the last poll together with
 * a cursor position held to the screen. Create opens the device and leaves it unacquired; Acquire
 * takes it exclusively and remembers that in acquired_. Poll then fetches the state, derives the
 * button edges from the previous poll's buttons and moves the cursor. A null device_ marks an
 * absent mouse, for which Acquire, Release and Poll do nothing.
 */
#include "Source/control/RedMouse.h"

#include "Source/control/InputDeviceAccess.h"
#include "Source/control/InputDevices.h"
#include "Source/core/ProcessServices.h"
#include "Graphics/scene/RenderViews.h"
#include "platform/dinput/DirectInput8.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Motion of up to this many units on an axis, in either direction, leaves a joystick in charge of
// the cursor; 3 or -3 gives it back to the mouse.
constexpr int kDriverMotion = 2;
}  // namespace

RedMouse::~RedMouse() { Destroy(); }

bool RedMouse::Create(int index) {
    index_ = static_cast<uint8_t>(index);
    acquired_ = 0;
    cursorDriver_ = nullptr;
    POINT p{};
    GetCursorPos(&p);
    cursorX_ = p.x;
    cursorY_ = p.y;
    motionX_ = motionY_ = wheel_ = 0;
    buttons_ = pressed_ = released_ = 0;
    IDirectInput8A* di = GetDirectInput();
    if (di == nullptr || device_ != nullptr) return false;
    if (FAILED(di->CreateDevice(GUID_SysMouse, &device_, nullptr))) {
        device_ = nullptr;
        return false;
    }
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_DEVICE;
    bool ok = SUCCEEDED(device_->SetDataFormat(&c_dfDIMouse2));
    if (ok && SUCCEEDED(device_->GetProperty(DIPROP_RANGE, &range.diph))) device_->SetProperty(DIPROP_RANGE, &range.diph);
    ok = ok && SUCCEEDED(device_->SetCooperativeLevel(g_hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    if (!ok) {
        device_->Release();
        device_ = nullptr;
    }
    return ok;
}

bool RedMouse::Acquire() {
    if (device_ == nullptr) return false;
    if (!acquired_) acquired_ = AcquireExclusive(device_) ? 1 : 0;
    return acquired_ != 0;
}

void RedMouse::Release() {
    if (device_ == nullptr) return;
    device_->Unacquire();
    // DirectInput refuses a new cooperative level while the device is acquired, so this has to
    // follow Unacquire.
    device_->SetCooperativeLevel(g_hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    acquired_ = 0;
}

void RedMouse::Destroy() {
    DestroyDevice(device_);
    acquired_ = 0;
}

void RedMouse::MoveCursor(int dx, int dy) {
    int width = 0, height = 0;
    GetCursorExtent(&width, &height);
    cursorX_ = std::clamp(cursorX_ + dx, 0, width);
    cursorY_ = std::clamp(cursorY_ + dy, 0, height);
    MoveMouseCursor(cursorX_, cursorY_);
}

void RedMouse::SetPosition(int x, int y) {
    int width = 0, height = 0;
    GetCursorExtent(&width, &height);
    cursorX_ = std::clamp(x, 0, width);
    cursorY_ = std::clamp(y, 0, height);
    MoveMouseCursor(cursorX_, cursorY_);
    SetCursorPos(x, y);
}

void RedMouse::Poll(float) {
    if (device_ == nullptr) return;
    HRESULT hr = device_->Poll();
    if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
        // Acquire returns at once while this flag is set, so it is cleared first to force a real
        // attempt.
        acquired_ = 0;
        if (Acquire()) hr = device_->Poll();
    }
    DIMOUSESTATE2 state{};
    if (FAILED(hr) || FAILED(device_->GetDeviceState(sizeof state, &state))) {
        // Nothing stays held while the mouse cannot be read.
        motionX_ = motionY_ = wheel_ = 0;
        // Copied before buttons_ is cleared, so held buttons give one release edge; a second
        // failed poll finds buttons_ at 0 and reports none.
        released_ = buttons_;
        pressed_ = 0;
        buttons_ = 0;
        return;
    }
    motionX_ = state.lX;
    motionY_ = state.lY;
    wheel_ = state.lZ;
    if (std::abs(motionX_) > kDriverMotion || std::abs(motionY_) > kDriverMotion) cursorDriver_ = nullptr;
    MoveCursor(motionX_, motionY_);
    wheelTotal_ += wheel_;
    uint8_t now = 0;
    for (int i = 0; i < 8; ++i)
        if (state.rgbButtons[i] & 0x80) now |= static_cast<uint8_t>(1u << i);
    // Edges compare both polls: buttons_ 0b011 and now 0b110 give pressed_ 0b100 and released_
    // 0b001. buttons_ must be replaced last.
    pressed_ = now & ~buttons_;
    released_ = buttons_ & ~now;
    buttons_ = now;
}
