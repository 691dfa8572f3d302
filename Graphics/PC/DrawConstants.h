// Draw constants and lighting: the draw callbacks that end every draw pass.
// The shader path keeps a mirror of the 96 vertex-shader constant registers
// with a dirty range and uploads what changed in one call; the fixed-function
// path sets Direct3D lights instead. Register map: 0-1 constants, 2-8 view,
// camera, fog and fade (ReloadTransforms), 9-11 shadow projector, 12-15
// primitive decompression, 16-18 world, 19-38 lights, 39-50 free for
// shaders, 51-95 up to 15 bones.
//
//   SelectDrawUpload(true);                       // DetectGpuFeatures
//   float* c = GetVertexShaderConstants(2, 7);    // ReloadTransforms writes 2-8
//   ForgetUploadedConstants();                    // and then forgets the last pointers
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct DrawRecord;

constexpr uint32_t kVertexConstantRegisters = 96;
constexpr uint32_t kFirstBoneRegister = 51;
constexpr uint32_t kMaxPaletteBones = 15;

// The per-draw callback of the shader path (true) or the fixed-function path.
void SelectDrawUpload(bool shaderPath);
bool IsShaderPathUpload();
void DrawPassShaderPath(DrawRecord* record, uint32_t key16, uint32_t pass);
void DrawPassFixedFunction(DrawRecord* record, uint32_t key16, uint32_t pass);

// Widens the dirty range by first .. first + count - 1; yields the mirror (register 0).
float* GetVertexShaderConstants(uint32_t first, uint32_t count);
void UploadVertexShaderConstants();
// Registers 9-11, uploaded at once.
void SetTextureProjectionConstants(const Vector4& u, const Vector4& v, const Vector4& w);
// The last world matrix, palette, primitive and light set are forgotten:
// the next draw rewrites their registers.
void ForgetUploadedConstants();
// Only the light set is forgotten: a shader that wrote light registers 19-38
// in its own layout calls it, so the next draw writes them again.
void ForgetUploadedLightSet();
// Counts the draws that wrote light registers 19-38 (a shader that fills
// them itself tells by it whether they still hold what it wrote).
uint32_t GetLightRegistersSerial();
// Writes the record's palette (own upload), primitive and world registers as
// they differ from the last (the depth-only draw uses it).
void UploadRecordGeometryConstants(const DrawRecord& record);

// Forgets the vertex-shader constant mirror and its dirty range.
void ClearVertexShaderConstantMirror();
// Registers 0 and 1: (0, 0.5, 1, -1) and (2, 0.25, 0.5, 765.0009765625), uploaded.
void SetBaseShaderConstants();
// Dirty range (tests): lowest and highest register, (96, 0) when empty.
void GetDirtyConstantRange(uint32_t* lowest, uint32_t* highest);
