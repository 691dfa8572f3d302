// A joystick record opening a device whose axes refuse their range or dead
// zone: the record fails and releases the device.
#include <gtest/gtest.h>

#include "Source/control/FakeInputDevice.h"
#include "Source/control/RedJoystick.h"

namespace {

// Opens a RedJoystick on fake DirectInput objects and watches whether the one device made is kept
// or released. AxisInput hands its failing_ pointer to each AxisDevice it creates, and the device
// refuses that one property when the record sets up its axis. This count, raised by the device's
// constructor and lowered by its destructor, is the evidence the test reads.
int s_devicesAlive = 0;

// One axis; SetProperty fails for the property named.
class AxisDevice final : public FakeInputDevice {
public:
    explicit AxisDevice(const GUID* failing) : failing_(failing) { ++s_devicesAlive; }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD) override {
        DIDEVICEOBJECTINSTANCEA axis{};
        axis.dwSize = sizeof axis;
        axis.dwType = DIDFT_AXIS;
        callback(&axis, ref);
        return DI_OK;
    }
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER*) override {
        // A null failing_ accepts every property, so the null test has to come before the
        // dereference.
        return failing_ != nullptr && property == *failing_ ? DIERR_NOTACQUIRED : DI_OK;
    }

private:
    ~AxisDevice() override { --s_devicesAlive; }
    const GUID* failing_;
};

class AxisInput final : public IDirectInput8A {
public:
    explicit AxisInput(const GUID* failing) : failing_(failing) {}
    HRESULT QueryInterface(REFIID, void**) override { return DI_OK; }
    ULONG AddRef() override { return 1; }
    // AxisInput is a local of the test, so it keeps no reference count and must not delete itself
    // here.
    ULONG Release() override { return 1; }
    HRESULT CreateDevice(REFGUID, IDirectInputDevice8A** out, void*) override {
        *out = new AxisDevice(failing_);
        return DI_OK;
    }
    HRESULT EnumDevices(DWORD, LPDIENUMDEVICESCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
    HRESULT GetDeviceStatus(REFGUID) override { return DI_OK; }
    HRESULT RunControlPanel(HWND, DWORD) override { return DI_OK; }
    HRESULT Initialize(HINSTANCE, DWORD) override { return DI_OK; }
    HRESULT FindDevice(REFGUID, LPCSTR, GUID*) override { return DI_OK; }
    HRESULT EnumDevicesBySemantics(LPCSTR, void*, void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT ConfigureDevices(void*, void*, DWORD, LPVOID) override { return DI_OK; }

private:
    const GUID* failing_;
};

TEST(RedJoystick, AnAxisThatRefusesItsSetUpFailsTheDevice) {
    struct Case {
        const char* what;
        const GUID* failing;
        bool created;
    } const cases[] = {
        {"every axis set up", nullptr, true},
        {"the range refused", &DIPROP_RANGE, false},
        {"the dead zone refused", &DIPROP_DEADZONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AxisInput input(c.failing);
        DIDEVICEINSTANCEA instance{};
        instance.dwSize = sizeof instance;
        {
            // The inner scope ends the record before the last count is read, while the input it
            // was created from still exists.
            RedJoystick stick;
            EXPECT_EQ(stick.Create(&input, instance), c.created);
            EXPECT_EQ(stick.HasDevice(), c.created);
            // Read while the record still lives: a 0 here means Create itself released the device,
            // not the record's destructor.
            EXPECT_EQ(s_devicesAlive, c.created ? 1 : 0);
        }
        EXPECT_EQ(s_devicesAlive, 0);
    }
}

}  // namespace
