// Draw constants and lighting: the device spine's entry points into them.
//
//   SelectDrawUpload(true);            // DetectGpuFeatures: the shader-path upload
//   ClearVertexShaderConstantMirror(); // InitDeviceState
//   SetBaseShaderConstants();          // registers 0 and 1, shader path only
//
// Main thread only.
#pragma once

#include <cstdint>

// The per-draw constant upload of the shader path (true) or the fixed-function path.
void SelectDrawUpload(bool shaderPath);
// Forgets the vertex-shader constant mirror and its dirty range.
void ClearVertexShaderConstantMirror();
// Registers 0 and 1: (0, 0.5, 1, -1) and (2, 0.25, 0.5, 765.0009765625), uploaded.
void SetBaseShaderConstants();
// Widens the dirty range by first .. first + count - 1; yields the mirror (register 0).
float* GetVertexShaderConstants(uint32_t first, uint32_t count);
void UploadVertexShaderConstants();
// The last world matrix, palette, primitive and light set are forgotten:
// the next draw rewrites their registers.
void ForgetUploadedConstants();
