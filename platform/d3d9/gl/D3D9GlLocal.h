// Internals of the OpenGL Direct3D 9: the Direct3D object that answers from
// SDL and GL, and the device that runs the fixed-function pipeline on GL.
//
// The device is the recording device (which keeps and checks every state and
// owns the resources' memory) plus GL objects made on first use for each
// resource, uploaded when its memory changed. Everything is drawn top row
// first into an off-screen back buffer and blitted flipped to the window at
// Present, so locks, copies and read-back match Direct3D 9.
#pragma once

#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/d3d9/recording/D3D9RecordingLocal.h"

#include <epoxy/gl.h>

#include <unordered_map>
#include <vector>

struct SDL_Window;

class GlDirect3D final : public RecordingDirect3D {
public:
    GlDirect3D(const RecordingOptions& options, std::string renderer);

protected:
    RecordingDevice* MakeDevice(UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                                const D3DPRESENT_PARAMETERS& parameters) override;
};

// GL storage of one Direct3D format.
struct GlFormat {
    GLenum internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
};
// Zero internal format for formats GL does not take.
GlFormat GlFormatOf(D3DFORMAT format);

class GlDevice;

// An event query as a GL fence, an occlusion query as a GL samples-passed
// query; GetData never waits. The device deletes the GL objects of the queries
// that outlive it.
class GlQuery final : public RecordingObject<IDirect3DQuery9> {
public:
    GlQuery(std::shared_ptr<RecordingShared> shared, GlDevice* device, D3DQUERYTYPE type);
    ~GlQuery() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override { return RecordingObject::GetDevice(device); }
    D3DQUERYTYPE GetType() override { return type_; }
    DWORD GetDataSize() override { return 4; }
    HRESULT Issue(DWORD flags) override;
    HRESULT GetData(void* data, DWORD size, DWORD flags) override;

    // Ends a samples-passed query that is running (GL runs one at a time).
    void EndSamples();
    // The device goes: the GL objects are deleted, GetData answers DEVICELOST.
    void Detach();
    // The context went with its GL objects: the query counts nothing more.
    void Forget();

private:
    GlDevice* owner_;
    D3DQUERYTYPE type_;
    GLuint samples_ = 0;
    GLsync fence_ = nullptr;
    bool begun_ = false;     // between Issue(BEGIN) and Issue(END)
    bool pending_ = false;   // ended, result not yet taken from GL
    DWORD result_ = 0;
};

class GlDevice final : public RecordingDevice {
public:
    GlDevice(std::shared_ptr<RecordingShared> shared, IDirect3D9* d3d, UINT adapter, HWND focusWindow,
             DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window, void* context);

    // Makes the context on the window, or null.
    static void* MakeContext(SDL_Window* window);

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    // Kept as the recording device keeps it, then given to the window; a
    // window system that refuses ramps gets one debug line.
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;

    void SetStateFilter(bool on) { filter_ = on; }
    // As if the driver had reported a GPU reset: lost until Reset makes a new context.
    void SimulateContextLoss();
    bool Lost() const { return lost_; }
    // The one occlusion query GL counts for (null when none runs).
    GlQuery*& RunningSamples() { return runningSamples_; }
    void ForgetQuery(GlQuery* query);

protected:
    ~GlDevice() override;
    IDirect3DQuery9* MakeQuery(D3DQUERYTYPE type) override;

private:
    struct GlTexture {
        GLuint name = 0;
        GLenum target = GL_TEXTURE_2D;
        std::vector<uint32_t> uploaded;   // version of each image
    };
    struct GlBuffer {
        GLuint name = 0;
        UINT size = 0;
    };
    // What GL has been sent, for the state filter.
    struct Sent {
        bool valid = false;
        DWORD rs[256];
        DWORD stage[kD3DTextureStageCount][kD3DTextureStageStateCount];
        DWORD sampler[kD3DSamplerCount][kD3DSamplerStateCount];
        GLuint texture[kD3DTextureStageCount];
        GLenum target[kD3DTextureStageCount];
        DWORD factor[kD3DTextureStageCount];   // the texture factor each unit's environment colour holds
        D3DMATERIAL9 material;
        bool specularMaterial = false;   // the material's specular was sent (D3DRS_SPECULARENABLE on)
        bool specularAdded = false;      // the stages' combiners double a selected specular
        Matrix4 textureMatrix[kD3DTextureStageCount];
        int textureSize[kD3DTextureStageCount];
        D3DVIEWPORT9 viewport;
        int pretransformed = -1;
        Matrix4 projection, view, world;
        std::vector<Light> lights;
    };

    struct VertexSetup {
        IDirect3DVertexDeclaration9* declaration;
        DWORD fvf;
        IDirect3DVertexBuffer9* buffers[kD3DStreamCount];
        UINT offsets[kD3DStreamCount];
        UINT strides[kD3DStreamCount];
        DWORD coords[kD3DTextureStageCount];
    };

    static void OnDestroy(void* context, RecordingTracked* object);
    // Framebuffers, samplers, the white texture and the fixed GL state of a new context.
    void MakeGlObjects();
    // Whether the driver reported a reset (robust contexts), or one was simulated.
    bool ContextLost();
    bool RemakeContext();
    bool WindowLost();
    void MakeSwapChainBuffers();
    void FreeSwapChainBuffers();
    void ApplySwapInterval();
    // Appends "<event> presents N lost M resets R" to the file SK_D3D9_REPORT names.
    void Report(const char* event);

    GlTexture* TextureOf(IUnknown* texture);
    void Upload(IUnknown* texture, GlTexture& gl);
    GLuint RenderbufferOf(RecordingSurface* surface);
    // The buffer's GL name, its new bytes uploaded; bound to the target when
    // asked (an upload binds it anyway).
    GLuint BufferOf(IUnknown* buffer, GLenum target, bool bind = true);
    // Attaches a surface's storage as the colour (or depth) of the bound framebuffer.
    void AttachColor(GLenum framebuffer, RecordingSurface* surface);
    void AttachDepth(GLenum framebuffer, RecordingSurface* surface);
    void BindTargets();
    void ReadSurface(RecordingSurface* source, RecordingImage& into);

    // Fixed-function drawing.
    bool SetUpVertices(INT baseVertex, UINT firstVertex, UINT vertexCount, bool* pretransformed);
    void ApplyStates(bool pretransformed);
    // Lit draws whose stages read the specular colour and not the diffuse one:
    // GL's combiners cannot read the lit specular, so such a draw is lit for
    // its specular term alone, which the stages then read as the primary colour.
    bool SpecularAsPrimary() const;
    void ApplyStages();
    void ApplyTransforms(bool pretransformed);
    void Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, bool indexed, INT baseVertex, UINT minIndex,
              UINT numVertices, UINT start);

    SDL_Window* window_;
    void* context_;
    bool filter_ = true;
    bool lost_ = false;
    bool seenVisible_ = false;
    bool robust_ = false;
    bool contextLost_ = false;
    bool gammaRefused_ = false;
    std::unordered_map<const RecordingTracked*, GlTexture> textures_gl_;
    std::unordered_map<const RecordingTracked*, GLuint> renderbuffers_;
    std::unordered_map<const RecordingTracked*, GlBuffer> buffers_;
    GLuint drawFbo_ = 0, readFbo_ = 0, frontFbo_ = 0;
    GLuint backColor_ = 0, frontColor_ = 0, autoDepthRb_ = 0;
    GLuint samplers_[kD3DSamplerCount] = {};
    GLuint whiteTexture_ = 0;
    bool targetsDirty_ = true;
    bool drawBound_ = false;     // drawFbo_ is GL's draw framebuffer
    GLuint boundIndices_ = 0;    // GL's element-array binding
    Sent sent_{};
    bool specularAsPrimary_ = false;     // the stages of the last draw read the specular as primary
    bool lastDrawSpecularOnly_ = false;  // the last draw was lit for its specular alone
    // Elements of the last FVF drawn without a declaration.
    std::vector<D3DVERTEXELEMENT9> fvfElements_;
    DWORD fvfElementsOf_ = 0;
    std::vector<float> scratch_;
    uint32_t lostPresents_ = 0;
    VertexSetup vertexSetup_{};
    bool vertexSetupValid_ = false;
    // Found by the last SetUpVertices; a draw with the same set-up reuses them.
    bool vertexColor0_ = false;
    int stageCoordSize_[kD3DTextureStageCount] = {};   // floats of each stage's coordinates, 0 when absent
    std::vector<GlQuery*> queries_;   // live queries, by creation
    GlQuery* runningSamples_ = nullptr;
};
