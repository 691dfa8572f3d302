// Recording 2D textures: every level's storage, and one surface per level.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include "platform/d3d9/D3D9Formats.h"

// Stores a 2D texture as one image per mip level and hands out surfaces that share those images. A
// lock through the texture and one through the level's surface therefore reach the same image and
// lock state. Surfaces are made on first request and live until the texture goes.
RecordingTexture::RecordingTexture(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, UINT width,
                                   UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingObject(std::move(shared), device, pool == D3DPOOL_DEFAULT), usage_(usage), pool_(pool) {
    // Zero levels asks for the full mip chain.
    if (levels == 0) levels = D3DFullMipCount(width, height);
    // Sized once and not resized afterwards: level surfaces keep pointers to these elements.
    levels_.resize(levels);
    for (UINT i = 0; i < levels; ++i) levels_[i].Init(format, D3DLevelExtent(width, i), D3DLevelExtent(height, i), 1);
    surfaces_.assign(levels, nullptr);
}

RecordingTexture::~RecordingTexture() {
    // Levels never requested are null, which delete accepts.
    for (RecordingSurface* s : surfaces_) delete s;
}

HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (desc == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
    const RecordingImage& image = levels_[level];
    *desc = {image.format, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, image.width, image.height};
    return S_OK;
}

HRESULT RecordingTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
    // Cached, so repeated requests return the same pointer.
    if (surfaces_[level] == nullptr) {
        D3DSURFACE_DESC desc{};
        GetLevelDesc(level, &desc);
        surfaces_[level] = new RecordingSurface(this, device_, &levels_[level], desc, 0, level);
    }
    // The reference goes to the texture because the surface counts through it. Two requests for
    // one level add two references, and the caller gives each back by releasing the surface.
    AddRef();
    *surface = surfaces_[level];
    return S_OK;
}

HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (locked == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
    void* bits = nullptr;
    const HRESULT hr = levels_[level].Lock(*shared_, rect, 0, 1, &bits);
    if (FAILED(hr)) return hr;
    locked->pBits = bits;
    locked->Pitch = static_cast<INT>(levels_[level].pitch);
    return S_OK;
}

HRESULT RecordingTexture::UnlockRect(UINT level) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level].Unlock(*shared_);
}
