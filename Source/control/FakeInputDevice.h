// The null input device: every operation succeeds without effect; state reads
// leave the caller's buffer untouched. Made by FakeDirectInput::CreateDevice
// with a reference count of 1; Release below 1 deletes it.
#pragma once

#include "platform/dinput/DirectInput8.h"

// Stands where a real device would, so input code can run its usual setup and read calls without
// special cases. The reference count is its only state.
class FakeInputDevice : public IDirectInputDevice8A {
public:
    // Neither writes the out pointer nor adds a reference.
    HRESULT QueryInterface(REFIID, void**) override { return DI_OK; }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override;
    HRESULT GetCapabilities(DIDEVCAPS*) override { return DI_OK; }
    // The callback is never called, so the caller sees a device without objects.
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
    HRESULT GetProperty(REFGUID, DIPROPHEADER*) override { return DI_OK; }
    HRESULT SetProperty(REFGUID, const DIPROPHEADER*) override { return DI_OK; }
    // Succeeds at once, so a loop that retries until the device is acquired ends on its first try.
    HRESULT Acquire() override { return DI_OK; }
    HRESULT Unacquire() override { return DI_OK; }
    // What the caller sees is what was in the buffer before: one zeroed ahead of the call reads as
    // nothing pressed, while one reused from an earlier read keeps that state.
    HRESULT GetDeviceState(DWORD, LPVOID) override { return DI_OK; }
    HRESULT GetDeviceData(DWORD, LPVOID, DWORD*, DWORD) override { return DI_OK; }
    HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
    HRESULT SetEventNotification(HANDLE) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCEA*, DWORD, DWORD) override { return DI_OK; }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA*) override { return DI_OK; }
    HRESULT RunControlPanel(HWND, DWORD) override { return DI_OK; }
    HRESULT Initialize(HINSTANCE, DWORD, REFGUID) override { return DI_OK; }
    HRESULT CreateEffect(REFGUID, const void*, void**, void*) override { return DI_OK; }
    HRESULT EnumEffects(void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT GetEffectInfo(void*, REFGUID) override { return DI_OK; }
    HRESULT GetForceFeedbackState(DWORD*) override { return DI_OK; }
    HRESULT SendForceFeedbackCommand(DWORD) override { return DI_OK; }
    HRESULT EnumCreatedEffectObjects(void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT Escape(void*) override { return DI_OK; }
    HRESULT Poll() override { return DI_OK; }
    HRESULT SendDeviceData(DWORD, const void*, DWORD*, DWORD) override { return DI_OK; }
    HRESULT EnumEffectsInFile(LPCSTR, void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT WriteEffectToFile(LPCSTR, DWORD, void*, DWORD) override { return DI_OK; }
    HRESULT BuildActionMap(void*, LPCSTR, DWORD) override { return DI_OK; }
    HRESULT SetActionMap(void*, LPCSTR, DWORD) override { return DI_OK; }
    HRESULT GetImageInfo(void*) override { return DI_OK; }

protected:
    // Not public, so outside code cannot delete a device directly and has to go through Release.
    ~FakeInputDevice() override = default;

private:
    // The initial 1 belongs to whoever created the device. One AddRef makes it 2, and the second
    // Release after that brings it to 0 and deletes the object.
    int refs_ = 1;
};
