// Stand-in for draw constants and lighting until they are built: no constant is kept or uploaded.
#include "Graphics/PC/DrawConstants.h"

void SelectDrawUpload(bool) {}
void ClearVertexShaderConstantMirror() {}
void SetBaseShaderConstants() {}
