// The interface elements' shared drawing steps: their "interface" shader
// instances and the one small primitive each draw fills and submits at once.
//
//   pcInterfaceShader* s = CreateInterfaceShaderInstance(kInterfaceFormatTextured, 2);
//   SetInterfaceBlend(s, blendMode, style);           // additive bit and shadow flag
//   SubmitInterfaceStrip(D3DPT_TRIANGLESTRIP, kInterfaceFormatTextured, vertices, 4, sizeof(InterfaceVertex),
//                        nullptr, 0, s, world, colour);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class pcInterfaceShader;
struct RedTexture;

// Vertex formats: position and one texture-coordinate set, two sets, position and colour.
constexpr uint32_t kInterfaceFormatTextured = 514;
constexpr uint32_t kInterfaceFormatMasked = 1026;
constexpr uint32_t kInterfaceFormatLines = 130;

// The bitmap and border vertex: position, texture and mask coordinates (28 bytes).
struct InterfaceVertex {
    float x, y, z;
    float u, v;
    float mu, mv;
};
static_assert(sizeof(InterfaceVertex) == 28);

// The vector element's line point (16 bytes).
struct InterfaceLinePoint {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(InterfaceLinePoint) == 16);

// A new instance of the "interface" shader with the mode word, or null when
// the shader is not registered.
pcInterfaceShader* CreateInterfaceShaderInstance(uint32_t vertexFormat, uint32_t mode);
// Releases an instance and clears the pointer.
void ReleaseInterfaceShader(pcInterfaceShader*& shader);
// Flag 0x40 := additive (blend mode 1); shadow flag := style 1.
void SetInterfaceBlend(pcInterfaceShader* shader, int blendMode, int style);
// One primitive of the vertices (and 16-bit indices), submitted for immediate
// drawing with the instance, world matrix and colour; false when no room or
// no lock could be had (nothing drawn).
bool SubmitInterfacePrimitive(D3DPRIMITIVETYPE type, uint32_t format, const void* vertices, uint32_t vertexCount,
                              uint32_t stride, const uint16_t* indices, uint32_t indexCount,
                              pcInterfaceShader* shader, const Matrix4& world, uint32_t colour);
// The extent of a size aligned at 0: align 0 from 0, 1 centred, 2 ending at 0;
// any other value gives an empty extent at 0.
void AlignedSpan(float size, int align, float* from, float* to);
// The texture table's record of a texture name (null for 0 or one not loaded).
RedTexture* FindInterfaceTexture(uint32_t textureHash);
