// Internals of the recording Direct3D 9 shared by its source files: the
// state a Direct3D object shares with its devices and objects, the counted
// object base, image storage and the resource classes.
#pragma once

#include "platform/d3d9/recording/D3D9Recording.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct RecordingShared {
    RecordingOptions options;
    std::vector<D3DCall> calls;
    std::map<std::string, std::deque<HRESULT>, std::less<>> scripts;
    uint32_t queryPendingPolls = 0;
    DWORD queryPixels = 1;   // occlusion queries see a pixel until scripted otherwise
    uint32_t nextSerial = 1;
    size_t liveObjects = 0;
    size_t liveDefaultPool = 0;   // default-pool resources and queries
    // Called as each object is destroyed (a drawing device frees what it made for it).
    void (*destroyHook)(void* context, class RecordingTracked* object) = nullptr;
    void* destroyContext = nullptr;

    // Lock memory of options.lockScratch: blocks lent to the locks held at
    // once, taken back at their unlocks and lent again (never cleared).
    std::vector<std::vector<uint8_t>> scratch;

    HRESULT Answer(std::string_view method, HRESULT normal);
    // A block of at least `bytes` into `into` (empty), and back from it.
    void LendScratch(std::vector<uint8_t>& into, size_t bytes);
    void TakeBackScratch(std::vector<uint8_t>& from);
    void Log(const char* method, HRESULT result, std::initializer_list<uint64_t> args);
    void Script(std::string_view method, std::initializer_list<HRESULT> results);
    std::vector<std::string> CallLines() const;
    size_t CountCalls(std::string_view method) const;
};

// Every recording object: its serial, its pool and the shared state.
class RecordingTracked {
public:
    RecordingTracked(std::shared_ptr<RecordingShared> shared, bool defaultPool);
    virtual ~RecordingTracked();
    RecordingTracked(const RecordingTracked&) = delete;
    RecordingTracked& operator=(const RecordingTracked&) = delete;

    uint32_t Serial() const { return serial_; }
    RecordingShared& Shared() const { return *shared_; }
    const std::shared_ptr<RecordingShared>& SharedPtr() const { return shared_; }
    // Device-owned objects (swap chain surfaces) do not count against Reset.
    void SetDeviceOwned();

protected:
    std::shared_ptr<RecordingShared> shared_;

private:
    uint32_t serial_;
    bool defaultPool_;
};

// The serial of any object of the layer (0 for null or foreign objects).
uint64_t RecordingSerialOf(IUnknown* object);
RecordingTracked* RecordingTrackedOf(IUnknown* object);

// QueryInterface of the layer's objects: IID_IUnknown only.
HRESULT RecordingQueryInterface(IUnknown* self, REFIID iid, void** object);

// Counted implementation of an interface.
template <class Interface>
class RecordingObject : public Interface, public RecordingTracked {
public:
    RecordingObject(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, bool defaultPool)
        : RecordingTracked(std::move(shared), defaultPool), device_(device) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return RecordingQueryInterface(this, iid, object); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) {
        if (device == nullptr) return D3DERR_INVALIDCALL;
        *device = device_;
        if (device_ != nullptr) device_->AddRef();
        return device_ != nullptr ? S_OK : D3DERR_INVALIDCALL;
    }
    ULONG RefCount() const { return refs_; }

protected:
    IDirect3DDevice9* device_;   // not counted; objects may outlive it

private:
    ULONG refs_ = 1;
};

// The storage of one surface, texture level, cube face level or volume level.
struct RecordingImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0, height = 0, depth = 1;
    UINT pitch = 0, slicePitch = 0;
    std::vector<uint8_t> bytes;   // allocated at the first lock or write
    std::vector<uint8_t> lent;    // the scratch block of a lock (options.lockScratch)
    bool locked = false;
    uint32_t version = 0;         // + 1 at every unlock and write

    void Init(D3DFORMAT f, UINT w, UINT h, UINT d);
    size_t Size() const { return size_t{slicePitch} * depth; }
    uint8_t* Data();
    // Locks a rectangle (null: all) of slice range [front, back) or refuses.
    HRESULT Lock(RecordingShared& shared, const RECT* rect, UINT front, UINT back, void** bits);
    HRESULT Unlock(RecordingShared& shared);
    // Fills a rectangle (clipped) of a 4-byte format with a word.
    void Fill(const RECT& rect, uint32_t word);
};

// Surface of a texture level (counted through its container) or a surface of
// its own (render target, depth-stencil, off-screen, back buffer).
class RecordingSurface final : public RecordingObject<IDirect3DSurface9> {
public:
    RecordingSurface(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, D3DFORMAT format,
                     UINT width, UINT height, DWORD usage, D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample,
                     DWORD quality);
    RecordingSurface(IUnknown* container, IDirect3DDevice9* device, RecordingImage* image, D3DSURFACE_DESC desc,
                     UINT face, UINT level);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    RecordingImage& Image() { return *image_; }
    bool IsLevel() const { return container_ != nullptr; }
    IUnknown* Container() const { return container_; }
    UINT Face() const { return face_; }
    UINT Level() const { return level_; }
    const D3DSURFACE_DESC& Desc() const { return desc_; }

private:
    IUnknown* container_ = nullptr;
    UINT face_ = 0, level_ = 0;
    RecordingImage own_;
    RecordingImage* image_;
    D3DSURFACE_DESC desc_{};
};

class RecordingTexture final : public RecordingObject<IDirect3DTexture9> {
public:
    RecordingTexture(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, UINT width, UINT height,
                     UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~RecordingTexture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    std::vector<RecordingImage>& Images() { return levels_; }
    DWORD Usage() const { return usage_; }

private:
    std::vector<RecordingImage> levels_;
    std::vector<RecordingSurface*> surfaces_;
    DWORD usage_;
    D3DPOOL pool_;
};

class RecordingCubeTexture final : public RecordingObject<IDirect3DCubeTexture9> {
public:
    RecordingCubeTexture(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, UINT edge, UINT levels,
                         DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~RecordingCubeTexture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return levelCount_; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

    // Face-major: face * GetLevelCount() + level.
    std::vector<RecordingImage>& Images() { return images_; }
    DWORD Usage() const { return usage_; }

private:
    RecordingImage* Image(D3DCUBEMAP_FACES face, UINT level);

    DWORD levelCount_;
    std::vector<RecordingImage> images_;   // face-major: face * levels + level
    std::vector<RecordingSurface*> surfaces_;
    DWORD usage_;
    D3DPOOL pool_;
};

class RecordingVolumeTexture final : public RecordingObject<IDirect3DVolumeTexture9> {
public:
    RecordingVolumeTexture(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, UINT width,
                           UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_LINEAR; }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;

    std::vector<RecordingImage>& Images() { return levels_; }

private:
    std::vector<RecordingImage> levels_;
    DWORD usage_;
    D3DPOOL pool_;
};

// Vertex and index buffers: one byte block, nested locks counted.
template <class Interface, class Desc>
class RecordingBuffer final : public RecordingObject<Interface> {
public:
    RecordingBuffer(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, const Desc& desc);

    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject<Interface>::GetDevice(device); }
    D3DRESOURCETYPE GetType() override { return desc_.Type; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(Desc* desc) override;

private:
public:
    // Bytes written through locks since the last TakeDirty, as [begin, end);
    // discarded: a DISCARD lock came since.
    struct Dirty {
        UINT begin, end;
        bool discarded;
    };
    Dirty TakeDirty();
    const uint8_t* Bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    const Desc& Description() const { return desc_; }

private:
    Desc desc_;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> lent_;   // the scratch block of the locks held (options.lockScratch)
    uint32_t locks_ = 0;
    Dirty dirty_{0, 0, false};
};
using RecordingVertexBuffer = RecordingBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using RecordingIndexBuffer = RecordingBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

class RecordingVertexDeclaration final : public RecordingObject<IDirect3DVertexDeclaration9> {
public:
    RecordingVertexDeclaration(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device,
                               std::vector<D3DVERTEXELEMENT9> elements);
    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;   // end marker included
};

// Vertex and pixel shader programs: the token stream, kept.
template <class Interface>
class RecordingShader final : public RecordingObject<Interface> {
public:
    RecordingShader(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, std::vector<DWORD> tokens)
        : RecordingObject<Interface>(std::move(shared), device, false), tokens_(std::move(tokens)) {}
    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject<Interface>::GetDevice(device); }
    HRESULT GetFunction(void* data, UINT* size) override;

private:
    std::vector<DWORD> tokens_;
};

// Tokens of a shader program up to its end token, or empty when there is
// none within the limit or the version token is not of the kind (0xFFFE
// vertex, 0xFFFF pixel) or above maxVersion.
std::vector<DWORD> RecordingShaderTokens(const DWORD* function, uint16_t kind, DWORD maxVersion);

class RecordingQuery final : public RecordingObject<IDirect3DQuery9> {
public:
    RecordingQuery(std::shared_ptr<RecordingShared> shared, IDirect3DDevice9* device, D3DQUERYTYPE type);
    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    D3DQUERYTYPE GetType() override { return type_; }
    DWORD GetDataSize() override { return 4; }
    HRESULT Issue(DWORD flags) override;
    HRESULT GetData(void* data, DWORD size, DWORD flags) override;

private:
    D3DQUERYTYPE type_;
    bool begun_ = false;
    uint32_t pending_ = 0;
};
