// The renderer's record of one Direct3D 9 texture (2D, cube or volume), known
// by the NameHash of its name. Named textures are entered in the 4,096-entry
// texture table; default-pool textures (render targets) are kept on a list
// and made again after a device reset (their contents are not restored).
//
//   InitTextures();                                   // each level load, before ApplyDisplayMode
//   RedTexture* t = new RedTexture;
//   t->Create(256, 256, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0);
//   RedTexture* cursor = RedTexture::Find(HashName("mousecursor"));
//   t->Release(); delete t;                           // the creator frees its record
//   DestroyAllTextures();                             // each unload: every table entry
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct RedTexture {
    enum Type : uint32_t { kNone = 0, k2D = 1, kCube = 2, kVolume = 3 };

    uint32_t name = 0;   // NameHash; 0 for unnamed textures
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t depth = 0;
    uint32_t levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    uint32_t type = kNone;
    IDirect3DBaseTexture9* texture = nullptr;   // one reference held
    D3DPOOL pool = D3DPOOL_MANAGED;
    DWORD usage = 0;
    uint32_t bytesRead = 0;        // image bytes read from the level file
    uint32_t lastUsedFrame = 0;    // frame number of the last first binding (the state cache)
    RedTexture* nextDefault = nullptr;
    bool onDefaultList = false;

    // Creates a 2D texture on the device and attaches it; false when the
    // device refuses (the record then holds no texture).
    bool Create(UINT width, UINT height, D3DFORMAT format, UINT levels, DWORD usage, D3DPOOL pool, uint32_t name);
    // Attaches an existing texture (one more reference; the caller keeps its
    // own). Pool word managed: never on the default-pool list.
    void CreateFromD3DTexture(IDirect3DBaseTexture9* texture, uint32_t name);
    // Leaves the table and the default-pool list and releases the texture.
    void Release();
    // Releases and makes again the default-pool texture (device reset).
    void ReleaseD3D();
    void Recreate();
    // The top level of a 2D texture, one reference for the caller; null for
    // any other texture or when the device refuses.
    IDirect3DSurface9* TopSurface() const;
    // The same level kept by the record while its texture stays: no
    // reference for the caller, valid until the texture is released or
    // replaced (binds and copies that happen every frame).
    IDirect3DSurface9* KeptTopSurface() const;

    static RedTexture* Find(uint32_t name);
    // The texture in table slot `slot` (0..4095, table order); null for an empty or outside slot.
    static RedTexture* AtSlot(uint32_t slot);
    static constexpr uint32_t kTableSlots = 4096;
    // The number of table entries.
    static uint32_t TableCount();
    static uint32_t DefaultPoolCount();

private:
    void Attach(IDirect3DBaseTexture9* texture, uint32_t name);
    void DropKeptSurface() const;

    mutable IDirect3DSurface9* kept_ = nullptr;                // one reference held
    mutable const IDirect3DBaseTexture9* keptOf_ = nullptr;    // the texture it is the level of
};

// Clears the table and the default-pool list and registers the reset callback.
void InitTextures();
// Unregisters the callback, releases and deletes every table entry.
void DestroyAllTextures();
// Releases the Direct3D texture of that name; its record stays (without a
// texture) until DestroyAllTextures, so holders never dangle. Nothing when absent.
void DeleteTexture(uint32_t name);
void OnTexturesDeviceReset(int flags);
