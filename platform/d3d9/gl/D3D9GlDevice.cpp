// The GL device: context, swap chain, GL objects of the resources, targets,
// clears, copies, presentation and the lost-device rule.
#include "platform/d3d9/gl/D3D9GlLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include "platform/d3d9/D3D9Formats.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The cursor made last by SetCursorProperties, or null. It is shared by the whole process rather
// than held per device, and it is owned here: replacing it or destroying a device frees it.
SDL_Cursor* s_cursor = nullptr;

// Splits a packed A8R8G8B8 colour into GL's four floats: 0x80FF0000 gives red 1, green 0, blue 0
// and alpha 128/255, about 0.5.
void ClearColorOf(D3DCOLOR c) {
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                 ((c >> 24) & 0xFF) / 255.0f);
}

RecordingSurface* AsSurface(IDirect3DSurface9* s) { return s == nullptr ? nullptr : dynamic_cast<RecordingSurface*>(s); }

// The images of a texture of any kind, its GL target and its level count.
std::vector<RecordingImage>* ImagesOf(IUnknown* texture, GLenum* target, UINT* levels) {
    // For 2D and volume textures the vector holds one image per level, so its size is the level
    // count. A cube's vector holds six chains, so its level count has to be asked for separately.
    if (auto* t = dynamic_cast<RecordingTexture*>(texture)) {
        *target = GL_TEXTURE_2D;
        *levels = UINT(t->Images().size());
        return &t->Images();
    }
    if (auto* c = dynamic_cast<RecordingCubeTexture*>(texture)) {
        *target = GL_TEXTURE_CUBE_MAP;
        *levels = c->GetLevelCount();
        return &c->Images();
    }
    if (auto* v = dynamic_cast<RecordingVolumeTexture*>(texture)) {
        *target = GL_TEXTURE_3D;
        *levels = UINT(v->Images().size());
        return &v->Images();
    }
    // Null tells the callers that the object is no texture; target and levels then keep whatever
    // the caller put in them.
    return nullptr;
}

}  // namespace

// Makes a compatibility context for the window and leaves it current, or yields null. It first
// asks for a context that reports resets, then falls back to a plain one, and turns down any below
// GL 3.3. Used both for a new device and by RemakeContext.
void* GlDevice::MakeContext(SDL_Window* window) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // A context that reports a GPU reset (lost, not silently broken) where the driver offers one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // SDL keeps these attributes for each later context, so they are put back before the plain
    // attempt; otherwise the second try would ask for the same features that were just refused.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    if (context == nullptr) context = SDL_GL_CreateContext(window);
    if (context == nullptr) return nullptr;
    // The version can only be read once the context is current, hence the order of the two tests.
    // Samplers and the provoking-vertex call used by MakeGlObjects are core from 3.3.
    if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

GlDevice::GlDevice(std::shared_ptr<RecordingShared> shared, IDirect3D9* d3d, UINT adapter, HWND focusWindow,
                   DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window, void* context)
    : RecordingDevice(std::move(shared), d3d, adapter, focusWindow, behaviorFlags, parameters),
      window_(window),
      context_(context) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    cpuPixels_ = false;
    // From here on the shared layer can tell this device when a resource dies, so the GL object
    // made for it can be deleted. The destructor clears both fields again.
    Shared().destroyHook = &GlDevice::OnDestroy;
    Shared().destroyContext = this;
    // The framebuffers must exist before MakeSwapChainBuffers attaches its renderbuffers to them.
    MakeGlObjects();
    MakeSwapChainBuffers();
    ApplySwapInterval();
    // Called for its side effect, not its answer: it sets seenVisible_ when the window is already
    // showing.
    WindowLost();
}

// Makes the objects and fixed state that belong to the context rather than to a resource. It runs
// for the first context and again for each one made by RemakeContext, so anything set once per
// context belongs here.
void GlDevice::MakeGlObjects() {
    robust_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_robustness");
    glGenFramebuffers(1, &drawFbo_);
    glGenFramebuffers(1, &readFbo_);
    glGenFramebuffers(1, &frontFbo_);
    glGenSamplers(kD3DSamplerCount, samplers_);
    // Sampler s is bound to unit s, and a bound sampler object overrides the sampling parameters
    // stored in whichever texture is on that unit.
    for (DWORD s = 0; s < kD3DSamplerCount; ++s) glBindSampler(s, samplers_[s]);
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint32_t white = 0xFFFFFFFFu;   // what an empty stage samples
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    // The default maximum level is far above 0, which would leave a one-level texture incomplete
    // under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Tightly packed rows: with GL's default alignment of 4, a 3-pixel row of 16-bit texels would
    // be taken as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Direct3D takes a flat-shaded triangle's colour from its first vertex, whereas GL's default
    // is the last.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glFrontFace(GL_CCW);
    // Adds the specular colour after texturing, as Direct3D does; GL's default would add it
    // before, and the texture would then darken the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
}

bool GlDevice::ContextLost() {
    // The loss is latched: once seen it stays until RemakeContext clears it, and the driver is not
    // asked again. Without robustness support the driver is never asked, and only
    // SimulateContextLoss can set the flag.
    if (!contextLost_ && robust_ && glGetGraphicsResetStatusARB() != GL_NO_ERROR) contextLost_ = true;
    return contextLost_;
}

// A new context in place of a lost one: every GL object is made again on
// first use from the memory the layer keeps (render-target contents are gone,
// as after a Direct3D reset).
bool GlDevice::RemakeContext() {
    // The new context is made before the old one is given up, so a failure here leaves the
    // device's state as it was and Reset can be tried again.
    void* made = MakeContext(window_);
    if (made == nullptr) return false;
    // MakeContext left the new context current. It is released, the old one deleted, and the new
    // one made current again before any further GL call.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = made;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The tables are emptied without glDelete calls: their names belonged to the deleted context,
    // and the same numbers may soon stand for new objects in this one.
    textures_gl_.clear();
    renderbuffers_.clear();
    buffers_.clear();
    for (GlQuery* q : queries_) q->Forget();
    runningSamples_ = nullptr;
    // Zeroed names make the FreeSwapChainBuffers call that follows in Reset harmless, since GL
    // ignores a delete of name 0.
    backColor_ = frontColor_ = autoDepthRb_ = 0;
    boundIndices_ = 0;
    drawBound_ = false;
    vertexSetupValid_ = false;
    // The record of sent state described the old context. A fresh one keeps the filter from
    // skipping states that the new context has never received.
    sent_ = Sent{};
    MakeGlObjects();
    contextLost_ = false;
    return true;
}

void GlDevice::SimulateContextLoss() { contextLost_ = true; }

// Appends one line of counters to the file named by the environment variable; without the
// variable, or if the file can't be opened, it does nothing.
void GlDevice::Report(const char* event) {
    const char* path = std::getenv("SK_D3D9_REPORT");
    if (path == nullptr || *path == 0) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s presents %u lost %u resets %u\n", event, PresentCount(), lostPresents_, ResetCount());
        std::fclose(f);
    }
}

GlDevice::~GlDevice() {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    Report("release");
    // Deleting GL names acts on the current context, so this device's own must be current before
    // anything below runs.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Bindings are dropped while the hook is still set, so a resource whose last reference goes
    // here still reaches OnDestroy.
    UnbindAll();
    // Queries may outlive the device, so each is cut loose from it before the context goes.
    for (GlQuery* q : queries_) q->Detach();
    queries_.clear();
    // Resources that outlive the device must no longer call back into it. The GL objects they
    // still own are deleted from the tables just below.
    Shared().destroyHook = nullptr;
    Shared().destroyContext = nullptr;
    for (auto& t : textures_gl_) glDeleteTextures(1, &t.second.name);
    for (auto& r : renderbuffers_) glDeleteRenderbuffers(1, &r.second);
    for (auto& b : buffers_) glDeleteBuffers(1, &b.second.name);
    FreeSwapChainBuffers();
    glDeleteFramebuffers(1, &drawFbo_);
    glDeleteFramebuffers(1, &readFbo_);
    glDeleteFramebuffers(1, &frontFbo_);
    glDeleteSamplers(kD3DSamplerCount, samplers_);
    glDeleteTextures(1, &whiteTexture_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (s_cursor != nullptr) {
        // The default cursor is put on first, so the one being freed is not the one in use.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(s_cursor);
        s_cursor = nullptr;
    }
}

// Called through the shared layer's destroy hook with the device as context. The object serves
// only as a table key; one that never got a GL object is simply not found.
void GlDevice::OnDestroy(void* context, RecordingTracked* object) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    auto* self = static_cast<GlDevice*>(context);
    self->vertexSetupValid_ = false;   // a stream or declaration may be what went
    if (auto t = self->textures_gl_.find(object); t != self->textures_gl_.end()) {
        glDeleteTextures(1, &t->second.name);
        self->textures_gl_.erase(t);
        // GL may hand the deleted name to the next texture. If a stage still recorded it as sent,
        // the state filter could take the new texture for the old one and skip the bind, so all
        // stages are forgotten.
        for (GLuint& sent : self->sent_.texture) sent = 0;
    }
    if (auto r = self->renderbuffers_.find(object); r != self->renderbuffers_.end()) {
        glDeleteRenderbuffers(1, &r->second);
        self->renderbuffers_.erase(r);
    }
    if (auto b = self->buffers_.find(object); b != self->buffers_.end()) {
        // The same name reuse applies to index buffers: a stale record could make a new buffer
        // with this name look bound already.
        if (self->boundIndices_ == b->second.name) self->boundIndices_ = 0;
        glDeleteBuffers(1, &b->second.name);
        self->buffers_.erase(b);
    }
}

// ---------------------------------------------------------------------------
// Swap chain and the lost device
// ---------------------------------------------------------------------------
void GlDevice::MakeSwapChainBuffers() {
    const GLsizei w = GLsizei(parameters_.BackBufferWidth), h = GLsizei(parameters_.BackBufferHeight);
    // A back-buffer format without a GL counterpart falls back to A8R8G8B8, so there is always a
    // colour buffer to draw into.
    const GlFormat color = GlFormatOf(parameters_.BackBufferFormat).internal != 0
                               ? GlFormatOf(parameters_.BackBufferFormat)
                               : GlFormatOf(D3DFMT_A8R8G8B8);
    glGenRenderbuffers(1, &backColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, color.internal, w, h);
    // Holds the last presented frame. GetFrontBufferData reads it, because the window's own buffer
    // is flipped, possibly scaled, and undefined after a swap.
    glGenRenderbuffers(1, &frontColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, frontColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    if (parameters_.EnableAutoDepthStencil) {
        const GlFormat depth = GlFormatOf(parameters_.AutoDepthStencilFormat);
        glGenRenderbuffers(1, &autoDepthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, autoDepthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, depth.internal != 0 ? depth.internal : GL_DEPTH24_STENCIL8, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, frontFbo_);
    // frontFbo_ is expected to have frontColor_ attached whenever Present draws to it. StretchRect
    // and ColorFill borrow the framebuffer and put this attachment back.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frontColor_);
    // A fresh back buffer reads black until drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, readFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
    // Scissor and colour mask also limit glClear, so both are opened or parts of the buffers would
    // keep undefined contents.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, frontFbo_);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The drawing framebuffer is no longer bound and may still refer to old renderbuffers, so the
    // next BindTargets must bind and attach again. The mask and scissor were changed behind the
    // state filter, so its record is dropped too.
    drawBound_ = false;
    targetsDirty_ = true;
    sent_.valid = false;
}

void GlDevice::FreeSwapChainBuffers() {
    glDeleteRenderbuffers(1, &backColor_);
    glDeleteRenderbuffers(1, &frontColor_);
    if (autoDepthRb_ != 0) glDeleteRenderbuffers(1, &autoDepthRb_);
    backColor_ = frontColor_ = autoDepthRb_ = 0;
}

void GlDevice::ApplySwapInterval() {
    // INTERVAL_IMMEDIATE swaps without waiting; each other interval waits for one vertical blank.
    SDL_GL_SetSwapInterval(parameters_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// Says whether the window's state makes the device lost. A minimised window always does, but a
// hidden one only after it has been seen visible, so a device can be made and used before its
// window is first shown. Asking also updates seenVisible_.
bool GlDevice::WindowLost() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // The presentation window goes before the focus window. Both SDL's flags and the window handle
    // are consulted, and either one is enough to report hidden or minimised.
    HWND hwnd = parameters_.hDeviceWindow != nullptr ? parameters_.hDeviceWindow : focusWindow_;
    const bool hidden = (flags & SDL_WINDOW_HIDDEN) != 0 || (hwnd != nullptr && !IsWindowVisible(hwnd));
    const bool minimised = (flags & SDL_WINDOW_MINIMIZED) != 0 || (hwnd != nullptr && IsIconic(hwnd));
    if (!hidden && !minimised) seenVisible_ = true;
    return minimised || (hidden && seenVisible_);
}

HRESULT GlDevice::TestCooperativeLevel() {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    HRESULT hr = RecordingDevice::TestCooperativeLevel();
    if (SUCCEEDED(hr)) {
        // lost_ latches: bringing the window back does not clear it, only a successful Reset does.
        // A window minimised and then restored thus answers DEVICELOST first, then DEVICENOTRESET
        // until Reset. The base class's own failures pass through unchanged.
        if (WindowLost() || ContextLost()) lost_ = true;
        if (lost_) hr = WindowLost() ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
    }
    return hr;
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    // No reset is possible while the window is away. The caller gets DEVICELOST and is expected to
    // poll TestCooperativeLevel until it answers DEVICENOTRESET.
    if (WindowLost()) {
        lost_ = true;
        Log("Reset", D3DERR_DEVICELOST, {});
        return D3DERR_DEVICELOST;
    }
    // A dead context is replaced before the base class resets, so that the swap-chain work below
    // has a live one to run on.
    if (ContextLost() && !RemakeContext()) {
        Log("Reset", D3DERR_DEVICELOST, {});
        return D3DERR_DEVICELOST;
    }
    const HRESULT hr = RecordingDevice::Reset(parameters);
    // Only an accepted reset clears lost_ and rebuilds the buffers. Freeing comes before making,
    // since making overwrites the names.
    if (SUCCEEDED(hr)) {
        lost_ = false;
        FreeSwapChainBuffers();
        MakeSwapChainBuffers();
        SDL_SetWindowFullscreen(window_, parameters_.Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        ApplySwapInterval();
        Report("reset");
    }
    return hr;
}

void GlDevice::SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) {
    RecordingDevice::SetGammaRamp(swapChain, flags, ramp);
    if (ramp == nullptr || window_ == nullptr) return;
    // The base class has already recorded the ramp, so a refusal by the window system costs only
    // the visible effect. gammaRefused_ keeps a game that fades through many ramps from logging
    // the same line each time.
    if (SDL_SetWindowGammaRamp(window_, ramp->red, ramp->green, ramp->blue) != 0 && !gammaRefused_) {
        gammaRefused_ = true;
        char line[256];
        std::snprintf(line, sizeof line, "gl: the window system refuses gamma ramps (%s)\n", SDL_GetError());
        OutputDebugStringA(line);
    }
}

HRESULT GlDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    // Any of the three makes the loss stick in lost_, so draws and copies that check it stay off
    // until Reset, even if the window returns at once.
    if (WindowLost() || ContextLost() || lost_) {
        lost_ = true;
        ++lostPresents_;
        Log("Present", D3DERR_DEVICELOST, {});
        return D3DERR_DEVICELOST;
    }
    const HRESULT hr = RecordingDevice::Present(sourceRect, destRect, destWindow, dirtyRegion);
    if (FAILED(hr)) return hr;
    const GLint w = GLint(parameters_.BackBufferWidth), h = GLint(parameters_.BackBufferHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // ~0u marks a state as unknown to the filter. The value was changed directly in GL, so the
    // next draw has to send it again even if the game's setting is the same as before.
    sent_.rs[D3DRS_COLORWRITEENABLE] = ~0u;
    sent_.rs[D3DRS_SCISSORTESTENABLE] = ~0u;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frontFbo_);
    // The first blit keeps an unscaled copy of the frame for GetFrontBufferData.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Off-screen surfaces keep Direct3D's top row at y 0, but GL's window has y 0 at the bottom,
    // so the destination runs from dh down to 0. With a 600-pixel-high window, source row 0 lands
    // on window row 599, the top one. Filtering is linear only when the window and buffer sizes
    // differ.
    glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Framebuffer 0 is left bound, so the next draw or clear goes through BindTargets to get its
    // own targets back.
    drawBound_ = false;
    targetsDirty_ = true;
    SDL_GL_SwapWindow(window_);
    return hr;
}

HRESULT GlDevice::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursor) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::SetCursorProperties(hotSpotX, hotSpotY, cursor);
    RecordingSurface* s = AsSurface(cursor);
    if (FAILED(hr) || s == nullptr) return hr;
    RecordingImage& image = s->Image();
    // This surface only borrows the image's memory, so freeing it leaves the Direct3D surface
    // intact. SDL makes its own copy for the cursor.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(image.Data(), int(image.width), int(image.height), 32,
                                                             int(image.pitch), SDL_PIXELFORMAT_ARGB8888);
    if (pixels == nullptr) return hr;
    // The hot spot must lie inside the image: 40 on a 32-pixel-wide cursor becomes 31.
    SDL_Cursor* made = SDL_CreateColorCursor(pixels, int(std::min(hotSpotX, image.width - 1)),
                                             int(std::min(hotSpotY, image.height - 1)));
    SDL_FreeSurface(pixels);
    if (made != nullptr) {
        // The new cursor is put on before the old one is freed. If SDL can't make one, the
        // previous cursor stays.
        SDL_SetCursor(made);
        if (s_cursor != nullptr) SDL_FreeCursor(s_cursor);
        s_cursor = made;
    }
    return hr;
}

// ---------------------------------------------------------------------------
// GL objects of the resources
// ---------------------------------------------------------------------------
GlDevice::GlTexture* GlDevice::TextureOf(IUnknown* texture) {
    PlatformAllocScope scope;   // the device's tables outlive every level heap
    RecordingTracked* key = RecordingTrackedOf(texture);
    if (key == nullptr) return nullptr;
    if (auto it = textures_gl_.find(key); it != textures_gl_.end()) {
        Upload(texture, it->second);
        return &it->second;
    }
    GLenum target = GL_TEXTURE_2D;
    UINT levels = 1;
    std::vector<RecordingImage>* images = ImagesOf(texture, &target, &levels);
    if (images == nullptr || images->empty()) return nullptr;
    const GlFormat f = GlFormatOf(images->front().format);
    if (f.internal == 0) return nullptr;
    GlTexture gl;
    gl.target = target;
    glGenTextures(1, &gl.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, gl.name);
    // This bind went around the state filter, so stage 0 is marked as unknown and the next draw
    // binds its proper texture again.
    sent_.texture[0] = 0;
    for (size_t i = 0; i < images->size(); ++i) {
        RecordingImage& im = (*images)[i];
        // A cube's images are stored face by face, each with its whole chain. With 5 levels, image
        // 7 is level 7 % 5 = 2 of face 7 / 5 = 1, the negative x face.
        const GLint level = GLint(i % levels);
        const GLenum face = target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i / levels) : target;
        // An image without bytes, such as a render target that was never locked, passes null: GL
        // reserves the storage and leaves the contents undefined.
        const void* data = im.bytes.empty() ? nullptr : im.bytes.data();
        if (f.compressed) {
            const void* bytes = im.Data();
            if (target == GL_TEXTURE_3D)
                glCompressedTexImage3D(target, level, f.internal, GLsizei(im.width), GLsizei(im.height),
                                       GLsizei(im.depth), 0, GLsizei(im.Size()), bytes);
            else
                glCompressedTexImage2D(face, level, f.internal, GLsizei(im.width), GLsizei(im.height), 0,
                                       GLsizei(im.Size()), bytes);
        } else if (target == GL_TEXTURE_3D) {
            glTexImage3D(target, level, GLint(f.internal), GLsizei(im.width), GLsizei(im.height), GLsizei(im.depth), 0,
                         f.format, f.type, data);
        } else {
            glTexImage2D(face, level, GLint(f.internal), GLsizei(im.width), GLsizei(im.height), 0, f.format, f.type,
                         data);
        }
        // One version per image, in the same order as the images; Upload compares them by index to
        // find what has changed since.
        gl.uploaded.push_back(im.version);
    }
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit GL would expect levels down to 1 x 1 and treat a shorter chain as
    // incomplete.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
    return &textures_gl_.emplace(key, gl).first->second;
}

// Brings an existing GL texture up to date by sending each image whose version has moved on. The
// storage stays and whole levels are replaced, so the images must keep the size and format they
// had when TextureOf made the texture.
void GlDevice::Upload(IUnknown* texture, GlTexture& gl) {
    GLenum target = GL_TEXTURE_2D;
    UINT levels = 1;
    std::vector<RecordingImage>* images = ImagesOf(texture, &target, &levels);
    if (images == nullptr) return;
    bool bound = false;
    for (size_t i = 0; i < images->size(); ++i) {
        RecordingImage& im = (*images)[i];
        // Images without bytes are passed over, so contents that exist only in GL, such as a
        // rendered frame, are not overwritten.
        if (gl.uploaded[i] == im.version || im.bytes.empty()) continue;
        // The texture is bound at the first changed level only; an unchanged texture costs no GL
        // call at all.
        if (!bound) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(gl.target, gl.name);
            sent_.texture[0] = 0;
            bound = true;
        }
        const GlFormat f = GlFormatOf(im.format);
        const GLint level = GLint(i % levels);
        const GLenum face =
            gl.target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i / levels) : gl.target;
        if (f.compressed && gl.target == GL_TEXTURE_3D)
            glCompressedTexSubImage3D(gl.target, level, 0, 0, 0, GLsizei(im.width), GLsizei(im.height),
                                      GLsizei(im.depth), f.internal, GLsizei(im.Size()), im.bytes.data());
        else if (f.compressed)
            glCompressedTexSubImage2D(face, level, 0, 0, GLsizei(im.width), GLsizei(im.height), f.internal,
                                      GLsizei(im.Size()), im.bytes.data());
        else if (gl.target == GL_TEXTURE_3D)
            glTexSubImage3D(gl.target, level, 0, 0, 0, GLsizei(im.width), GLsizei(im.height), GLsizei(im.depth),
                            f.format, f.type, im.bytes.data());
        else
            glTexSubImage2D(face, level, 0, 0, GLsizei(im.width), GLsizei(im.height), f.format, f.type,
                            im.bytes.data());
        gl.uploaded[i] = im.version;
    }
}

// Yields the renderbuffer behind a surface that is no texture level, made on first use. The back
// buffer and automatic depth surface map to the swap chain's own buffers, which are remade on
// Reset and so are kept out of the table. 0 means there is none, and attaching 0 detaches.
GLuint GlDevice::RenderbufferOf(RecordingSurface* surface) {
    PlatformAllocScope scope;   // the device's tables outlive every level heap
    if (surface == nullptr) return 0;
    if (surface == AsSurface(backBuffer_)) return backColor_;
    if (surface == AsSurface(autoDepth_)) return autoDepthRb_;
    if (auto it = renderbuffers_.find(surface); it != renderbuffers_.end()) return it->second;
    const GlFormat f = GlFormatOf(surface->Desc().Format);
    if (f.internal == 0 || f.compressed) return 0;
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, f.internal, GLsizei(surface->Desc().Width), GLsizei(surface->Desc().Height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    renderbuffers_.emplace(surface, rb);
    return rb;
}

// Yields the GL buffer for a vertex or index buffer and sends whatever range has been written
// since the last call. With bind false an unchanged existing buffer is left unbound; a new or
// changed one is bound in any case. Other objects give 0.
GLuint GlDevice::BufferOf(IUnknown* buffer, GLenum target, bool bind) {
    PlatformAllocScope scope;   // the device's tables outlive every level heap
    RecordingTracked* key = RecordingTrackedOf(buffer);
    if (key == nullptr) return 0;
    UINT size = 0;
    DWORD usage = 0;
    const uint8_t* bytes = nullptr;
    RecordingVertexBuffer::Dirty dirty{0, 0, false};
    if (auto* vb = dynamic_cast<RecordingVertexBuffer*>(buffer)) {
        size = vb->Description().Size;
        usage = vb->Description().Usage;
        bytes = vb->Bytes();
        dirty = vb->TakeDirty();
    } else if (auto* ib = dynamic_cast<RecordingIndexBuffer*>(buffer)) {
        size = ib->Description().Size;
        usage = ib->Description().Usage;
        bytes = ib->Bytes();
        const auto d = ib->TakeDirty();
        dirty = {d.begin, d.end, d.discarded};
    } else {
        return 0;
    }
    const GLenum glUsage = (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    auto it = buffers_.find(key);
    if (it == buffers_.end()) {
        // The first use sends the whole memory, so the dirty range taken above needs no upload of
        // its own.
        GlBuffer gl{0, size};
        glGenBuffers(1, &gl.name);
        glBindBuffer(target, gl.name);
        // boundIndices_ has to follow each bind to the index target, here and below, because the
        // drawing code relies on it to know what is bound.
        if (target == GL_ELEMENT_ARRAY_BUFFER) boundIndices_ = gl.name;
        glBufferData(target, GLsizeiptr(size), bytes, glUsage);
        return buffers_.emplace(key, gl).first->second.name;
    }
    const bool upload = bytes != nullptr && dirty.end > dirty.begin;
    if (bind || upload) {
        glBindBuffer(target, it->second.name);
        if (target == GL_ELEMENT_ARRAY_BUFFER) boundIndices_ = it->second.name;
    }
    if (upload) {
        // After a discard the storage is replaced first, so the driver need not wait for draws
        // that still read the old data. Bytes outside the dirty range become undefined, which a
        // discarding lock allows.
        if (dirty.discarded) glBufferData(target, GLsizeiptr(size), nullptr, glUsage);
        // Only the written part is sent: a range of 64 to 128 copies 64 bytes to offset 64.
        glBufferSubData(target, GLintptr(dirty.begin), GLsizeiptr(dirty.end - dirty.begin), bytes + dirty.begin);
    }
    return it->second.name;
}

// ---------------------------------------------------------------------------
// Targets
// ---------------------------------------------------------------------------
void GlDevice::AttachColor(GLenum framebuffer, RecordingSurface* surface) {
    if (surface != nullptr && surface->IsLevel()) {
        // TextureOf may also upload pending changes, so memory written by the game reaches the
        // level before it is drawn on or read.
        GlTexture* t = TextureOf(surface->Container());
        if (t != nullptr) {
            const GLenum target =
                t->target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + surface->Face()) : t->target;
            glFramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, target, t->name, GLint(surface->Level()));
            return;
        }
    }
    glFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, RenderbufferOf(surface));
}

void GlDevice::AttachDepth(GLenum framebuffer, RecordingSurface* surface) {
    // Both depth and stencil are cleared first. Otherwise, going from a D24S8 surface to a
    // depth-only one would leave the old stencil attached beside the new depth.
    glFramebufferRenderbuffer(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (surface == nullptr) return;
    const GLuint rb = RenderbufferOf(surface);
    const bool stencil = surface->Desc().Format == D3DFMT_D24S8;
    glFramebufferRenderbuffer(framebuffer, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, rb);
}

// Makes drawFbo_ current with the game's targets. Setting a target only marks it dirty, so several
// changes between two draws cost one attachment, and a call with nothing changed makes no GL call.
void GlDevice::BindTargets() {
    if (!drawBound_ || targetsDirty_) glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    drawBound_ = true;
    if (!targetsDirty_) return;
    AttachColor(GL_FRAMEBUFFER, AsSurface(renderTargets_[0]));
    AttachDepth(GL_FRAMEBUFFER, AsSurface(depthStencil_));
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    targetsDirty_ = false;
}

HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::SetRenderTarget(index, surface);
    // A refused target leaves the base class's choice and the attachments as they were.
    if (SUCCEEDED(hr)) targetsDirty_ = true;
    return hr;
}

HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::SetDepthStencilSurface(surface);
    if (SUCCEEDED(hr)) targetsDirty_ = true;
    return hr;
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::Clear(count, rects, flags, color, z, stencil);
    // The base class has logged and checked the call by now; a lost device answers success but
    // touches no GL.
    if (FAILED(hr) || lost_) return hr;
    BindTargets();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        ClearColorOf(color);
        // Direct3D's Clear ignores the write masks, while glClear obeys them. Each mask is
        // therefore opened for the buffers being cleared and marked unknown, so the next draw
        // restores the game's own.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        sent_.rs[D3DRS_COLORWRITEENABLE] = ~0u;
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        sent_.rs[D3DRS_ZWRITEENABLE] = ~0u;
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        // The stencil value is cut to eight bits: 0x1FF clears to 0xFF.
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
        sent_.rs[D3DRS_STENCILWRITEMASK] = ~0u;
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glEnable(GL_SCISSOR_TEST);
    sent_.rs[D3DRS_SCISSORTESTENABLE] = ~0u;
    const LONG vx0 = LONG(viewport_.X), vy0 = LONG(viewport_.Y);
    const LONG vx1 = vx0 + LONG(viewport_.Width), vy1 = vy0 + LONG(viewport_.Height);
    auto clearRect = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        // Clear never reaches beyond the viewport. With a viewport from x 100 to 300, a rectangle
        // from 0 to 150 clears 100 to 150, and one that misses it entirely is skipped before
        // glScissor could get a negative size.
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x0 >= x1 || y0 >= y1) return;
        // No vertical flip is needed, as rows are stored top first in off-screen surfaces.
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClear(bits);
    };
    // No rectangles means the whole viewport. Overlapping ones are just cleared twice with the
    // same values.
    if (count == 0) clearRect(vx0, vy0, vx1, vy1);
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    glDisable(GL_SCISSOR_TEST);
    return hr;
}

// ---------------------------------------------------------------------------
// Copies and read-back
// ---------------------------------------------------------------------------
void GlDevice::ReadSurface(RecordingSurface* source, RecordingImage& into) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    if (source == nullptr) glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frontColor_);
    else AttachColor(GL_READ_FRAMEBUFFER, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const GlFormat f = GlFormatOf(into.format);
    glReadPixels(0, 0, GLsizei(into.width), GLsizei(into.height), f.format, f.type, into.Data());
    // If the destination is ever used through a GL object, the new version makes Upload send these
    // pixels.
    ++into.version;
    // Only the read binding is changed, so the drawing framebuffer stays bound and drawBound_
    // stays true.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::GetRenderTargetData(renderTarget, destination);
    // The destination is used without a null check, which relies on the base class having refused
    // calls that lack one.
    if (SUCCEEDED(hr)) ReadSurface(AsSurface(renderTarget), AsSurface(destination)->Image());
    return hr;
}

HRESULT GlDevice::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::GetFrontBufferData(swapChain, destination);
    if (SUCCEEDED(hr)) ReadSurface(nullptr, AsSurface(destination)->Image());
    return hr;
}

HRESULT GlDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                              const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::StretchRect(source, sourceRect, dest, destRect, filter);
    if (FAILED(hr) || lost_) return hr;
    RecordingSurface* src = AsSurface(source);
    RecordingSurface* dst = AsSurface(dest);
    // A missing rectangle stands for the whole surface, on either side.
    const RECT s = sourceRect != nullptr ? *sourceRect : RECT{0, 0, LONG(src->Desc().Width), LONG(src->Desc().Height)};
    const RECT d = destRect != nullptr ? *destRect : RECT{0, 0, LONG(dst->Desc().Width), LONG(dst->Desc().Height)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    AttachColor(GL_READ_FRAMEBUFFER, src);
    // A blit needs two framebuffers at once. frontFbo_ is borrowed for the destination, so
    // drawFbo_ keeps the game's attachments.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frontFbo_);
    AttachColor(GL_DRAW_FRAMEBUFFER, dst);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    sent_.rs[D3DRS_COLORWRITEENABLE] = ~0u;
    const bool scaled = (s.right - s.left) != (d.right - d.left) || (s.bottom - s.top) != (d.bottom - d.top);
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                      scaled && filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frontColor_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Only the binding was lost, not the attachments of drawFbo_, so targetsDirty_ is not set and
    // the next BindTargets simply binds it again.
    drawBound_ = false;
    return hr;
}

HRESULT GlDevice::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr = RecordingDevice::ColorFill(surface, rect, color);
    if (FAILED(hr) || lost_) return hr;
    RecordingSurface* s = AsSurface(surface);
    const RECT r = rect != nullptr ? *rect : RECT{0, 0, LONG(s->Desc().Width), LONG(s->Desc().Height)};
    glBindFramebuffer(GL_FRAMEBUFFER, frontFbo_);
    AttachColor(GL_FRAMEBUFFER, s);
    glEnable(GL_SCISSOR_TEST);
    // glClear covers the whole target unless scissored, so the rectangle becomes the scissor box:
    // {10, 20, 50, 60} gives origin 10, 20 and size 40 x 40. Unlike in Clear, the viewport plays
    // no part.
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    sent_.rs[D3DRS_COLORWRITEENABLE] = ~0u;
    ClearColorOf(color);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Gives frontFbo_ its own buffer back; otherwise the next Present would copy the frame into
    // the filled surface.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frontColor_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawBound_ = false;
    return hr;
}
