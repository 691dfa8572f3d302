// Stand-in for the frame passes until the scene renderer is built: each frame only begins, brackets one empty scene and ends (the device clears and presents).
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RenderFrame.h"

void RenderFrame() {
    BeginFrame();
    BeginScene();
    EndScene();
    EndFrame();
}
