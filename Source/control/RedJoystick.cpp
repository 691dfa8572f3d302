/*
 * Reads game controllers through DirectInput and turns their raw state into axis values, a 48-bit
 * button mask and its edges. Create sets the range of the axes, which Poll relies on when it
 * scales them. Poll compares each reading with the mask of the one before, then may let the first
 * two axes move the mouse cursor. A device has to be acquired to be read, and Poll tries that
 * again when access is lost.
 */
#include "Source/control/RedJoystick.h"

#include "Source/control/InputDeviceAccess.h"
#include "Source/control/InputDevices.h"
#include "Source/control/RedMouse.h"
#include "Source/core/ProcessServices.h"
#include "platform/dinput/DirectInput8.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr LONG kAxisRange = 16384;
// Brings a reading back to -1..1: -8192 becomes -0.5.
constexpr float kAxisScale = 1.0f / 16384.0f;
constexpr float kDriveLevel = 0.4f;
constexpr float kDriveChange = 0.03f;
constexpr float kCursorSpeed = 512.0f;

// Direction bits (up 1, right 2, down 4, left 8) of a POV value.
uint32_t PovBits(DWORD pov) {
    // Hats report hundredths of a degree clockwise from up, so 13500 is down-right and gives 6;
    // the value of a centred hat matches no case and gives 0.
    switch (pov) {
        case 0: return 1;
        case 4500: return 1 | 2;
        case 9000: return 2;
        case 13500: return 2 | 4;
        case 18000: return 4;
        case 22500: return 4 | 8;
        case 27000: return 8;
        case 31500: return 8 | 1;
        default: return 0;
    }
}

// Handed through EnumObjects to ConfigureAxis; failed carries a refusal back to ConfigureAxes.
struct AxisSetup {
    IDirectInputDevice8A* device;
    DWORD deadZone;
    bool failed = false;
};

BOOL ConfigureAxis(const DIDEVICEOBJECTINSTANCEA* object, LPVOID ref) {
    auto* setup = static_cast<AxisSetup*>(ref);
    if ((object->dwType & DIDFT_AXIS) == 0) return DIENUM_CONTINUE;
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwObj = object->dwType;
    range.diph.dwHow = DIPH_BYID;
    range.lMin = -kAxisRange;
    range.lMax = kAxisRange;
    DIPROPDWORD dead{};
    dead.diph = range.diph;
    dead.diph.dwSize = sizeof dead;
    dead.dwData = setup->deadZone;
    if (FAILED(setup->device->SetProperty(DIPROP_RANGE, &range.diph)) ||
        FAILED(setup->device->SetProperty(DIPROP_DEADZONE, &dead.diph))) {
        setup->failed = true;
        return DIENUM_STOP;
    }
    setup->device->SetProperty(DIPROP_RANGE, &range.diph);
    return DIENUM_CONTINUE;
}

}  // namespace

RedJoystick::~RedJoystick() { Destroy(); }

bool RedJoystick::Create(const DIDEVICEINSTANCEA& instance) { return Create(GetDirectInput(), instance); }

bool RedJoystick::Create(IDirectInput8A* di, const DIDEVICEINSTANCEA& instance) {
    lastX_ = lastY_ = kUnset;
    // An open device is not replaced; it has to be destroyed first.
    if (di == nullptr || device_ != nullptr) return false;
    if (FAILED(di->CreateDevice(instance.guidInstance, &device_, nullptr))) {
        device_ = nullptr;
        return false;
    }
    if (FAILED(device_->SetDataFormat(&c_dfDIJoystick2)) ||
        FAILED(device_->SetCooperativeLevel(g_hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
        Destroy();
        return false;
    }
    if (!ConfigureAxes()) {
        Destroy();
        return false;
    }
    return true;
}

bool RedJoystick::ConfigureAxes() {
    if (device_ == nullptr) return false;
    deviceDeadZone_ = static_cast<int32_t>(deadZone_ * static_cast<float>(kAxisRange));
    AxisSetup setup{device_, static_cast<DWORD>(deviceDeadZone_)};
    device_->EnumObjects(ConfigureAxis, &setup, DIDFT_AXIS);
    return !setup.failed;
}

void RedJoystick::SetDeadZone(float fraction) {
    deadZone_ = fraction;
    ConfigureAxes();
}

bool RedJoystick::Acquire() {
    if (device_ == nullptr) return false;
    if (!acquired_) acquired_ = AcquireExclusive(device_) ? 1 : 0;
    return acquired_ != 0;
}

void RedJoystick::Release() {
    if (device_ == nullptr) return;
    device_->Unacquire();
    device_->SetCooperativeLevel(g_hWnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    acquired_ = 0;
}

void RedJoystick::Destroy() {
    DestroyDevice(device_);
    acquired_ = 0;
}

// Buttons held until now get one release edge; on a second failed read buttons_ is already 0, so
// released_ is too.
void RedJoystick::Neutral() {
    pressed_ = 0;
    released_ = buttons_;
    buttons_ = 0;
    for (float& a : axes_) a = 0.0f;
}

void RedJoystick::Poll(float dt) {
    if (device_ == nullptr) return;
    HRESULT hr = device_->Poll();
    if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
        // Acquire does nothing while acquired_ is set, so Release comes first. If the single retry
        // fails, hr still holds the error and the record goes neutral.
        Release();
        if (Acquire()) hr = device_->Poll();
    }
    DIJOYSTATE2 state{};
    if (FAILED(hr) || FAILED(device_->GetDeviceState(sizeof state, &state))) {
        Neutral();
        return;
    }
    uint64_t now = 0;
    for (int b = 0; b < 32; ++b)
        if (state.rgbButtons[b] & 0x80) now |= uint64_t{1} << b;
    // Hat k starts at bit 32 + 4k: right on the second hat is bit 37.
    for (int k = 0; k < 4; ++k) now |= static_cast<uint64_t>(PovBits(state.rgdwPOV[k])) << (32 + 4 * k);
    pressed_ = now & ~buttons_;
    released_ = buttons_ & ~now;
    buttons_ = now;
    const LONG values[kAxisCount] = {state.lX, state.lY, state.lZ, state.lRx,
                                     state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    for (int i = 0; i < kAxisCount; ++i) axes_[i] = static_cast<float>(values[i]) * kAxisScale;

    RedMouse* mouse = GetMouseDevice(0);
    if (mouse == nullptr) return;
    const float x = axes_[0], y = axes_[1];
    // kUnset lies far outside the axis range, so the first reading becomes its own predecessor and
    // cannot count as a change.
    if (lastX_ > 10.0f) lastX_ = x;
    if (lastY_ > 10.0f) lastY_ = y;
    // Taking the cursor needs a stick that is well out and moving: 0.45 to 0.50 passes, but a
    // steady 0.50 or a jump from exactly 0 does not.
    const bool driveX = std::fabs(x) > kDriveLevel && std::fabs(x - lastX_) > kDriveChange && lastX_ != 0.0f;
    const bool driveY = std::fabs(y) > kDriveLevel && std::fabs(y - lastY_) > kDriveChange && lastY_ != 0.0f;
    if (driveX || driveY) mouse->SetCursorDriver(this);
    if (mouse->CursorDriver() == this) {
        // While this pad is the driver, a steady stick keeps the cursor moving. The casts cut
        // toward zero: 0.5 over 0.02 s gives 5, 0.05 gives 0.
        const int dx = static_cast<int>(x * dt * kCursorSpeed), dy = static_cast<int>(y * dt * kCursorSpeed);
        mouse->SetMotion(dx, dy);
        mouse->MoveCursor(dx, dy);
    }
    lastX_ = x;
    lastY_ = y;
}
