// The null DirectInput of runs without rendering: every operation succeeds
// without effect, enumeration calls nothing back, CreateDevice yields a new
// FakeInputDevice. AddRef/Release count references; Release below 1 deletes.
#pragma once

#include "platform/dinput/DirectInput8.h"

class FakeDirectInput final : public IDirectInput8A {
public:
    HRESULT QueryInterface(REFIID, void**) override { return DI_OK; }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override;
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** out, void* outer) override;
    HRESULT EnumDevices(DWORD, LPDIENUMDEVICESCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
    HRESULT GetDeviceStatus(REFGUID) override { return DI_OK; }
    HRESULT RunControlPanel(HWND, DWORD) override { return DI_OK; }
    HRESULT Initialize(HINSTANCE, DWORD) override { return DI_OK; }
    HRESULT FindDevice(REFGUID, LPCSTR, GUID*) override { return DI_OK; }
    HRESULT EnumDevicesBySemantics(LPCSTR, void*, void*, LPVOID, DWORD) override { return DI_OK; }
    HRESULT ConfigureDevices(void*, void*, DWORD, LPVOID) override { return DI_OK; }

private:
    ~FakeDirectInput() override = default;
    int refs_ = 1;
};
