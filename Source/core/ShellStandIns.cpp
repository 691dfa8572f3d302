// Stand-in for the front-end shell until the interface shell is built: there
// are no screens; each shell frame only presents the (empty) frame.
#include "Graphics/scene/RenderFrame.h"
#include "Source/core/Shell.h"

void EnterShell() {}
void FinishEnterShell() {}
void UpdateShell(float) { RenderFrame(); }
void LeaveShell() {}
