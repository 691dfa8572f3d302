/*
 * Holds the renderer's one set of device slots and the table of functions called around a device
 * reset. The getters hand out pointers or references into the slots, so what is written there
 * shows up in later reads.
 */
#include "Graphics/PC/RenderDevice.h"

#include <cstring>

#include "Graphics/PC/RenderDeviceLocal.h"

namespace {

struct ResetCallbacks {
    DeviceResetCallback table[kMaxDeviceResetCallbacks] = {};
    int count = 0;
};

ResetCallbacks s_callbacks;

}  // namespace

RenderDeviceSlots& GetRenderDeviceSlots() {
    // Built on the first call, so other files can use it during their own static initialisation.
    static RenderDeviceSlots s_slots;
    return s_slots;
}

void ClearDeviceResetCallbacks() { s_callbacks.count = 0; }

int AddDeviceResetCallback(DeviceResetCallback fn) {
    ResetCallbacks& c = s_callbacks;
    // Looking for duplicates first means a registered function gets its index even when the table
    // is full.
    for (int i = 0; i < c.count; ++i)
        if (c.table[i] == fn) return i;
    if (fn == nullptr || c.count >= kMaxDeviceResetCallbacks) return kMaxDeviceResetCallbacks;
    c.table[c.count] = fn;
    return c.count++;
}

int RemoveDeviceResetCallback(DeviceResetCallback fn) {
    ResetCallbacks& c = s_callbacks;
    for (int i = 0; i < c.count; ++i)
        if (c.table[i] == fn) {
            // The last entry fills the gap, so order and earlier indices can change: removing A
            // from A, B, C leaves C, B.
            c.table[i] = c.table[--c.count];
            c.table[c.count] = nullptr;
            return i;
        }
    return c.count;
}

int CountDeviceResetCallbacks() { return s_callbacks.count; }

void CallDeviceResetCallbacks(int phase) {
    // A callback may unregister itself; walk a copy.
    DeviceResetCallback copy[kMaxDeviceResetCallbacks];
    // The count is fixed here too: a callback added during the walk waits for the next call, and
    // one removed during it is still called.
    const int n = s_callbacks.count;
    std::memcpy(copy, s_callbacks.table, sizeof(DeviceResetCallback) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) copy[i](phase);
}

IDirect3D9* GetDirect3D() { return GetRenderDeviceSlots().d3d; }
IDirect3DDevice9* GetD3DDevice() { return GetRenderDeviceSlots().device; }
const D3DCAPS9& GetDeviceCaps() { return GetRenderDeviceSlots().caps; }
const D3DADAPTER_IDENTIFIER9& GetAdapterInfo() { return GetRenderDeviceSlots().adapter; }
const GpuFeatures& GetGpuFeatures() { return GetRenderDeviceSlots().features; }
uint32_t GetShaderSupport() { return GetRenderDeviceSlots().features.shaderPrograms; }
D3DPRESENT_PARAMETERS& GetPresentParameters() { return GetRenderDeviceSlots().present; }
bool IsRenderDeviceHeadless() { return GetRenderDeviceSlots().headless; }
