// The renderer's shader classes, registered once before any level data is read.
#include "Graphics/PC/ShaderFramework.h"

void RegisterShaderClasses() {
    // Each class adds its registration here: RegisterMyShaderClass();
}
