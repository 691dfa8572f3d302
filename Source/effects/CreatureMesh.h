// The meshes of the ambient birds and fish, built every time one is drawn:
// a bird's body and two-panel wings shaped by its wing-joint matrices, a
// fish's strip bent between its shown pose and its heading. Submitted with
// the "normal" shader instance of the creature's kind, on the shader path as
// 16-byte quantised vertices (format 0x9282) in the box of the kind's size,
// else as 24-byte float vertices (0x282).
//
//   CreatureVertex v[kBirdMeshVertices];
//   BuildBirdMesh(size, innerWing, outerWing, v);
//   SubmitCreatureMesh(kind, D3DPT_TRIANGLELIST, v, kBirdMeshVertices, &world);
//
// Main thread, in the scene pass.
#pragma once

#include <cstdint>

#include "Source/effects/CreatureType.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/D3DXMath.h"

struct CreatureVertex {
    Vector3 position;
    float u = 0.0f, v = 0.0f;
};

constexpr int kBirdMeshVertices = 30;
constexpr int kFishMeshVertices = 40;
constexpr uint32_t kCreaturePackedFormat = 0x9282;
constexpr uint32_t kCreatureFloatFormat = 0x282;
constexpr uint32_t kCreatureVertexColour = 0xFFCCCCCCu;

// Triangle list in the bird's frame (x right, y up, z forward).
void BuildBirdMesh(float size, const Matrix4& innerWing, const Matrix4& outerWing, CreatureVertex out[kBirdMeshVertices]);
// Triangle strip in the shown frame; `heading` is the heading's forward row in that frame.
void BuildFishMesh(float size, const Vector3& heading, CreatureVertex out[kFishMeshVertices]);
// False (nothing queued) for a kind without a shader or when no primitive can be made; `world` must live
// until the frame is drawn.
bool SubmitCreatureMesh(const CreatureType& kind, D3DPRIMITIVETYPE type, const CreatureVertex* vertices, int count,
                        const Matrix4* world);

// The mesh in the box (-half .. half) on each axis, every vertex of `colour`, submitted with `flags`; false
// (nothing queued) without a shader or when no primitive can be made.
bool SubmitAmbientMesh(pcRedShader* shader, D3DPRIMITIVETYPE type, const CreatureVertex* vertices, int count,
                       const Matrix4* world, float half, uint32_t colour, uint32_t flags);

// A "normal" shader instance per kind (instance flags `flags`), and their release (pointers cleared).
void CreateCreatureShaders(CreatureType* kinds, int count, uint32_t flags);
void ReleaseCreatureShaders(CreatureType* kinds, int count);
