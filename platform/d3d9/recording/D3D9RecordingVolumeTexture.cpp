// Recording volume textures: every level's slices.
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include "platform/d3d9/D3D9Formats.h"

// Stores a volume texture as one image per mip level, each with its own depth, and locks boxes
// directly on those images. There are no separate objects for the levels. Locking turns the box
// into a rectangle plus a slice range, and every lock is ended through the same level.
RecordingVolumeTexture::RecordingVolumeTexture(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device,
                                               UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                               D3DFORMAT format, D3DPOOL pool)
    : RecordingObject(std::move(shared), device, pool == D3DPOOL_DEFAULT), usage_(usage), pool_(pool) {
    // Depth counts towards the full chain as well.
    if (levels == 0) levels = D3DFullMipCount(width, height, depth);
    levels_.resize(levels);
    for (UINT i = 0; i < levels; ++i)
        levels_[i].Init(format, D3DLevelExtent(width, i), D3DLevelExtent(height, i), D3DLevelExtent(depth, i));
}

HRESULT RecordingVolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
    if (desc == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
    const RecordingImage& image = levels_[level];
    *desc = {image.format, D3DRTYPE_VOLUME, usage_, pool_, image.width, image.height, image.depth};
    return S_OK;
}

HRESULT RecordingVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) {
    if (locked == nullptr || level >= levels_.size()) return D3DERR_INVALIDCALL;
    RecordingImage& image = levels_[level];
    RECT rect{};
    // A null area, with the range from 0 to the depth, locks the whole level.
    const RECT* area = nullptr;
    UINT front = 0, back = image.depth;
    if (box != nullptr) {
        // The box is unsigned but RECT is signed: a Right of 0x80000000 would turn negative in the
        // cast.
        if (box->Right > 0x7FFFFFFFu || box->Bottom > 0x7FFFFFFFu) return D3DERR_INVALIDCALL;
        rect = {static_cast<LONG>(box->Left), static_cast<LONG>(box->Top), static_cast<LONG>(box->Right),
                static_cast<LONG>(box->Bottom)};
        area = &rect;
        front = box->Front;
        // Back is exclusive: Front 2 and Back 5 cover slices 2, 3 and 4.
        back = box->Back;
    }
    void* bits = nullptr;
    const HRESULT hr = image.Lock(*shared_, area, front, back, &bits);
    if (FAILED(hr)) return hr;
    locked->pBits = bits;
    // RowPitch steps one row, SlicePitch one slice.
    locked->RowPitch = static_cast<INT>(image.pitch);
    locked->SlicePitch = static_cast<INT>(image.slicePitch);
    return S_OK;
}

HRESULT RecordingVolumeTexture::UnlockBox(UINT level) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    return levels_[level].Unlock(*shared_);
}
