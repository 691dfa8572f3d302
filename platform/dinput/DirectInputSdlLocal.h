// Private to the DirectInput layer: the SDL-backed device and the registry of
// live devices that the event pump feeds.
#pragma once

#include "platform/dinput/DirectInput8.h"

#include <SDL2/SDL.h>

namespace dinput {

enum class DeviceKind { Keyboard, Mouse, Joystick };

constexpr int kAxes = 8;
constexpr int kPovs = 4;
constexpr int kButtons = 128;

// One device over SDL; its state is built from the events handed to OnEvent.
class SdlInputDevice final : public IDirectInputDevice8A {
public:
    // joystickIndex: SDL device index of a joystick (ignored otherwise).
    SdlInputDevice(DeviceKind kind, int joystickIndex);

    bool IsOpen() const { return kind_ != DeviceKind::Joystick || joystick_ != nullptr; }
    void OnEvent(const SDL_Event& e);
    // The game window lost the focus: everything reads released, reads answer input lost.
    void OnFocusLost();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD flags) override;
    HRESULT GetProperty(REFGUID property, DIPROPHEADER* header) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT GetDeviceData(DWORD, LPVOID, DWORD*, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetEventNotification(HANDLE) override { return DIERR_UNSUPPORTED; }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCEA*, DWORD, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* info) override;
    HRESULT RunControlPanel(HWND, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT Initialize(HINSTANCE, DWORD, REFGUID) override { return DI_OK; }
    HRESULT CreateEffect(REFGUID, const void*, void**, void*) override { return DIERR_UNSUPPORTED; }
    HRESULT EnumEffects(void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT GetEffectInfo(void*, REFGUID) override { return DIERR_UNSUPPORTED; }
    HRESULT GetForceFeedbackState(DWORD*) override { return DIERR_UNSUPPORTED; }
    HRESULT SendForceFeedbackCommand(DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT EnumCreatedEffectObjects(void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT Escape(void*) override { return DIERR_UNSUPPORTED; }
    HRESULT Poll() override;
    HRESULT SendDeviceData(DWORD, const void*, DWORD*, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT EnumEffectsInFile(LPCSTR, void*, LPVOID, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WriteEffectToFile(LPCSTR, DWORD, void*, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT BuildActionMap(void*, LPCSTR, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT SetActionMap(void*, LPCSTR, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT GetImageInfo(void*) override { return DIERR_UNSUPPORTED; }

private:
    ~SdlInputDevice() override;

    HRESULT ReadableState() const;
    void ClearInputs();
    void SetButton(int index, bool down);
    int AxisIndexOf(const DIPROPHEADER* header) const;
    LONG AxisValue(int axis) const;
    void SetRelativeMouse(bool on);

    DeviceKind kind_;
    ULONG refs_ = 1;
    DWORD formatSize_ = 0;
    DWORD cooperative_ = 0;
    HWND window_ = nullptr;
    bool acquired_ = false;
    bool lost_ = false;
    bool relativeMouse_ = false;
    // Keyboard: DIK code down / pressed since the last read.
    bool keyDown_[256] = {};
    bool keyTapped_[256] = {};
    // Mouse: motion since the last read, wheel in notches.
    LONG motionX_ = 0, motionY_ = 0, wheel_ = 0;
    // Mouse and joystick buttons.
    bool buttonDown_[kButtons] = {};
    bool buttonTapped_[kButtons] = {};
    // Joystick.
    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID instanceId_ = -1;
    bool unplugged_ = false;
    int axisCount_ = 0;
    int32_t axisRaw_[kAxes] = {};      // SDL units; triggers 0..32767
    bool axisTrigger_[kAxes] = {};
    LONG rangeMin_[kAxes], rangeMax_[kAxes];
    DWORD deadZone_[kAxes] = {};
    uint8_t hat_[kPovs] = {};          // SDL_HAT_* bits
    int povCount_ = 0;
    int buttonCount_ = 0;
};

// Live devices (main thread): the event feed reaches each of them.
void RegisterDevice(SdlInputDevice* device);
void UnregisterDevice(SdlInputDevice* device);
bool IsWindowActive();

// GUID of the joystick with an SDL instance id, and back (-1 for other GUIDs).
GUID JoystickInstanceGuid(SDL_JoystickID id);
SDL_JoystickID JoystickIdOfGuid(REFGUID guid);

}  // namespace dinput
