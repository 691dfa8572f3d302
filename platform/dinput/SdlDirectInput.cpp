// The DirectInput interface over SDL, the registry of live devices and the
// feed of SDL events (from the message pump) to them.
#include "platform/dinput/DirectInputSdlLocal.h"
#include "platform/win32/PlatformAllocScope.h"
#include "platform/dinput/DirectInputFeed.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Creates the DirectInput object and its devices over SDL, and passes pumped SDL events on to the
// devices that are alive. DirectInput8Create starts the SDL subsystems and returns the factory,
// whose CreateDevice builds devices; each enters the shared live list in its constructor and
// leaves it in its destructor. FeedInputEvent first updates the focus flag and key table, which
// Acquire and the scancode queries depend on, and then walks that list. None of this shared state
// has a lock, so feeding, creating and releasing belong on one thread.
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_Joystick = {0x6F1D2B70, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID DIPROP_RANGE = {0x00000004, 0, 0, {0x53, 0x4B, 0x50, 0x52, 0, 0, 0, 0}};
const GUID DIPROP_DEADZONE = {0x00000005, 0, 0, {0x53, 0x4B, 0x50, 0x52, 0, 0, 0, 0}};
const GUID DIPROP_KEYNAME = {0x00000014, 0, 0, {0x53, 0x4B, 0x50, 0x52, 0, 0, 0, 0}};

// The object tables stay empty because SetDataFormat compares only dwDataSize; the size alone
// tells the formats apart.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, sizeof(DIMOUSESTATE2), 0,
                                   nullptr};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 1, sizeof(DIJOYSTATE2), 0,
                                      nullptr};

namespace dinput {
namespace {

// Never destroyed: device records of other files' statics unregister at exit.
std::vector<SdlInputDevice*>& LiveDevices() {
    // Built on first use, so a device created during another file's static initialisation still
    // finds a list to join.
    static std::vector<SdlInputDevice*>* devices = [] {
        PlatformAllocScope scope;
        return new std::vector<SdlInputDevice*>();
    }();
    return *devices;
}

// Starts true so that a foreground device can be acquired before SDL has reported any focus
// change.
bool s_windowActive = true;
bool s_scancodeDown[SDL_NUM_SCANCODES] = {};
int s_scancodesDown = 0;   // true entries of s_scancodeDown
// Marks in Data1 the GUIDs that JoystickInstanceGuid builds, so that JoystickIdOfGuid can refuse
// all others.
constexpr uint32_t kJoystickGuidTag = 0x534B4A53u;

// Device index of the attached joystick with an instance id; -1 none.
int JoystickIndexOf(SDL_JoystickID id) {
    // Searched anew on each call: device indices shift when a joystick comes or goes, while the
    // instance id stays with the device.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

// Factory born with one reference, which belongs to the caller of DirectInput8Create. It keeps no
// pointer to the devices it makes, so they may outlive it.
class SdlDirectInput final : public IDirectInput8A {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DIERR_INVALIDPARAM;
        if (iid == IID_IDirectInput8A) {
            *out = this;
            AddRef();
            return DI_OK;
        }
        *out = nullptr;
        return DIERR_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself.
        const ULONG left = --refs_;
        PlatformAllocScope scope;
        if (left == 0) delete this;
        return left;
    }
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** out, void* outer) override {
        if (!out || outer) return DIERR_INVALIDPARAM;
        *out = nullptr;
        PlatformAllocScope scope;
        SdlInputDevice* device = nullptr;
        if (guid == GUID_SysKeyboard) {
            device = new SdlInputDevice(DeviceKind::Keyboard, -1);
        } else if (guid == GUID_SysMouse) {
            device = new SdlInputDevice(DeviceKind::Mouse, -1);
        } else {
            // GUID_Joystick carries no tag, so it becomes id -1 here and is refused; a joystick
            // has to be named by the instance GUID from EnumDevices.
            const int index = JoystickIndexOf(JoystickIdOfGuid(guid));
            if (index < 0) return DIERR_DEVICENOTREG;
            device = new SdlInputDevice(DeviceKind::Joystick, index);
            // The constructor cannot return an error, so a failed SDL open shows up here. Release
            // drops the only reference, which also takes the device off the live list, and the
            // caller's pointer stays null.
            if (!device->IsOpen()) {
                device->Release();
                return DIERR_DEVICENOTREG;
            }
        }
        *out = device;
        return DI_OK;
    }
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD) override {
        if (!callback) return DIERR_INVALIDPARAM;
        // Only joysticks are listed, even for DI8DEVCLASS_ALL; the keyboard and mouse are reached
        // by their fixed GUIDs. Other classes succeed without a callback.
        if (deviceClass != DI8DEVCLASS_GAMECTRL && deviceClass != DI8DEVCLASS_ALL) return DI_OK;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            DIDEVICEINSTANCEA info{};
            info.dwSize = sizeof info;
            // The GUID holds the instance id, so it can go straight to CreateDevice. A joystick
            // plugged in again gets a new id and with it a new GUID.
            info.guidInstance = JoystickInstanceGuid(SDL_JoystickGetDeviceInstanceID(i));
            info.guidProduct = GUID_Joystick;
            info.dwDevType = SDL_IsGameController(i) ? DI8DEVTYPE_GAMEPAD : DI8DEVTYPE_JOYSTICK;
            const char* name = SDL_JoystickNameForIndex(i);
            SDL_strlcpy(info.tszInstanceName, name ? name : "Joystick", sizeof info.tszInstanceName);
            SDL_strlcpy(info.tszProductName, info.tszInstanceName, sizeof info.tszProductName);
            if (callback(&info, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    HRESULT GetDeviceStatus(REFGUID guid) override {
        if (guid == GUID_SysKeyboard || guid == GUID_SysMouse) return DI_OK;
        return JoystickIndexOf(JoystickIdOfGuid(guid)) >= 0 ? DI_OK : DIERR_DEVICENOTREG;
    }
    HRESULT RunControlPanel(HWND, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT Initialize(HINSTANCE, DWORD) override { return DI_OK; }
    HRESULT FindDevice(REFGUID, LPCSTR, GUID*) override { return DIERR_DEVICENOTREG; }
    HRESULT EnumDevicesBySemantics(LPCSTR, void*, void*, LPVOID, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT ConfigureDevices(void*, void*, DWORD, LPVOID) override { return DIERR_UNSUPPORTED; }

private:
    ~SdlDirectInput() override = default;
    ULONG refs_ = 1;
};

}  // namespace

void RegisterDevice(SdlInputDevice* device) {
    PlatformAllocScope scope;
    LiveDevices().push_back(device);
}

void UnregisterDevice(SdlInputDevice* device) {
    PlatformAllocScope scope;
    auto& devices = LiveDevices();
    devices.erase(std::remove(devices.begin(), devices.end(), device), devices.end());
}

bool IsWindowActive() { return s_windowActive; }

// Stores the id low byte first in Data4, whatever the host's byte order. Id 258 gives the bytes 2,
// 1, 0, 0, which JoystickIdOfGuid reads back as 2 + 1 * 256.
GUID JoystickInstanceGuid(SDL_JoystickID id) {
    GUID g{};
    g.Data1 = kJoystickGuidTag;
    const uint32_t v = static_cast<uint32_t>(id);
    for (int i = 0; i < 4; ++i) g.Data4[i] = static_cast<uint8_t>(v >> (8 * i));
    return g;
}

SDL_JoystickID JoystickIdOfGuid(REFGUID guid) {
    if (guid.Data1 != kJoystickGuidTag) return -1;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(guid.Data4[i]) << (8 * i);
    return static_cast<SDL_JoystickID>(v);
}

void FeedInputEvent(const SDL_Event& e) {
    using dinput::LiveDevices;
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            dinput::s_windowActive = false;
            // Releases that happen while another window has the focus may not arrive here, so the
            // keys are let go now. Table and count must be cleared together or AnyScancodeDown
            // would drift.
            std::memset(dinput::s_scancodeDown, 0, sizeof dinput::s_scancodeDown);
            dinput::s_scancodesDown = 0;
            // Walks the live list itself and not a copy, so OnFocusLost must not create or release
            // a device.
            for (dinput::SdlInputDevice* d : LiveDevices()) d->OnFocusLost();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            // Only the flag changes: a device that lost its input stays unacquired until its owner
            // calls Acquire again.
            dinput::s_windowActive = true;
        }
        return;
    }
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
        bool& down = dinput::s_scancodeDown[e.key.keysym.scancode];
        const bool now = e.type == SDL_KEYDOWN;
        // Key repeat sends further key-downs, so only a change of state counts: down, down, up
        // adds 1, 0 and -1.
        if (now != down) dinput::s_scancodesDown += now ? 1 : -1;
        down = now;
    }
    // A copy: a device may be released by code its event leads to.
    PlatformAllocScope scope;
    const std::vector<dinput::SdlInputDevice*> devices = LiveDevices();
    for (dinput::SdlInputDevice* d : devices)
        if (std::find(LiveDevices().begin(), LiveDevices().end(), d) != LiveDevices().end()) d->OnEvent(e);
}

bool IsScancodeDown(int scancode) {
    // Scancode 0 is SDL_SCANCODE_UNKNOWN; it and numbers outside the table read as up.
    return scancode > 0 && scancode < SDL_NUM_SCANCODES && dinput::s_scancodeDown[scancode];
}

bool AnyScancodeDown() { return dinput::s_scancodesDown > 0; }

}  // namespace dinput

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, LPVOID* out, void* outer) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer || !(iid == IID_IDirectInput8A) || version < DIRECTINPUT_VERSION) return DIERR_INVALIDPARAM;
    // Joysticks must be initialised before the factory can list them. On failure the caller's
    // pointer is already null.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return DIERR_NOTINITIALIZED;
    PlatformAllocScope scope;
    *out = new dinput::SdlDirectInput();
    return DI_OK;
}
