// Stand-in for the frame render until the scene renderer is built: nothing is
// drawn; the frame is only "presented" on the null device, which pauses.
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/scene/RenderFrame.h"

void RenderFrame() {
    if (GetRenderDeviceOptions().headless) FakeD3D::PresentPause();
}
