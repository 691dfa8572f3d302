// Stand-in for the shader framework until it is built: no shader class is registered, so no instance is made.
#include "Graphics/PC/ShaderFramework.h"

void ResetShaderClasses() {}
pcRedShader* CreateShaderInstance(const char*, uint32_t) { return nullptr; }
void ReleaseShaderInstance(pcRedShader*) {}
void ReleaseShaderRegistry() {}
