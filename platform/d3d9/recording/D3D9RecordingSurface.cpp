// Recording surfaces: of their own, or a level of a texture counted through it.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

// Presents one image as a Direct3D surface, locked as a single slice. A standalone surface owns
// its pixels and its reference count; a level surface points at an image inside its container and
// forwards counting there. The container must be a tracked recording object, since the shared
// state is taken from it. The description is filled after Init because it copies the image's final
// size.
RecordingSurface::RecordingSurface(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device,
                                   D3DFORMAT format, UINT width, UINT height, DWORD usage, D3DPOOL pool,
                                   D3DMULTISAMPLE_TYPE multiSample, DWORD quality)
    : RecordingObject(std::move(shared), device, pool == D3DPOOL_DEFAULT), image_(&own_) {
    own_.Init(format, width, height, 1);
    desc_ = {format, D3DRTYPE_SURFACE, usage, pool, multiSample, quality, own_.width, own_.height};
}

// A level surface: counted through its container, which deletes it.
RecordingSurface::RecordingSurface(IUnknown* container, IDirect3DDevice9* device, RecordingImage* image,
                                   D3DSURFACE_DESC desc, UINT face, UINT level)
    : RecordingObject(RecordingTrackedOf(container)->SharedPtr(), device, false),
      container_(container),
      face_(face),
      level_(level),
      image_(image),
      desc_(desc) {}

ULONG RecordingSurface::AddRef() {
    // A held level surface thus keeps the whole texture alive, and releasing it can destroy the
    // texture and this surface with it.
    if (container_ != nullptr) return container_->AddRef();
    return RecordingObject::AddRef();
}

ULONG RecordingSurface::Release() {
    if (container_ != nullptr) return container_->Release();
    return RecordingObject::Release();
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (locked == nullptr) return D3DERR_INVALIDCALL;
    void* bits = nullptr;
    const HRESULT hr = image_->Lock(*shared_, rect, 0, 1, &bits);
    // On failure the caller's record is left unwritten.
    if (FAILED(hr)) return hr;
    locked->pBits = bits;
    locked->Pitch = static_cast<INT>(image_->pitch);
    return S_OK;
}

HRESULT RecordingSurface::UnlockRect() { return image_->Unlock(*shared_); }
