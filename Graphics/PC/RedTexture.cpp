/*
 * Keeps a record for each Direct3D texture, separate from the texture itself, so that the texture
 * can be released and made again while pointers to the record stay good. Named records are found
 * through a hash table, and default-pool records, named or not, are also chained through
 * nextDefault. Create and CreateFromD3DTexture both go through Attach, which takes a reference,
 * copies the real description and enters the record in table and list. The device reset callback
 * walks the chain, releasing in its first phase and recreating in its second from the stored
 * fields. InitTextures has to run before records are made.
 */
#include "Graphics/PC/RedTexture.h"

#include "Graphics/PC/RenderDevice.h"
#include "base/IdTable.h"
#include "base/MemHeap.h"

namespace {

IdTable<RedTexture*, 4096> s_table;
// Kept by hand beside the table, so it may change only when Insert or Remove reports success.
uint32_t s_tableCount = 0;
RedTexture* s_defaultPool = nullptr;
uint32_t s_defaultCount = 0;

// Appends at the tail, so a reset recreates textures in the order they were linked. The flag makes
// a second call harmless: linking a record twice would cut off or loop the chain.
void LinkDefault(RedTexture* t) {
    if (t->onDefaultList) return;
    RedTexture** at = &s_defaultPool;
    while (*at != nullptr) at = &(*at)->nextDefault;
    *at = t;
    t->nextDefault = nullptr;
    t->onDefaultList = true;
    ++s_defaultCount;
}

void UnlinkDefault(RedTexture* t) {
    if (!t->onDefaultList) return;
    for (RedTexture** at = &s_defaultPool; *at != nullptr; at = &(*at)->nextDefault)
        if (*at == t) {
            *at = t->nextDefault;
            break;
        }
    t->nextDefault = nullptr;
    t->onDefaultList = false;
    --s_defaultCount;
}

// The newest record takes over a name already in the table. The earlier record is not freed, only
// no longer found. Unnamed records never enter, as key 0 marks an empty slot.
void Enter(RedTexture* t) {
    if (t->name == 0) return;
    if (s_table.Remove(t->name)) --s_tableCount;
    if (s_table.Insert(t->name, t)) ++s_tableCount;
}

}  // namespace

bool RedTexture::Create(UINT w, UINT h, D3DFORMAT f, UINT l, DWORD u, D3DPOOL p, uint32_t n) {
    // Must come before the assignment below, which would overwrite the texture pointer and the
    // list link without releasing or unlinking anything.
    Release();
    *this = RedTexture{};
    name = n;
    width = w;
    height = h;
    depth = 1;
    levels = l;
    format = f;
    usage = u;
    pool = p;
    type = k2D;
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DTexture9* made = nullptr;
    if (device == nullptr || FAILED(device->CreateTexture(w, h, l, u, f, p, &made, nullptr)) || made == nullptr) {
        // A refused texture still leaves a findable record. In the default pool it is also linked,
        // so the next device reset tries to create it again from the fields stored above.
        Enter(this);
        if (pool == D3DPOOL_DEFAULT) LinkDefault(this);
        return false;
    }
    Attach(made, n);
    made->Release();   // the record keeps the reference Attach took
    return true;
}

void RedTexture::CreateFromD3DTexture(IDirect3DBaseTexture9* d3d, uint32_t n) {
    Release();
    *this = RedTexture{};
    Attach(d3d, n);
    // Attach may have read the default pool from the description and linked the record. Undoing
    // that keeps a reset from releasing and recreating a texture that came from elsewhere.
    pool = D3DPOOL_MANAGED;
    UnlinkDefault(this);
}

void RedTexture::Attach(IDirect3DBaseTexture9* d3d, uint32_t n) {
    DropKeptSurface();
    // The new reference is taken before the old one is dropped, so attaching the texture already
    // held cannot destroy it in between.
    if (d3d != nullptr) d3d->AddRef();
    if (texture != nullptr) texture->Release();
    texture = d3d;
    name = n;
    if (d3d != nullptr) {
        // The texture's own values replace the requested ones; asking for 0 levels, for example,
        // means a full chain, and the real count is stored here.
        levels = d3d->GetLevelCount();
        depth = 1;
        D3DSURFACE_DESC surface{};
        D3DVOLUME_DESC volume{};
        switch (d3d->GetType()) {
        case D3DRTYPE_VOLUMETEXTURE:
            static_cast<IDirect3DVolumeTexture9*>(d3d)->GetLevelDesc(0, &volume);
            width = volume.Width;
            height = volume.Height;
            depth = volume.Depth;
            format = volume.Format;
            usage = volume.Usage;
            pool = volume.Pool;
            type = kVolume;
            break;
        case D3DRTYPE_CUBETEXTURE:
            static_cast<IDirect3DCubeTexture9*>(d3d)->GetLevelDesc(0, &surface);
            type = kCube;
            break;
        default:
            static_cast<IDirect3DTexture9*>(d3d)->GetLevelDesc(0, &surface);
            type = k2D;
            break;
        }
        if (type != kVolume) {
            width = surface.Width;
            height = surface.Height;
            format = surface.Format;
            usage = surface.Usage;
            pool = surface.Pool;
        }
    }
    Enter(this);
    if (pool == D3DPOOL_DEFAULT) LinkDefault(this);
}

IDirect3DSurface9* RedTexture::TopSurface() const {
    // The type test guards the cast below, since cube and volume textures do not have the 2D
    // interface.
    if (texture == nullptr || texture->GetType() != D3DRTYPE_TEXTURE) return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(0, &surface))) return nullptr;
    return surface;
}

IDirect3DSurface9* RedTexture::KeptTopSurface() const {
    // A texture replaced in place (the field set directly) is noticed here.
    if (kept_ != nullptr && keptOf_ == texture) return kept_;
    DropKeptSurface();
    kept_ = TopSurface();
    // After a failure both fields are null, so the next call asks the device again.
    keptOf_ = kept_ != nullptr ? texture : nullptr;
    return kept_;
}

void RedTexture::DropKeptSurface() const {
    if (kept_ != nullptr) kept_->Release();
    kept_ = nullptr;
    keptOf_ = nullptr;
}

void RedTexture::Release() {
    // A newer record may have taken this name. The comparison with this keeps an old record from
    // removing the newer one's entry.
    if (name != 0 && s_table.Find(name) == this && s_table.Remove(name)) --s_tableCount;
    ReleaseD3D();
    UnlinkDefault(this);
}

void RedTexture::ReleaseD3D() {
    // A surface reference keeps its texture alive, and Direct3D 9 refuses a reset while
    // default-pool resources remain, so the kept surface has to go too.
    DropKeptSurface();
    if (texture != nullptr) texture->Release();
    texture = nullptr;
}

// Table entry and list link stay untouched, so holders see the new texture through the same
// record. On failure, or with type kNone, the record is left without a texture.
void RedTexture::Recreate() {
    ReleaseD3D();
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr) return;
    HRESULT hr = E_FAIL;
    if (type == kVolume) {
        IDirect3DVolumeTexture9* v = nullptr;
        hr = device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, &v, nullptr);
        texture = v;
    } else if (type == kCube) {
        IDirect3DCubeTexture9* c = nullptr;
        hr = device->CreateCubeTexture(width, levels, usage, format, pool, &c, nullptr);
        texture = c;
    } else if (type == k2D) {
        IDirect3DTexture9* t = nullptr;
        hr = device->CreateTexture(width, height, levels, usage, format, pool, &t, nullptr);
        texture = t;
    }
    if (FAILED(hr)) texture = nullptr;
}

RedTexture* RedTexture::Find(uint32_t n) { return s_table.Find(n); }
uint32_t RedTexture::TableCount() { return s_tableCount; }
RedTexture* RedTexture::AtSlot(uint32_t slot) {
    return slot < decltype(s_table)::kEntries && s_table.keys[slot] != 0 ? s_table.values[slot] : nullptr;
}
uint32_t RedTexture::DefaultPoolCount() { return s_defaultCount; }

void OnTexturesDeviceReset(int flags) {
    // Bit 1 releases and bit 2 recreates. Neither changes the chain, so following nextDefault
    // during the walk is sound.
    if (flags & 1)
        for (RedTexture* t = s_defaultPool; t != nullptr; t = t->nextDefault) t->ReleaseD3D();
    if (flags & 2)
        for (RedTexture* t = s_defaultPool; t != nullptr; t = t->nextDefault) t->Recreate();
}

// A discarded level heap: the records that lay in it leave the table and the
// default-pool list, their textures released while the heap still holds them.
void DropTexturesIn(const void* begin, const void* end) {
    // Names are gathered first because Release removes table entries, which would alter the table
    // under the scan.
    uint32_t names[decltype(s_table)::kEntries];
    uint32_t count = 0;
    for (uint32_t i = 0; i < decltype(s_table)::kEntries; ++i)
        if (s_table.keys[i] != 0 && LiesInSpan(s_table.values[i], begin, end)) names[count++] = s_table.keys[i];
    for (uint32_t i = 0; i < count; ++i)
        if (RedTexture* t = s_table.Find(names[i])) t->Release();
    // This second pass catches default-pool records that the table does not lead to, such as
    // unnamed ones.
    for (RedTexture* t = s_defaultPool; t != nullptr;) {
        // Read before Release, which clears nextDefault.
        RedTexture* next = t->nextDefault;
        if (LiesInSpan(t, begin, end)) t->Release();
        t = next;
    }
}

void InitTextures() {
    // A function static, so repeated calls at each level load install the hook only once.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropTexturesIn);
    (void)s_hooked;
    s_table.Clear();
    s_tableCount = 0;
    s_defaultPool = nullptr;
    s_defaultCount = 0;
    AddDeviceResetCallback(&OnTexturesDeviceReset);
}

void DestroyAllTextures() {
    RemoveDeviceResetCallback(&OnTexturesDeviceReset);
    for (uint32_t i = 0; i < decltype(s_table)::kEntries; ++i) {
        if (s_table.keys[i] == 0) continue;
        RedTexture* t = s_table.values[i];
        s_table.keys[i] = 0;
        if (t == nullptr) continue;
        // With the name at 0, Release skips its table lookup and count, which are settled by the
        // clearing here and after the loop.
        t->name = 0;   // already out of the table
        t->Release();
        // Records in the table at this point must have come from new.
        delete t;
    }
    s_table.Clear();
    s_tableCount = 0;
}

void DeleteTexture(uint32_t n) {
    // The record stays in the table until DestroyAllTextures, so holders never dangle.
    if (RedTexture* t = RedTexture::Find(n)) t->ReleaseD3D();
}
