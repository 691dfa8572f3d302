// A DirectInput device (keyboard, mouse or joystick) whose state is built from SDL events.
#include "platform/dinput/DirectInputSdlLocal.h"

#include "platform/win32/PlatformAllocScope.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dinput {
namespace {

// Turns SDL events into the state that one keyboard, mouse or joystick returns when it is read.
// OnEvent stores keys, buttons, motion, axes and hats in raw form; GetDeviceState converts them on
// request and uses up the mouse motion and the tap flags it reports. The caller sets a data
// format, acquires the device and then reads, and ReadableState decides for Poll and
// GetDeviceState alike whether a read is allowed. Losing the focus clears the stored input and,
// unless the device was set to background use, ends the acquisition until the next Acquire.
constexpr DWORD kKeyboardStateSize = 256;

// Angles are hundredths of a degree clockwise from up, so right is 9000. A centred hat, or a mix
// such as left with right, gives 0xFFFFFFFF, which DirectInput readers take as centred.
DWORD PovOfHat(uint8_t hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// DirectInput button of an SDL mouse button (left, right, middle, X1, X2, ...); -1 none.
int MouseButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        // SDL numbers the middle button 2 and the right one 3, while DirectInput puts right before
        // middle, so these cannot be mapped by subtracting one.
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        // SDL buttons 6 to 8 become 5 to 7, which fills the eight buttons of DIMOUSESTATE2. Higher
        // ones give -1, which SetButton ignores.
        default: return (sdlButton >= 6 && sdlButton <= 8) ? sdlButton - 1 : -1;
    }
}

// Fixed pad layout: SDL controller axis -> DirectInput axis (X Y Z Rx Ry Rz).
int PadAxisOf(int sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return 0;
        case SDL_CONTROLLER_AXIS_LEFTY: return 1;
        // The triggers land on indices 2 and 5, the same two that the constructor marks in
        // axisTrigger_; change both places together.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 2;
        case SDL_CONTROLLER_AXIS_RIGHTX: return 3;
        case SDL_CONTROLLER_AXIS_RIGHTY: return 4;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 5;
        default: return -1;
    }
}

// Pad buttons: A B X Y Back Guide Start LS RS LB RB are buttons 1-11, the
// d-pad is POV 1, the later SDL buttons follow as 12 onwards. -1: d-pad.
int PadButtonOf(int sdlButton) {
    // Relies on the order of SDL's enum: the face, menu, stick and shoulder buttons first, then
    // the four d-pad directions, then the rest.
    if (sdlButton <= SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) return sdlButton;
    if (sdlButton <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return -1;
    // Closes the gap left by the four d-pad entries: SDL button 15 becomes index 11, which is
    // button 12.
    return sdlButton - 4;
}

}  // namespace

SdlInputDevice::SdlInputDevice(DeviceKind kind, int joystickIndex) : kind_(kind) {
    // All eight axes get a range, even those the joystick lacks, because GetDeviceState scales
    // every one of them.
    for (int i = 0; i < kAxes; ++i) {
        rangeMin_[i] = 0;
        rangeMax_[i] = 65535;
    }
    if (kind_ == DeviceKind::Joystick) {
        // A joystick that SDL has a controller mapping for gets the fixed pad layout; any other
        // keeps its own order of axes, hats and buttons.
        if (SDL_IsGameController(joystickIndex)) {
            pad_ = SDL_GameControllerOpen(joystickIndex);
            // This pointer is borrowed from pad_, so the destructor closes the pad and not the
            // joystick as well.
            joystick_ = pad_ ? SDL_GameControllerGetJoystick(pad_) : nullptr;
            axisCount_ = 6;
            axisTrigger_[2] = axisTrigger_[5] = true;
            povCount_ = 1;
            // The four d-pad buttons are reported as a POV and not counted as buttons.
            buttonCount_ = SDL_CONTROLLER_BUTTON_MAX - 4;
        } else {
            joystick_ = SDL_JoystickOpen(joystickIndex);
            if (joystick_) {
                // Counts are cut to the array sizes; OnEvent compares indices with these counts
                // before it writes.
                axisCount_ = std::min(SDL_JoystickNumAxes(joystick_), kAxes);
                povCount_ = std::min(SDL_JoystickNumHats(joystick_), kPovs);
                buttonCount_ = std::min(SDL_JoystickNumButtons(joystick_), kButtons);
            }
        }
        // Events name a joystick by instance id and not by device index, so this is what OnEvent
        // matches. If the open failed it stays -1.
        if (joystick_) instanceId_ = SDL_JoystickInstanceID(joystick_);
    }
    // Registers even when the joystick failed to open, so the creator has to check IsOpen and
    // release the device.
    RegisterDevice(this);
}

SdlInputDevice::~SdlInputDevice() {
    // Leaves the live list first, so that no event can reach a device that is being taken down.
    UnregisterDevice(this);
    // Gives the cursor back if this device had captured it; does nothing otherwise.
    SetRelativeMouse(false);
    if (pad_)
        SDL_GameControllerClose(pad_);
    else if (joystick_)
        SDL_JoystickClose(joystick_);
}

// Zero is the rest position for sticks, triggers and hats too, so everything reads released
// afterwards. The acquired, lost and unplugged flags are left to the callers.
void SdlInputDevice::ClearInputs() {
    std::memset(keyDown_, 0, sizeof keyDown_);
    std::memset(keyTapped_, 0, sizeof keyTapped_);
    std::memset(buttonDown_, 0, sizeof buttonDown_);
    std::memset(buttonTapped_, 0, sizeof buttonTapped_);
    std::memset(axisRaw_, 0, sizeof axisRaw_);
    std::memset(hat_, 0, sizeof hat_);
    motionX_ = motionY_ = wheel_ = 0;
}

void SdlInputDevice::SetButton(int index, bool down) {
    if (index < 0 || index >= kButtons) return;
    buttonDown_[index] = down;
    // Remembers a press until the next read, so a click that starts and ends between two reads is
    // still seen once.
    if (down) buttonTapped_[index] = true;
}

void SdlInputDevice::SetRelativeMouse(bool on) {
    // Relative mode is one setting for the whole SDL process. The flag lets a device turn off only
    // what it turned on itself, so releasing a keyboard does not free a captured mouse.
    if (relativeMouse_ == on) return;
    relativeMouse_ = on;
    // The device may be destroyed after SDL's video has shut down, when there is no mode left to
    // change.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SdlInputDevice::OnFocusLost() {
    ClearInputs();
    // A device without a cooperative level has flags 0 and counts as foreground. A background
    // device stays acquired, though its stored input was cleared above.
    if (acquired_ && (cooperative_ & DISCL_BACKGROUND) == 0) {
        acquired_ = false;
        // Makes reads answer DIERR_INPUTLOST until the next Acquire; a device that was not
        // acquired keeps answering DIERR_NOTACQUIRED.
        lost_ = true;
        SetRelativeMouse(false);
    }
}

void SdlInputDevice::OnEvent(const SDL_Event& e) {
    switch (kind_) {
        case DeviceKind::Keyboard:
            // A repeat would set the tap flag again after a read, and a key released since then
            // would read as pressed once more.
            if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
                const int dik = ScancodeToDik(e.key.keysym.scancode);
                // 0 means that the scancode has no DIK code, so there is no slot to write.
                if (dik == 0) break;
                keyDown_[dik] = e.type == SDL_KEYDOWN;
                if (keyDown_[dik]) keyTapped_[dik] = true;
            }
            break;
        case DeviceKind::Mouse:
            if (e.type == SDL_MOUSEMOTION) {
                // Motion and wheel add up from event to event, so they count only while acquired.
                // Keys and buttons are followed all the time, so one already held at Acquire reads
                // as down.
                if (!acquired_) break;
                motionX_ += e.motion.xrel;
                motionY_ += e.motion.yrel;
            } else if (e.type == SDL_MOUSEWHEEL) {
                if (!acquired_) break;
                // SDL reverses the sign when the system scrolls in the flipped direction; negating
                // it makes the reading independent of that setting.
                wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                SetButton(MouseButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case DeviceKind::Joystick:
            if (!joystick_) break;
            if (e.type == SDL_JOYDEVICEREMOVED && e.jdevice.which == instanceId_) {
                // Stays set for the life of the device: a joystick plugged in again has a new
                // instance id and needs a new device.
                unplugged_ = true;
                ClearInputs();
            } else if (pad_) {
                // SDL sends both joystick and controller events for a pad. This branch takes only
                // the controller ones, so no input is applied twice.
                if (e.type == SDL_CONTROLLERAXISMOTION && e.caxis.which == instanceId_) {
                    const int axis = PadAxisOf(e.caxis.axis);
                    if (axis >= 0) axisRaw_[axis] = e.caxis.value;
                } else if ((e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) &&
                           e.cbutton.which == instanceId_) {
                    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                    const int button = PadButtonOf(e.cbutton.button);
                    if (button >= 0) {
                        SetButton(button, down);
                    } else {
                        // Follows SDL's d-pad order of up, down, left, right. PadButtonOf gives -1
                        // only for these four, so the index below stays within 0 to 3.
                        static const uint8_t kHatBit[4] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
                        const uint8_t bit = kHatBit[e.cbutton.button - SDL_CONTROLLER_BUTTON_DPAD_UP];
                        // Directions combine as bits: up, then right, gives SDL_HAT_RIGHTUP, which
                        // reads as 4500; letting go of up leaves right, 9000.
                        hat_[0] = down ? (hat_[0] | bit) : (hat_[0] & ~bit);
                    }
                }
            } else if (e.type == SDL_JOYAXISMOTION && e.jaxis.which == instanceId_) {
                if (e.jaxis.axis < axisCount_) axisRaw_[e.jaxis.axis] = e.jaxis.value;
            } else if (e.type == SDL_JOYHATMOTION && e.jhat.which == instanceId_) {
                if (e.jhat.hat < povCount_) hat_[e.jhat.hat] = e.jhat.value;
            } else if ((e.type == SDL_JOYBUTTONDOWN || e.type == SDL_JOYBUTTONUP) && e.jbutton.which == instanceId_) {
                if (e.jbutton.button < buttonCount_) SetButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            }
            break;
    }
}

HRESULT SdlInputDevice::QueryInterface(REFIID, void** out) {
    if (out) *out = nullptr;
    return DIERR_NOINTERFACE;
}

ULONG SdlInputDevice::AddRef() { return ++refs_; }

ULONG SdlInputDevice::Release() {
    // The destructor is private, so dropping the last reference is the one way a device is
    // destroyed.
    const ULONG left = --refs_;
    PlatformAllocScope scope;
    if (left == 0) delete this;
    return left;
}

HRESULT SdlInputDevice::GetCapabilities(DIDEVCAPS* caps) {
    if (!caps) return DIERR_INVALIDPARAM;
    // The caller's dwSize is overwritten without being read, so the buffer must hold a complete
    // DIDEVCAPS.
    std::memset(caps, 0, sizeof *caps);
    caps->dwSize = sizeof *caps;
    caps->dwFlags = unplugged_ ? 0 : DIDC_ATTACHED;
    switch (kind_) {
        case DeviceKind::Keyboard: caps->dwDevType = DI8DEVTYPE_KEYBOARD; caps->dwButtons = 256; break;
        // The three axes are X, Y and the wheel.
        case DeviceKind::Mouse: caps->dwDevType = DI8DEVTYPE_MOUSE; caps->dwAxes = 3; caps->dwButtons = 8; break;
        case DeviceKind::Joystick:
            caps->dwDevType = pad_ ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
            caps->dwAxes = static_cast<DWORD>(axisCount_);
            caps->dwButtons = static_cast<DWORD>(buttonCount_);
            caps->dwPOVs = static_cast<DWORD>(povCount_);
            break;
    }
    return DI_OK;
}

HRESULT SdlInputDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD flags) {
    if (!callback) return DIERR_INVALIDPARAM;
    // The keyboard and mouse succeed without offering an object.
    if (kind_ != DeviceKind::Joystick) return DI_OK;
    // Offers one object to the callback and returns false once it asks to stop, which ends the
    // enumeration with DI_OK since stopping is no error.
    auto offer = [&](DWORD type, DWORD offset, const char* name) {
        DIDEVICEOBJECTINSTANCEA info{};
        info.dwSize = sizeof info;
        info.guidType = GUID_Joystick;
        info.dwOfs = offset;
        info.dwType = type;
        SDL_strlcpy(info.tszName, name, sizeof info.tszName);
        return callback(&info, ref) != DIENUM_STOP;
    };
    static const char* const kAxisNames[kAxes] = {"X Axis", "Y Axis", "Z Axis", "X Rotation",
                                                  "Y Rotation", "Z Rotation", "Slider", "Slider"};
    // DIDFT_ALL is zero, so a bit test would miss it and it is compared by value. The offsets
    // match the eight LONGs that open DIJOYSTATE2: axis 6 is at 24, the first slider.
    if (flags == DIDFT_ALL || (flags & DIDFT_AXIS))
        for (int i = 0; i < axisCount_; ++i)
            if (!offer(DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(i), static_cast<DWORD>(i * 4), kAxisNames[i])) return DI_OK;
    if (flags == DIDFT_ALL || (flags & DIDFT_POV))
        for (int i = 0; i < povCount_; ++i)
            if (!offer(DIDFT_POV | DIDFT_MAKEINSTANCE(i), static_cast<DWORD>(offsetof(DIJOYSTATE2, rgdwPOV) + 4 * i),
                       "POV"))
                return DI_OK;
    // Each button takes one byte, so offsets rise by one here, against four for axes and POVs.
    if (flags == DIDFT_ALL || (flags & DIDFT_BUTTON))
        for (int i = 0; i < buttonCount_; ++i)
            if (!offer(DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(i),
                       static_cast<DWORD>(offsetof(DIJOYSTATE2, rgbButtons) + i), "Button"))
                return DI_OK;
    return DI_OK;
}

// Axis named by a property header: -1 for the whole device, -2 for none.
int SdlInputDevice::AxisIndexOf(const DIPROPHEADER* header) const {
    if (header->dwHow == DIPH_DEVICE) return -1;
    int axis = -2;
    // An id carries its type in the low bits and the axis number as its instance, as EnumObjects
    // gave it out.
    if (header->dwHow == DIPH_BYID && (header->dwObj & DIDFT_AXIS)) axis = static_cast<int>(DIDFT_GETINSTANCE(header->dwObj));
    // Undoes the offsets of EnumObjects: 8 is axis 2. Offset 32, the first POV, gives 8 and is
    // refused by the range check below.
    if (header->dwHow == DIPH_BYOFFSET && header->dwObj % 4 == 0) axis = static_cast<int>(header->dwObj / 4);
    return (axis >= 0 && axis < kAxes) ? axis : -2;
}

HRESULT SdlInputDevice::GetProperty(REFGUID property, DIPROPHEADER* header) {
    if (!header) return DIERR_INVALIDPARAM;
    if (property == DIPROP_KEYNAME) {
        // The DIK code travels in dwObj as an offset. The size is checked because the name is
        // written into the caller's larger structure behind the header.
        if (kind_ != DeviceKind::Keyboard || header->dwHow != DIPH_BYOFFSET || header->dwSize < sizeof(DIPROPSTRING))
            return DIERR_INVALIDPARAM;
        const int scancode = DikToScancode(static_cast<int>(header->dwObj));
        if (scancode == 0) return DIERR_OBJECTNOTFOUND;
        // Goes through the key code to get the name under the current keyboard layout; the
        // scancode name is the fallback for keys without one.
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
        if (!name || !*name) name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
        if (!name || !*name) return DIERR_OBJECTNOTFOUND;
        // UTF-8 name to UTF-16, BMP only (longer sequences become '?').
        auto* out = reinterpret_cast<DIPROPSTRING*>(header);
        size_t n = 0;
        const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
        // Leaves room for the terminator: at most 259 units are written and the zero follows.
        while (*s && n + 1 < 260) {
            uint32_t cp = *s++;
            // Two bytes make one unit: C3 A9 gives (3 << 6) | 0x29 = 0xE9. The second byte is
            // checked first, so a name cut short cannot carry the reader past its end.
            if (cp >= 0xC0 && cp < 0xE0 && (*s & 0xC0) == 0x80) cp = ((cp & 0x1F) << 6) | (*s++ & 0x3F);
            else if (cp >= 0xE0 && cp < 0xF0 && (s[0] & 0xC0) == 0x80 && (s[1] & 0xC0) == 0x80) {
                // Three bytes make one unit: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
                cp = ((cp & 0x0F) << 12) | ((s[0] & 0x3F) << 6) | (s[1] & 0x3F);
                s += 2;
            } else if (cp >= 0x80) {
                // A longer or broken sequence becomes a single question mark, and its continuation
                // bytes are skipped so that they add no more.
                cp = '?';
                while ((*s & 0xC0) == 0x80) ++s;
            }
            out->wsz[n++] = static_cast<WCHAR>(cp);
        }
        out->wsz[n] = 0;
        return DI_OK;
    }
    if (property == DIPROP_RANGE || property == DIPROP_DEADZONE) {
        if (kind_ == DeviceKind::Keyboard) return DIERR_UNSUPPORTED;
        int axis = AxisIndexOf(header);
        if (axis == -2) return DIERR_OBJECTNOTFOUND;
        // A query for the whole device is answered by axis 0, which speaks for all axes as long as
        // none was set separately.
        if (axis == -1) axis = 0;
        if (property == DIPROP_RANGE) {
            if (header->dwSize < sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
            auto* range = reinterpret_cast<DIPROPRANGE*>(header);
            range->lMin = rangeMin_[axis];
            range->lMax = rangeMax_[axis];
        } else {
            if (header->dwSize < sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
            reinterpret_cast<DIPROPDWORD*>(header)->dwData = deadZone_[axis];
        }
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

HRESULT SdlInputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header) {
    if (!header) return DIERR_INVALIDPARAM;
    if (property != DIPROP_RANGE && property != DIPROP_DEADZONE) return DIERR_UNSUPPORTED;
    if (kind_ == DeviceKind::Keyboard) return DIERR_UNSUPPORTED;
    const int axis = AxisIndexOf(header);
    if (axis == -2) return DIERR_OBJECTNOTFOUND;
    // A whole-device header covers all eight axes, including those the joystick does not have.
    const int first = axis == -1 ? 0 : axis;
    const int last = axis == -1 ? kAxes - 1 : axis;
    if (property == DIPROP_RANGE) {
        if (header->dwSize < sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // AxisValue divides by half the width of the range, so an empty or reversed one must not
        // get in. A refusal leaves the old range in place.
        if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
        for (int i = first; i <= last; ++i) {
            rangeMin_[i] = range->lMin;
            rangeMax_[i] = range->lMax;
        }
    } else {
        if (header->dwSize < sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
        for (int i = first; i <= last; ++i) deadZone_[i] = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    }
    return DI_OK;
}

HRESULT SdlInputDevice::Acquire() {
    // Without a format there is no state size for GetDeviceState to compare with, so SetDataFormat
    // has to come first.
    if (formatSize_ == 0) return DIERR_INVALIDPARAM;
    if (unplugged_) return DIERR_UNPLUGGED;
    if (!IsWindowActive() && (cooperative_ & DISCL_BACKGROUND) == 0) return DIERR_OTHERAPPHASPRIO;
    // S_FALSE is a success code. Returning here keeps the mouse motion gathered so far, which the
    // lines below would drop.
    if (acquired_) return S_FALSE;
    acquired_ = true;
    lost_ = false;
    motionX_ = motionY_ = wheel_ = 0;
    // Only an exclusive mouse captures the cursor, and only when its window is backed by an SDL
    // window.
    if (kind_ == DeviceKind::Mouse && (cooperative_ & DISCL_EXCLUSIVE) && window_ && PlatformGetSDLWindow(window_))
        SetRelativeMouse(true);
    return DI_OK;
}

HRESULT SdlInputDevice::Unacquire() {
    // After a focus loss acquired_ is already false, so this changes nothing and reads go on
    // answering DIERR_INPUTLOST.
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    SetRelativeMouse(false);
    return DI_OK;
}

// The order matters: a focus loss clears acquired_ as well as setting lost_, so testing acquired_
// first would hide DIERR_INPUTLOST from the caller.
HRESULT SdlInputDevice::ReadableState() const {
    if (unplugged_) return DIERR_UNPLUGGED;
    if (lost_) return DIERR_INPUTLOST;
    if (!acquired_) return DIERR_NOTACQUIRED;
    return DI_OK;
}

HRESULT SdlInputDevice::Poll() {
    const HRESULT state = ReadableState();
    if (FAILED(state)) return state;
    // Nothing is fetched, as the event feed has already built the state. DI_NOEFFECT is also a
    // success code, so callers testing FAILED may go on to read.
    return kind_ == DeviceKind::Joystick ? DI_OK : DI_NOEFFECT;
}

LONG SdlInputDevice::AxisValue(int axis) const {
    const double lo = rangeMin_[axis], hi = rangeMax_[axis];
    const double centre = (lo + hi) / 2.0, half = (hi - lo) / 2.0;
    const int32_t raw = axisRaw_[axis];
    // The negative side of SDL's range has one step more, so each side has its own divisor: -32768
    // gives exactly -1 and 32767 exactly 1.
    double n = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    if (!axisTrigger_[axis]) {
        const double dead = std::clamp(deadZone_[axis] / half, 0.0, 1.0);
        const double magnitude = std::fabs(n);
        // Stretches the travel outside the dead zone to the full span, so the value does not jump
        // at its edge: with dead 0.2, 0.6 becomes 0.5 and 1 stays 1. A dead zone of 1 takes the
        // zero case, which avoids dividing by zero.
        n = magnitude <= dead ? 0.0 : std::copysign((magnitude - dead) / (1.0 - dead), n);
    }
    // With the default range of 0 to 65535, centre and half are both 32767.5: a stick at rest
    // rounds to 32768, and its ends give 0 and 65535.
    return static_cast<LONG>(std::lround(centre + n * half));
}

HRESULT SdlInputDevice::GetDeviceState(DWORD size, LPVOID data) {
    // The size must be the one fixed by SetDataFormat, since the branches below write a whole
    // state structure without further checks.
    if (!data || size != formatSize_) return DIERR_INVALIDPARAM;
    const HRESULT state = ReadableState();
    if (FAILED(state)) return state;
    switch (kind_) {
        case DeviceKind::Keyboard: {
            auto* keys = static_cast<BYTE*>(data);
            for (int i = 0; i < 256; ++i) {
                // The high bit is what DirectInput readers test. A key pressed and released since
                // the last read gives 0x80 now and 0 next time.
                keys[i] = (keyDown_[i] || keyTapped_[i]) ? 0x80 : 0;
                keyTapped_[i] = false;
            }
            break;
        }
        case DeviceKind::Mouse: {
            auto* mouse = static_cast<DIMOUSESTATE2*>(data);
            mouse->lX = motionX_;
            mouse->lY = motionY_;
            // SDL counts notches and DirectInput counts in WHEEL_DELTA, so two notches give 240.
            mouse->lZ = wheel_ * WHEEL_DELTA;
            // Motion is relative to the previous read, so it starts again from zero.
            motionX_ = motionY_ = wheel_ = 0;
            for (int i = 0; i < 8; ++i) {
                mouse->rgbButtons[i] = (buttonDown_[i] || buttonTapped_[i]) ? 0x80 : 0;
                buttonTapped_[i] = false;
            }
            break;
        }
        case DeviceKind::Joystick: {
            auto* joy = static_cast<DIJOYSTATE2*>(data);
            std::memset(joy, 0, sizeof *joy);
            LONG* axes[kAxes] = {&joy->lX, &joy->lY, &joy->lZ, &joy->lRx,
                                 &joy->lRy, &joy->lRz, &joy->rglSlider[0], &joy->rglSlider[1]};
            // Axes the joystick lacks keep raw 0 and so read as the centre of their range.
            for (int i = 0; i < kAxes; ++i) *axes[i] = AxisValue(i);
            // All four POVs are written, because the zero left by memset would mean up; an absent
            // hat has to read as centred.
            for (int i = 0; i < kPovs; ++i) joy->rgdwPOV[i] = PovOfHat(hat_[i]);
            for (int i = 0; i < kButtons; ++i) {
                joy->rgbButtons[i] = (buttonDown_[i] || buttonTapped_[i]) ? 0x80 : 0;
                buttonTapped_[i] = false;
            }
            break;
        }
    }
    return DI_OK;
}

HRESULT SdlInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    if (!format) return DIERR_INVALIDPARAM;
    // The state size must not change under a caller that is already reading.
    if (acquired_) return static_cast<HRESULT>(0x800700AAu);   // DIERR_ACQUIRED
    const DWORD wanted = kind_ == DeviceKind::Keyboard ? kKeyboardStateSize
                         : kind_ == DeviceKind::Mouse  ? static_cast<DWORD>(sizeof(DIMOUSESTATE2))
                                                       : static_cast<DWORD>(sizeof(DIJOYSTATE2));
    // Only the size is compared and the format's object table is not consulted, so GetDeviceState
    // writes the standard layout. A mouse needs the DIMOUSESTATE2 size; the shorter DIMOUSESTATE
    // is refused.
    if (format->dwDataSize != wanted) return DIERR_INVALIDPARAM;
    formatSize_ = wanted;
    return DI_OK;
}

HRESULT SdlInputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0, shared = (flags & DISCL_NONEXCLUSIVE) != 0;
    const bool fore = (flags & DISCL_FOREGROUND) != 0, back = (flags & DISCL_BACKGROUND) != 0;
    // Exactly one flag of each pair is required: exclusive with foreground passes, while both or
    // neither of a pair is refused and the earlier level stays.
    if (exclusive == shared || fore == back) return DIERR_INVALIDPARAM;
    cooperative_ = flags;
    window_ = window;
    // A mouse already acquired follows the new level at once; otherwise Acquire applies it later.
    if (acquired_ && kind_ == DeviceKind::Mouse)
        SetRelativeMouse(exclusive && window_ && PlatformGetSDLWindow(window_));
    return DI_OK;
}

HRESULT SdlInputDevice::GetDeviceInfo(DIDEVICEINSTANCEA* info) {
    if (!info) return DIERR_INVALIDPARAM;
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof *info;
    switch (kind_) {
        case DeviceKind::Keyboard:
            info->guidInstance = info->guidProduct = GUID_SysKeyboard;
            info->dwDevType = DI8DEVTYPE_KEYBOARD;
            SDL_strlcpy(info->tszInstanceName, "Keyboard", sizeof info->tszInstanceName);
            break;
        case DeviceKind::Mouse:
            info->guidInstance = info->guidProduct = GUID_SysMouse;
            info->dwDevType = DI8DEVTYPE_MOUSE;
            SDL_strlcpy(info->tszInstanceName, "Mouse", sizeof info->tszInstanceName);
            break;
        case DeviceKind::Joystick: {
            // The same GUID that EnumDevices reports, so a caller can match the two.
            info->guidInstance = JoystickInstanceGuid(instanceId_);
            info->guidProduct = GUID_Joystick;
            info->dwDevType = pad_ ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
            const char* name = joystick_ ? SDL_JoystickName(joystick_) : nullptr;
            SDL_strlcpy(info->tszInstanceName, name ? name : "Joystick", sizeof info->tszInstanceName);
            break;
        }
    }
    // Has to follow the switch, which fills in the instance name that is copied here.
    SDL_strlcpy(info->tszProductName, info->tszInstanceName, sizeof info->tszProductName);
    return DI_OK;
}

}  // namespace dinput
