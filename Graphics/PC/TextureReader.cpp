/*
 * Reads a texture chunk into a Direct3D texture and registers it by name. LoadTextureChunk walks
 * the children and gathers all in a local Loaded: the name, the format picked from the candidates,
 * and a record with the new texture. ReadFormat creates that texture for the chosen format, less
 * the top levels the detail setting drops, and passes each level through ReadLevel to ReadBody,
 * which locks it and copies the rows. Only at the end do the contents move to the registered
 * record. The candidate list must come before the format chunks, and each INFO before the data it
 * describes.
 */
#include "Graphics/PC/TextureReader.h"

#include <cstring>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderChunkReaders.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3d9/D3DXMath.h"

namespace {

// Candidates after the tenth are not looked at.
constexpr uint32_t kMaxCandidates = 10;
constexpr uint32_t kMaxNameLength = 255;
constexpr uint32_t kMaxFaces = 6;

bool IsLuminanceOrAlpha(D3DFORMAT f) {
    return f == D3DFMT_A8 || f == D3DFMT_L8 || f == D3DFMT_A8L8 || f == D3DFMT_A4L4 || f == D3DFMT_L16;
}

// D3DX may succeed by changing the format to one the device can do, so the comparison is needed to
// know that this very format is supported.
bool PassesDeviceCheck(D3DFORMAT f) {
    D3DFORMAT checked = f;
    return SUCCEEDED(D3DXCheckTextureRequirements(GetD3DDevice(), nullptr, nullptr, nullptr, 0, &checked,
                                                  D3DPOOL_MANAGED)) &&
           checked == f;
}

// What the reader gathers before the record is made or refilled.
struct Loaded {
    char name[kMaxNameLength + 1] = {};
    bool rejected = false;   // localised for another language
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    // A staging record: its texture reference is moved to the registered record or released, by
    // LoadTextureChunk.
    RedTexture record;
};

void Report(const Loaded& t, const char* what) {
    SK_LOG(LOG_WARNING, "texture \"%s\": %s, skipped", t.name, what);
}

// Bytes of one level, as locked: rows (block rows for DXT) times the pitch.
uint32_t LockedBytes(D3DFORMAT format, uint32_t height, INT pitch) {
    // A pitch of 0 or less gives 0, so it is not turned into a huge unsigned size.
    return pitch > 0 ? D3DFormatRows(format, height) * static_cast<uint32_t>(pitch) : 0;
}

// Copies `body` bytes of the BODY chunk into a locked level of `rows` rows of
// `rowSize` bytes with the locked `pitch`, never past either.
uint32_t CopyRows(FileChunk& body, uint8_t* to, uint32_t rows, uint32_t rowSize, INT pitch, uint32_t bodySize) {
    uint32_t read = 0;
    const uint32_t available = bodySize < body.Remaining() ? bodySize : body.Remaining();
    // Padded rows go one at a time. A 100-pixel row of 3 bytes each is 300 bytes; with a pitch of
    // 304 the rows land at 0, 304, 608, and the 4 bytes between are left alone.
    if (pitch > 0 && rowSize != 0 && rowSize != static_cast<uint32_t>(pitch)) {
        const uint32_t n = rowSize < static_cast<uint32_t>(pitch) ? rowSize : static_cast<uint32_t>(pitch);
        // Stops before a row that the data left cannot fill whole.
        for (uint32_t r = 0; r < rows && read + n <= available; ++r) {
            body.ReadBytes(to + static_cast<size_t>(r) * static_cast<uint32_t>(pitch), n);
            read += n;
        }
        return read;
    }
    // Rows without padding, and formats with a row size of 0 such as DXT, are read in one piece,
    // cut to what the locked level holds.
    const uint32_t capacity = rows * static_cast<uint32_t>(pitch > 0 ? pitch : 0);
    const uint32_t n = available < capacity ? available : capacity;
    body.ReadBytes(to, n);
    return n;
}

void ReadBody(FileChunk& body, Loaded& t, uint32_t face, uint32_t level, uint32_t bodySize) {
    RedTexture& r = t.record;
    const uint32_t bpp = TextureBytesPerPixel(r.format);
    if (r.type == RedTexture::kVolume) {
        auto* v = static_cast<IDirect3DVolumeTexture9*>(r.texture);
        D3DLOCKED_BOX box{};
        if (FAILED(v->LockBox(level, &box, nullptr, 0)) || box.pBits == nullptr) return;
        D3DVOLUME_DESC desc{};
        v->GetLevelDesc(level, &desc);
        const uint32_t rows = D3DFormatRows(r.format, desc.Height);
        const uint32_t rowSize = desc.Width * bpp;
        // What the level's INFO gave is shared out over the slices, so a short body leaves the
        // last ones unwritten.
        uint32_t left = bodySize;
        for (uint32_t slice = 0; slice < desc.Depth && left > 0; ++slice) {
            auto* at = static_cast<uint8_t*>(box.pBits) + static_cast<size_t>(slice) * static_cast<uint32_t>(box.SlicePitch);
            // With no bytes per pixel to go by, the size of a slice comes from its block rows and
            // the locked pitch.
            const uint32_t sliceBytes = rowSize != 0 ? rows * rowSize : LockedBytes(r.format, desc.Height, box.RowPitch);
            const uint32_t n = CopyRows(body, at, rows, rowSize, box.RowPitch, left < sliceBytes ? left : sliceBytes);
            r.bytesRead += n;
            left = n < left ? left - n : 0;
            // Nothing was read, so the body is used up; going on would only walk the remaining
            // slices.
            if (n == 0) break;
        }
        v->UnlockBox(level);
        return;
    }
    D3DLOCKED_RECT locked{};
    D3DSURFACE_DESC desc{};
    if (r.type == RedTexture::kCube) {
        auto* c = static_cast<IDirect3DCubeTexture9*>(r.texture);
        if (FAILED(c->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, 0)) || !locked.pBits) return;
        c->GetLevelDesc(level, &desc);
        r.bytesRead += CopyRows(body, static_cast<uint8_t*>(locked.pBits), D3DFormatRows(r.format, desc.Height),
                                desc.Width * bpp, locked.Pitch, bodySize);
        c->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
    } else {
        auto* p = static_cast<IDirect3DTexture9*>(r.texture);
        if (FAILED(p->LockRect(level, &locked, nullptr, 0)) || locked.pBits == nullptr) return;
        p->GetLevelDesc(level, &desc);
        r.bytesRead += CopyRows(body, static_cast<uint8_t*>(locked.pBits), D3DFormatRows(r.format, desc.Height),
                                desc.Width * bpp, locked.Pitch, bodySize);
        p->UnlockRect(level);
    }
}

// INFO must come before BODY: it gives the level and byte count, and a BODY without it is passed
// over.
void ReadLevel(FileChunk& lvl, Loaded& t, uint32_t face, uint32_t dropped, uint32_t fileLevels) {
    FileChunk child;
    bool haveInfo = false;
    uint32_t target = 0, bodySize = 0;
    while (lvl.NextChild(child)) {
        if (child.Tag() == ChunkTag("INFO")) {
            const uint32_t index = child.ReadU32();
            bodySize = child.ReadU32();
            if (index >= fileLevels) return Report(t, "a level index past the level count");
            if (index < dropped) return;   // dropped by the detail setting
            // File levels shift down by those dropped: with 2 dropped, file level 3 fills texture
            // level 1.
            target = index - dropped;
            haveInfo = true;
        } else if (child.Tag() == ChunkTag("BODY") && haveInfo && t.record.texture != nullptr) {
            ReadBody(child, t, face, target, bodySize);
        }
    }
}

void ReadFormat(FileChunk& fmt, Loaded& t) {
    FileChunk child;
    uint32_t faces = 0, dropped = 0, fileLevels = 0;
    bool created = false;
    while (fmt.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO")) {
            const auto format = static_cast<D3DFORMAT>(child.ReadU32());
            // Other formats of the same texture are left unread here. With no chosen format none
            // matches, and the record ends up without a texture.
            if (format != t.chosen || t.chosen == D3DFMT_UNKNOWN) return;
            // Sizes are read as signed, so 0x8000 and above turn negative and fail the check
            // below. The casts to unsigned after that check rely on it.
            const int32_t w = static_cast<int16_t>(child.ReadU16());
            const int32_t h = static_cast<int16_t>(child.ReadU16());
            const int32_t d = static_cast<int16_t>(child.ReadU16());
            const int32_t m = static_cast<int16_t>(child.ReadU16());
            const uint32_t flags = child.ReadU32();
            // The low byte is the type and the next one the size bias: 0x0200 gives type 0 and
            // bias 2.
            const uint32_t type = flags & 0xFF, bias = (flags >> 8) & 0xFF;
            const D3DCAPS9& caps = GetDeviceCaps();
            const uint32_t maxW = type == RedTexture::kVolume ? caps.MaxVolumeExtent : caps.MaxTextureWidth;
            const uint32_t maxH = type == RedTexture::kVolume ? caps.MaxVolumeExtent : caps.MaxTextureHeight;
            if (w <= 0 || h <= 0 || d <= 0 || m <= 0) return Report(t, "a size or level count of 0 or less");
            // A limit of 0 in the caps counts as no limit.
            if ((maxW != 0 && static_cast<uint32_t>(w) > maxW) || (maxH != 0 && static_cast<uint32_t>(h) > maxH))
                return Report(t, "a size above the device's limit");
            fileLevels = static_cast<uint32_t>(m);
            // A second FMT_ of the chosen format replaces the first: its texture goes.
            if (t.record.texture != nullptr) {
                t.record.texture->Release();
                t.record.texture = nullptr;
            }
            dropped = DroppedTextureLevels(w, h, d, format, fileLevels, bias, GetVideoSettings().textureDetail);
            RedTexture& r = t.record;
            r.width = D3DLevelExtent(static_cast<uint32_t>(w), dropped);
            r.height = D3DLevelExtent(static_cast<uint32_t>(h), dropped);
            r.depth = type == RedTexture::kVolume ? D3DLevelExtent(static_cast<uint32_t>(d), dropped) : 1;
            // At least 1, since DroppedTextureLevels leaves the last level: 10 levels with 2
            // dropped make 8.
            r.levels = fileLevels - dropped;
            r.format = format;
            r.type = type;
            r.pool = D3DPOOL_MANAGED;
            r.usage = 0;
            IDirect3DDevice9* device = GetD3DDevice();
            if (device == nullptr) return;
            // Stays a failure for a type that is none of the three below, which then ends as a
            // record without a texture.
            HRESULT hr = E_FAIL;
            if (type == RedTexture::k2D) {
                IDirect3DTexture9* tex = nullptr;
                hr = device->CreateTexture(r.width, r.height, r.levels, 0, format, D3DPOOL_MANAGED, &tex, nullptr);
                r.texture = tex;
            } else if (type == RedTexture::kCube) {
                IDirect3DCubeTexture9* tex = nullptr;
                // A cube has one edge length, so the width alone is passed.
                hr = device->CreateCubeTexture(r.width, r.levels, 0, format, D3DPOOL_MANAGED, &tex, nullptr);
                r.texture = tex;
            } else if (type == RedTexture::kVolume) {
                IDirect3DVolumeTexture9* tex = nullptr;
                hr = device->CreateVolumeTexture(r.width, r.height, r.depth, r.levels, 0, format, D3DPOOL_MANAGED,
                                                 &tex, nullptr);
                r.texture = tex;
            }
            if (FAILED(hr)) r.texture = nullptr;
            if (r.texture == nullptr) return;   // registered without a texture; its users draw without it
            created = true;
        } else if (tag == ChunkTag("FACE") && created) {
            // FACE chunks carry no number that is read here; their order in the file gives the
            // face, 0 to 5 for a cube and 0 otherwise.
            const uint32_t limit = t.record.type == RedTexture::kCube ? kMaxFaces : 1;
            if (faces >= limit) {
                Report(t, "a FACE past the last face");
                continue;
            }
            FileChunk lvl;
            while (child.NextChild(lvl))
                if (lvl.Tag() == ChunkTag("LVL_")) ReadLevel(lvl, t, faces, dropped, fileLevels);
            ++faces;
        }
    }
}

void ReadName(FileChunk& chunk, Loaded& t) {
    char text[kMaxNameLength + 1];
    if (chunk.ReadString(text, sizeof text) == nullptr) {
        SK_LOG(LOG_WARNING, "texture: a NAME over %u characters, skipped", kMaxNameLength);
        return;
    }
    const char* name = text;
    static const char kPrefix[] = "_LOCALIZE_";
    if (strncasecmp(name, kPrefix, sizeof kPrefix - 1) == 0) {
        const char* rest = name + sizeof kPrefix - 1;
        const char* language = GetLanguageName();
        const size_t n = language != nullptr ? std::strlen(language) : 0;
        // The prefix must be followed by the current language, in any case, and at least one more
        // character. With the language "English", "_LOCALIZE_English_sign" becomes "sign", while
        // "_LOCALIZE_English" and names for other languages are rejected.
        if (n == 0 || strncasecmp(rest, language, n) != 0 || rest[n] == 0) {
            t.rejected = true;
        } else {
            // The extra 1 steps over the character after the language, whatever it is.
            name = rest + n + 1;
        }
    }
    std::strncpy(t.name, name, kMaxNameLength);
    t.name[kMaxNameLength] = 0;
    // Hashes the name without prefix and language, so users look the texture up the same way in
    // each language.
    t.record.name = HashName(t.name);
}

void ReadCandidates(FileChunk& chunk, Loaded& t) {
    uint32_t n = chunk.ReadU32();
    if (n > kMaxCandidates) n = kMaxCandidates;
    D3DFORMAT candidates[kMaxCandidates];
    // An empty list leads to D3DFMT_UNKNOWN, and so to a record without a texture.
    for (uint32_t i = 0; i < n; ++i) candidates[i] = static_cast<D3DFORMAT>(chunk.ReadU32());
    t.chosen = ChooseTextureFormat(candidates, n);
}

}  // namespace

// 0 means no whole number of bytes per pixel is known, as for DXT; the copy code then goes by the
// locked pitch.
uint32_t TextureBytesPerPixel(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_A4L4: return 1;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2: case D3DFMT_X4R4G4B4: case D3DFMT_A8L8: case D3DFMT_L16: return 2;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: return 4;
    case D3DFMT_A16B16G16R16: return 8;
    default: return 0;
    }
}

D3DFORMAT ChooseTextureFormat(const D3DFORMAT* candidates, uint32_t count) {
    // A lone candidate needs only the device check; neither the compression feature nor the format
    // setting can turn it down.
    if (count == 1) return PassesDeviceCheck(candidates[0]) ? candidates[0] : D3DFMT_UNKNOWN;
    enum { kLuminance, kDxt, k16, k32, kClasses };
    D3DFORMAT byClass[kClasses] = {};
    const bool dxtAllowed = GetGpuFeatures().textureCompression == 1;
    for (uint32_t i = 0; i < count; ++i) {
        const D3DFORMAT f = candidates[i];
        if (!PassesDeviceCheck(f)) continue;
        const uint32_t bpp = TextureBytesPerPixel(f);
        // Tested first, as L8 or A8L8 would otherwise count as 16-bit by their size. Within a
        // class the last candidate that passes wins. An 8-byte format fits no class, so it can be
        // chosen only as the lone candidate.
        if (IsLuminanceOrAlpha(f)) byClass[kLuminance] = f;
        else if (D3DFormatIsCompressed(f)) { if (dxtAllowed) byClass[kDxt] = f; }
        else if (bpp == 1 || bpp == 2 || bpp == 0) byClass[k16] = f;
        else if (bpp == 3 || bpp == 4) byClass[k32] = f;
    }
    // The format setting picks the row. With R5G6B5, DXT1 and A8R8G8B8 all usable, setting 0 takes
    // R5G6B5, 1 takes A8R8G8B8 and 2 takes DXT1.
    static const int kOrders[3][4] = {{kLuminance, k16, kDxt, k32}, {kLuminance, k32, k16, kDxt}, {kLuminance, kDxt, k16, k32}};
    const uint32_t word = GetVideoSettings().textureFormat;
    // Keeps the index within the three rows.
    if (word > 2) return D3DFMT_UNKNOWN;
    for (int c : kOrders[word])
        if (byClass[c] != D3DFMT_UNKNOWN) return byClass[c];
    return D3DFMT_UNKNOWN;
}

uint32_t DroppedTextureLevels(uint32_t width, uint32_t height, uint32_t depth, D3DFORMAT format, uint32_t levels,
                              uint32_t sizeBias, uint32_t textureDetail) {
    if (levels <= 1 || textureDetail == 2) return 0;
    // 64 bits, because three sizes of up to 32767 multiplied do not fit in 32.
    uint64_t s = static_cast<uint64_t>(width) * height * depth;
    // DXT1 takes half a byte a pixel and the other compressed formats one, so those need no
    // change.
    if (format == D3DFMT_DXT1) s >>= 1;
    else if (!D3DFormatIsCompressed(format)) s *= TextureBytesPerPixel(format);
    // The bias can be up to 255, and shifting a 64-bit value by 64 or more is undefined.
    s >>= sizeBias < 63 ? sizeBias : 63;
    const uint64_t limit = textureDetail == 0 ? 262144 : 524288;
    uint32_t d = 0;
    // Each level has a quarter of the bytes of the one above. A 1024 x 1024 A8R8G8B8 texture is
    // 4194304 bytes; at detail 0 it goes to 1048576, then 262144, which is not over the limit, so
    // 2 levels are dropped.
    while (s > limit) {
        ++d;
        s >>= 2;
    }
    // The smallest level is kept however large it is.
    return d < levels - 1 ? d : levels - 1;
}

RedTexture* LoadTextureChunk(FileChunk& chunk) {
    Loaded t;
    FileChunk child;
    while (chunk.NextChild(child)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("NAME")) ReadName(child, t);
        else if (tag == ChunkTag("INFO")) ReadCandidates(child, t);
        else if (tag == ChunkTag("FMT_")) ReadFormat(child, t);
    }
    RedTexture& loaded = t.record;
    // A rejected name does not stop the loop above, so a texture may already exist here and has to
    // be released.
    if (t.rejected || loaded.name == 0) {
        if (!t.rejected && loaded.texture != nullptr) Report(t, "no NAME");
        loaded.ReleaseD3D();
        return nullptr;
    }
    // A name already registered keeps its record, which takes the new contents.
    RedTexture* record = RedTexture::Find(loaded.name);
    if (record == nullptr) {
        record = new RedTexture;
        record->CreateFromD3DTexture(nullptr, loaded.name);
        // Registration is checked by looking the name up again; a record the table did not take
        // would be found by nobody, so it is deleted.
        if (RedTexture::Find(loaded.name) != record) {   // the table is full
            Report(t, "the texture table is full");
            delete record;
            loaded.ReleaseD3D();
            return nullptr;
        }
    }
    // Gives up the old texture before its pointer is overwritten.
    record->ReleaseD3D();
    record->texture = loaded.texture;   // the reference moves over
    loaded.texture = nullptr;
    record->width = loaded.width;
    record->height = loaded.height;
    record->depth = loaded.depth;
    record->levels = loaded.levels;
    record->format = loaded.format;
    record->type = loaded.type;
    record->pool = D3DPOOL_MANAGED;
    record->usage = 0;
    record->bytesRead = loaded.bytesRead;
    return record;
}

// True means a record was registered, which may still have no texture.
bool LoadTexture(FileChunk& chunk) { return LoadTextureChunk(chunk) != nullptr; }
