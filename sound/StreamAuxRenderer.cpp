// A buffer renderer on a device of its own choosing (voice chat's output).
#include "sound/DSBufferRenderer.h"
#include "sound/Engine.h"

namespace Snd {
namespace {

const char kFile[] = "source\\win\\sndstreamauxrenderer";

}  // namespace

StreamAuxRenderer::~StreamAuxRenderer() {
    if (aux_open_) Close();
}

// Index 254 shares the engine's device, 255 makes one for the default voice output, and other
// indices go through the enumerated list.
bool StreamAuxRenderer::Open(int deviceIndex, const StreamFormat& format, float lengthMs) {
    IDirectSound8* device = nullptr;
    GUID id = GUID_NULL;
    bool shareEngine = false;
    if (deviceIndex == 254) {
        shareEngine = true;
    } else if (deviceIndex == 255) {
        id = DSDEVID_DefaultVoicePlayback;
    } else {
        DSDeviceList list;
        if (FAILED(list.Enumerate(1, false))) return false;
        const GUID* g = list.GetGuid(deviceIndex);
        if (g == nullptr) return false;
        id = *g;
        // A listed entry that is the default output also shares the engine's device, if there is
        // one; otherwise a device is created for it.
        shareEngine = (id == DSDEVID_DefaultPlayback || id == GUID_NULL) && GetDevice() != nullptr;
    }
    if (shareEngine) {
        device = GetDevice();
        if (device == nullptr) return false;
        // The extra reference lets Close release a shared device and a created one in the same
        // way.
        device->AddRef();
    } else {
        if (!Succeeded(DirectSoundCreate8(&id, &device, nullptr), kFile, 64)) return false;
        ApplyCooperativeLevel(device, true);
    }
    aux_device_ = device;
    aux_open_ = DSBufferRenderer::Open(format.code, format.channels, format.rate, false, lengthMs, device, 0, true);
    if (!aux_open_) {
        // A failed open gives its reference back here, since the destructor calls Close only when
        // aux_open_ is set.
        aux_device_->Release();
        aux_device_ = nullptr;
    }
    return aux_open_;
}

void StreamAuxRenderer::Close() {
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    DSBufferRenderer::Open(0, 0, 0, false, 200.0f, nullptr, 0, false);
    aux_open_ = false;
    // Released and cleared under the thread lock; Update takes the null pointer as closed.
    if (aux_device_) aux_device_->Release();
    aux_device_ = nullptr;
    thread.Unlock();
}

void StreamAuxRenderer::Update() {
    if (aux_device_ == nullptr) return;
    ApplyCooperativeLevel(aux_device_, false);
    DSBufferRenderer::Update();
}

}  // namespace Snd
