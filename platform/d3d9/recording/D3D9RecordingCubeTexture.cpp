// Recording cube textures: six faces of every level, one surface each.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include "platform/d3d9/D3D9Formats.h"

// Lays out all images face by face: with 3 levels there are 18 images, and face 2 level 1 is at 2
// * 3 + 1 = 7. Both vectors get their full size here, so pointers into images_ stay valid for the
// texture's life.
RecordingCubeTexture::RecordingCubeTexture(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device,
                                           UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingObject(std::move(shared), device, pool == D3DPOOL_DEFAULT), usage_(usage), pool_(pool) {
    levelCount_ = levels == 0 ? D3DFullMipCount(edge, edge) : levels;
    images_.resize(size_t{6} * levelCount_);
    for (UINT face = 0; face < 6; ++face)
        for (UINT i = 0; i < levelCount_; ++i)
            images_[size_t{face} * levelCount_ + i].Init(format, D3DLevelExtent(edge, i), D3DLevelExtent(edge, i), 1);
    surfaces_.assign(images_.size(), nullptr);
}

RecordingCubeTexture::~RecordingCubeTexture() {
    // Faces that were never asked for hold null, which delete accepts.
    for (RecordingSurface* s : surfaces_) delete s;
}

RecordingImage* RecordingCubeTexture::Image(D3DCUBEMAP_FACES face, UINT level) {
    // The cast to unsigned lets one comparison refuse negative faces as well.
    if (static_cast<uint32_t>(face) >= 6 || level >= levelCount_) return nullptr;
    return &images_[size_t{face} * levelCount_ + level];
}

HRESULT RecordingCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    // All faces share size and format at a given level, so the first face answers for every one.
    const RecordingImage* image = Image(D3DCUBEMAP_FACE_POSITIVE_X, level);
    if (desc == nullptr || image == nullptr) return D3DERR_INVALIDCALL;
    *desc = {image->format, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, image->width, image->height};
    return S_OK;
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
    RecordingImage* image = Image(face, level);
    if (surface == nullptr || image == nullptr) return D3DERR_INVALIDCALL;
    // Each surface is made on first request and kept, so asking again returns the same pointer.
    RecordingSurface*& slot = surfaces_[size_t{face} * levelCount_ + level];
    if (slot == nullptr) {
        D3DSURFACE_DESC desc{};
        GetLevelDesc(level, &desc);
        slot = new RecordingSurface(this, device_, image, desc, face, level);
    }
    // The reference is taken on the texture, which owns the surface and deletes it in its
    // destructor.
    AddRef();
    *surface = slot;
    return S_OK;
}

HRESULT RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                       DWORD) {
    RecordingImage* image = Image(face, level);
    if (locked == nullptr || image == nullptr) return D3DERR_INVALIDCALL;
    void* bits = nullptr;
    const HRESULT hr = image->Lock(*shared_, rect, 0, 1, &bits);
    // The caller's structure is written only after the image accepted the lock, so a failed call
    // leaves it untouched.
    if (FAILED(hr)) return hr;
    locked->pBits = bits;
    locked->Pitch = static_cast<INT>(image->pitch);
    return S_OK;
}

HRESULT RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
    RecordingImage* image = Image(face, level);
    if (image == nullptr) return D3DERR_INVALIDCALL;
    return image->Unlock(*shared_);
}
