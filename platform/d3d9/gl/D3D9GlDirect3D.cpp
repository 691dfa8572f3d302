// The GL Direct3D object: one adapter with SDL's display modes, the formats
// and fixed-function caps of the GL device, and devices on GL contexts.
#include "platform/d3d9/gl/D3D9GlLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// Builds a Direct3D 9 object whose reported abilities come from the running GL driver.
// CreateGlDirect3D probes the driver once through a throwaway window, turns the resulting limits
// into a caps profile and an adapter description, and hands both to the base class as options.
// Devices come later through MakeDevice, which makes a fresh context on the game's own window. The
// two functions at the end take a plain device pointer and act only if it is a GlDevice.
struct GlLimits {
    std::string renderer = "OpenGL";
    DWORD maxTexture = 4096;
    DWORD maxVolume = 512;
    DWORD units = 8;
    DWORD lights = 8;
    bool s3tc = true;
};

// Asks GL its limits through a hidden window of its own.
GlLimits ProbeGl() {
    // Declared first so it is destroyed last: it also covers the context and window teardown
    // below.
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    GlLimits limits;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    // Without a window, or without a context further down, the defaults in GlLimits stand in for
    // the driver's answers.
    if (probe == nullptr) return limits;
    void* context = GlDevice::MakeContext(probe);
    if (context != nullptr) {
        if (const GLubyte* r = glGetString(GL_RENDERER)) limits.renderer = reinterpret_cast<const char*>(r);
        GLint v = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
        // The clamp bounds what the game is told, whatever the driver offers: a reported 16384
        // becomes 8192.
        limits.maxTexture = std::clamp<GLint>(v, 256, 8192);
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &v);
        limits.maxVolume = std::clamp<GLint>(v, 16, 2048);
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &v);
        limits.units = std::clamp<GLint>(v, 1, 8);
        glGetIntegerv(GL_MAX_LIGHTS, &v);
        limits.lights = std::clamp<GLint>(v, 1, 8);
        limits.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
        // The context is released from this thread before it is deleted, and the window that
        // carried it goes last.
        SDL_GL_MakeCurrent(probe, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    SDL_DestroyWindow(probe);
    return limits;
}

RecordingProfile GlProfile(const GlLimits& gl) {
    RecordingProfile p = RecordingProfile::FixedFunction();
    D3DCAPS9& c = p.caps;
    c.MaxTextureWidth = c.MaxTextureHeight = gl.maxTexture;
    // An aspect ratio equal to the size limit adds no restriction of its own: with a limit of
    // 4096, a 4096x1 texture is within the caps.
    c.MaxTextureAspectRatio = gl.maxTexture;
    c.MaxVolumeExtent = gl.maxVolume;
    c.MaxTextureBlendStages = c.MaxSimultaneousTextures = gl.units;
    c.MaxActiveLights = gl.lights;
    c.MaxUserClipPlanes = 0;
    c.MaxVertexBlendMatrices = 0;
    // Assigned rather than OR-ed, so any vertex processing bit the fixed-function template had set
    // and this list lacks is dropped.
    c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                             D3DVTXPCAPS_LOCALVIEWER;
    // Cleared first so that just the operations in the list are advertised.
    c.TextureOpCaps = 0;
    for (D3DTEXTUREOP op : {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                            D3DTOP_MODULATE4X, D3DTOP_ADD, D3DTOP_ADDSIGNED, D3DTOP_ADDSIGNED2X, D3DTOP_SUBTRACT,
                            D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDTEXTUREALPHA, D3DTOP_BLENDFACTORALPHA,
                            D3DTOP_BLENDCURRENTALPHA, D3DTOP_DOTPRODUCT3, D3DTOP_LERP})
        c.TextureOpCaps |= D3DTEXOPCAPS(op);
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES | D3DDEVCAPS2_STREAMOFFSET;
    c.DeclTypes = 0;
    return p;
}

RecordingAdapter GlAdapter(const GlLimits& gl) {
    RecordingAdapter a = RecordingAdapter::Default();
    std::strncpy(a.identifier.Description, gl.renderer.c_str(), sizeof a.identifier.Description - 1);
    std::strncpy(a.identifier.Driver, "opengl", sizeof a.identifier.Driver - 1);
    SDL_DisplayMode desktop{};
    // SDL returns 0 on success; on failure the desktop mode of the default adapter stays.
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        a.desktop = {UINT(desktop.w), UINT(desktop.h), UINT(desktop.refresh_rate), D3DFMT_X8R8G8B8};
    a.modes.clear();
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        const D3DDISPLAYMODE mode{UINT(m.w), UINT(m.h), UINT(m.refresh_rate), D3DFMT_X8R8G8B8};
        // SDL can list one size and rate several times with different pixel formats. All are
        // reported here as X8R8G8B8, so two 1920x1080 entries at 60 Hz collapse into one.
        const bool known = std::any_of(a.modes.begin(), a.modes.end(), [&](const D3DDISPLAYMODE& o) {
            return o.Width == mode.Width && o.Height == mode.Height && o.RefreshRate == mode.RefreshRate;
        });
        if (!known) a.modes.push_back(mode);
    }
    // Keeps the mode list from being empty when SDL reports none; must run after the desktop mode
    // is set.
    if (a.modes.empty()) a.modes.push_back(a.desktop);
    // Compressed formats stay on offer only if the driver has the S3TC extension.
    if (!gl.s3tc)
        a.formats.erase(std::remove_if(a.formats.begin(), a.formats.end(),
                                       [](const RecordingFormat& f) { return GlFormatOf(f.format).compressed; }),
                        a.formats.end());
    a.formats.erase(std::remove_if(a.formats.begin(), a.formats.end(),
                                   [](const RecordingFormat& f) { return f.format == D3DFMT_D16; }),
                    a.formats.end());
    // Keeps just the pairs whose depth-stencil half is D24S8, in line with D16 leaving the format
    // list above.
    a.depthStencilMatches.erase(
        std::remove_if(a.depthStencilMatches.begin(), a.depthStencilMatches.end(),
                       [](const std::pair<D3DFORMAT, D3DFORMAT>& m) { return m.second != D3DFMT_D24S8; }),
        a.depthStencilMatches.end());
    a.multiSampleTypes.clear();
    return a;
}

}  // namespace

GlDirect3D::GlDirect3D(const RecordingOptions& options, std::string) : RecordingDirect3D(options) {}

RecordingDevice* GlDirect3D::MakeDevice(UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                                        const D3DPRESENT_PARAMETERS& parameters) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    // As in Direct3D 9, the device window wins and the focus window is the fallback when it is
    // null.
    HWND hwnd = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
    SDL_Window* window = PlatformGetSDLWindow(hwnd);
    // SDL can make a GL context only on a window created with the OpenGL flag, so other windows
    // yield no device.
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) return nullptr;
    void* context = GlDevice::MakeContext(window);
    if (context == nullptr) return nullptr;
    return new GlDevice(SharedPtr(), this, adapter, focusWindow, behaviorFlags, parameters, window, context);
}

IDirect3D9* CreateGlDirect3D() {
    // Checked before the probe, so no hidden window or context is made when the answer is null.
    if (!PlatformWindowsHaveOpenGL()) return nullptr;
    const GlLimits limits = ProbeGl();
    RecordingOptions options;
    options.log = false;
    options.keepLockMemory = true;
    options.profile = GlProfile(limits);
    options.adapters = {GlAdapter(limits)};
    return new GlDirect3D(options, limits.renderer);
}

bool SetGlStateFilter(IDirect3DDevice9* device, bool on) {
    // The cast gives null for a device of another class, so the caller gets false and that device
    // is left untouched.
    GlDevice* gl = device == nullptr ? nullptr : dynamic_cast<GlDevice*>(device);
    if (gl == nullptr) return false;
    gl->SetStateFilter(on);
    return true;
}

bool SimulateGlContextLoss(IDirect3DDevice9* device) {
    GlDevice* gl = device == nullptr ? nullptr : dynamic_cast<GlDevice*>(device);
    if (gl == nullptr) return false;
    gl->SimulateContextLoss();
    return true;
}
