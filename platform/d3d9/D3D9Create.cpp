// Direct3DCreate9: the Direct3D object of this run.
#include "platform/d3d9/D3D9.h"

#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/d3d9/recording/D3D9Recording.h"

namespace {
Direct3DFactory s_factory = nullptr;
}  // namespace

void SetDirect3DFactory(Direct3DFactory factory) { s_factory = factory; }

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    // A set factory takes precedence over both devices, and a null from it goes straight to the
    // caller.
    if (s_factory != nullptr) return s_factory();
    // Null here is no failure yet: the recording object takes over.
    if (IDirect3D9* gl = CreateGlDirect3D()) return gl;
    RecordingOptions options;
    options.log = false;
    return CreateRecordingDirect3D(options);
}
