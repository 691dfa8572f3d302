// The shader framework: the device spine's entry points (class reset at each
// display-mode change, the built-in instances, the registry's release).
//
//   pcRedShader* z = CreateShaderInstance("zprepass", 0x1002);   // null while no class serves it
//   ReleaseShaderInstance(z);
//
// Main thread only.
#pragma once

#include <cstdint>

class pcRedShader;

// Resets every shader class for the device's support level (programs already read survive).
void ResetShaderClasses();
// An instance of the named class for the vertex format, with no textures,
// material flags 0, opaque white diffuse, opaque black specular, power 32.
pcRedShader* CreateShaderInstance(const char* typeName, uint32_t vertexFormat);
void ReleaseShaderInstance(pcRedShader* shader);
// Releases what the shader registry holds on the device.
void ReleaseShaderRegistry();
