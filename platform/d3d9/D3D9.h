// The Direct3D 9 interfaces the renderer talks to, with the methods it calls.
//
//   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
//   IDirect3DDevice9* device = nullptr;
//   d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
//   device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
//   device->Release(); d3d->Release();
//
// Every object is a COM object (platform/win32/Com.h); QueryInterface knows only
// IID_IUnknown. Every object is counted: it starts with one reference, AddRef and Release
// return the new count and the last Release destroys it. Getters that hand out
// an object (GetBackBuffer, GetSurfaceLevel, GetTexture, ...) add a reference
// the caller releases. The device holds a reference on whatever is bound to
// it (textures, streams, indices, declarations, shaders, targets).
//
// Direct3DCreate9 gives the recording device (platform/d3d9/recording/D3D9Recording.h) to
// headless runs and tests, and the OpenGL device to windowed runs.
#pragma once

#include "platform/d3d9/D3D9Types.h"

// The interfaces refer to each other through pointers, so these three names must be known before
// the first method that takes one.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DSurface9;

// Common base of textures, surfaces and vertex or index buffers. Declarations, shaders and queries
// derive from IUnknown directly, so they cannot be passed where a resource is expected.
struct IDirect3DResource9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Tells the concrete kind behind a base pointer, which is what a caller needs before casting
    // the result of GetTexture to a 2D, cube or volume texture.
    virtual D3DRESOURCETYPE GetType() = 0;
};

// The type that SetTexture takes and GetTexture returns, so one stage can hold any of the three
// texture kinds.
struct IDirect3DBaseTexture9 : IDirect3DResource9 {
    virtual DWORD GetLevelCount() = 0;
    virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
};

// A 2D texture with its mip chain. Level 0 is the largest image, and each lock covers one level
// and is ended by UnlockRect with the same level.
struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The surface is a view of the level's own storage, not a copy: what is drawn or written
    // through it shows up in the texture.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    // A null rect locks the whole level. Step from row to row by the returned pitch, not by width
    // times pixel size, since rows may be padded; for DXT formats one row is a row of 4 x 4
    // blocks.
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
};

// Six square faces, each with its own mip chain, so an image is addressed by face and level
// together and every lock needs the unlock of the same pair.
struct IDirect3DCubeTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
};

// A stack of slices per level. LockBox returns a row pitch and a slice pitch, and there is no
// surface getter, so the contents are reached through locks alone.
struct IDirect3DVolumeTexture9 : IDirect3DBaseTexture9 {
    virtual HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) = 0;
    virtual HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) = 0;
    virtual HRESULT UnlockBox(UINT level) = 0;
};

// One single image, such as a back buffer, a render target, a depth buffer or one texture level.
// That is why its methods take no level.
struct IDirect3DSurface9 : IDirect3DResource9 {
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

// Plain bytes as far as the buffer is concerned: the vertex layout comes from the declaration or
// FVF set on the device, and the vertex size from the stride given to SetStreamSource.
struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
    // size 0 locks from offset to the end.
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    // Ends the lock; the pointer that Lock returned must not be used afterwards, and the buffer
    // should be unlocked before a draw reads it.
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

// The format given at creation fixes the index size, but Lock counts in bytes: index 10 of a
// D3DFMT_INDEX16 buffer starts at offset 20, of a D3DFMT_INDEX32 buffer at offset 40.
struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
    virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// The layout of a vertex across the streams. It has no setter, so another layout means another
// declaration object.
struct IDirect3DVertexDeclaration9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Null elements: *count receives the element count, end marker included.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;
};

// Holds the program only. Its constants are device state, set with SetVertexShaderConstantF, and
// so belong to no particular shader object.
struct IDirect3DVertexShader9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Null data: *size receives the byte size of the program.
    virtual HRESULT GetFunction(void* data, UINT* size) = 0;
};

// Has the same methods as the vertex shader but is a separate type, so the compiler rejects a
// shader bound to the wrong stage.
struct IDirect3DPixelShader9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Used in two steps like its vertex counterpart: ask for the size with null data, then read
    // into a buffer of that size.
    virtual HRESULT GetFunction(void* data, UINT* size) = 0;
};

// An asynchronous question to the device: Issue marks the beginning or end of the measured work,
// and GetData is polled later for the answer.
struct IDirect3DQuery9 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual D3DQUERYTYPE GetType() = 0;
    // The number of bytes the buffer passed to GetData needs for this query type.
    virtual DWORD GetDataSize() = 0;
    virtual HRESULT Issue(DWORD flags) = 0;
    // S_OK with the result written, S_FALSE while it is not ready.
    virtual HRESULT GetData(void* data, DWORD size, DWORD flags) = 0;
};

// Describes the adapters before any device exists and creates the device. The Check methods answer
// through their HRESULT, so a format can be tried and replaced before CreateDevice or a resource
// creation fails on it.
struct IDirect3D9 : IUnknown {
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    // Valid mode numbers run from 0 to GetAdapterModeCount - 1, counted for the same adapter and
    // format; a count taken with another format does not apply.
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    // On success qualityLevels receives a count, so the usable quality values run from 0 to that
    // count minus 1.
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                               BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
                                               DWORD* qualityLevels) = 0;
    // A separate question from CheckDeviceFormat: a depth format can be supported on its own and
    // still not work together with a given render target format.
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    // The parameters are not const, so the call may write into them; pass a structure that may
    // change.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;
};

// The device is a state machine: whatever a setter binds or sets stays in force for later draws
// until it is replaced, so code that changes state for one draw must set it back or have the next
// user set its own.
struct IDirect3DDevice9 : IUnknown {
    // Part of Direct3D 9's lost-device protocol: D3DERR_DEVICELOST means wait and ask again,
    // D3DERR_DEVICENOTRESET means Reset may be called now.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** d3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) = 0;
    virtual BOOL ShowCursor(BOOL show) = 0;
    // By the Direct3D 9 rules, resources in D3DPOOL_DEFAULT are released before this call and
    // created again after it, and device states return to their defaults.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    // Null rectangles present the whole back buffer to the whole window, and a null window means
    // the one the device was created for.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow,
                            const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;
    // Returns nothing, so a caller cannot learn from it whether the ramp took effect.
    virtual void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) = 0;

    // With levels 0 the texture gets the full mip chain down to 1 x 1, so a 64 x 64 texture has 7
    // levels.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture9** texture, HANDLE* shared) = 0;
    virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                        HANDLE* shared) = 0;
    virtual HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, HANDLE* shared) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared) = 0;
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                                       HANDLE* shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                              IDirect3DSurface9** surface, HANDLE* shared) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** surface, HANDLE* shared) = 0;

    // The way to read rendered pixels back: the destination is a system-memory surface of the same
    // size and format, which can then be locked.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) = 0;
    // The last presented image into a system-memory A8R8G8B8 surface of its size.
    virtual HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) = 0;
    // The index selects one of several simultaneous targets. In Direct3D 9 setting target 0 also
    // resets the viewport to the whole surface, so a smaller viewport has to be set after this
    // call.
    virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
    // A null surface unbinds the depth buffer, leaving draws without depth and stencil tests.
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;

    // Draw calls belong between BeginScene and EndScene, and Present comes after EndScene.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // A count of 0 with null rects clears the whole viewport. The flags select colour, depth and
    // stencil, and the values of unselected ones are ignored.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    // Read by the fixed-function pipeline only; a vertex shader gets its matrices through constant
    // registers.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    // Stores the description of a light without switching it on; LightEnable does that.
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;

    // Each value travels as a DWORD, so float states are passed as their bit pattern: 0.5f goes in
    // as 0x3F000000, not as a converted integer.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    // Stage states control fixed-function texture blending, while filtering and addressing are
    // sampler states, set below.
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT ValidateDevice(DWORD* passes) = 0;

    // The count is in primitives, not vertices: 10 triangles read 30 vertices as a list but 12 as
    // a strip.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    // baseVertex is added to every index read, so index 5 with a base of 100 fetches vertex 105.
    // minIndex and numVertices describe the vertex range before that addition, and startIndex is a
    // position in the index buffer.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                         UINT startIndex, UINT primitiveCount) = 0;

    // No count is passed: the array has to end with the D3DDECL_END element.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
    // An FVF code and a vertex declaration are two ways to set the same thing, so the later call
    // replaces the earlier one.
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* fvf) = 0;
    // No length is passed either; the token stream carries its own end token.
    virtual HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    // Registers and counts are in groups of four floats: a count of 4 reads 16 floats, enough for
    // one 4 x 4 matrix, and fills startRegister to startRegister + 3.
    virtual HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) = 0;
    virtual HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) = 0;
    // Offset and stride are in bytes, so vertex n is read from offset + n * stride.
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* indices) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** indices) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    // A register bank separate from the vertex constants. This interface has no getter for it, so
    // code that must restore pixel constants keeps its own copy.
    virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) = 0;
    // A null query only asks whether the type is supported.
    virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;
};

// SDK version 32 only (null otherwise). Windows with an OpenGL surface get
// the GL Direct3D (platform/d3d9/gl/D3D9Gl.h); headless runs and runs without a
// display (no window, or the "offscreen" and "dummy" video drivers) get the
// recording Direct3D with the fixed-function profile and no call log, and
// never touch GL.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
// Tests: Direct3DCreate9 answers what the factory makes (null restores the default).
typedef IDirect3D9* (*Direct3DFactory)();
// The pointer stays in force for every later Direct3DCreate9 call, so a test that sets it should
// reset it to null when done.
void SetDirect3DFactory(Direct3DFactory factory);
