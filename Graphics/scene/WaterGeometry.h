// The water's generated geometry: flat cell grids for wet cells without a
// surface patch, the ocean mesh built from the ocean's heights every draw,
// and the rings of pending splashes, drawn as ripples on the surface or as
// bumps into the off-screen normal map. Every builder makes a triangle
// strip in the compressed vertex form when GetShaderSupport() is 1, else in
// the plain form.
//
//   pcRedPrimitive* grid = BuildWaterCellGrid(17, 17);      // a cell, at the origin
//   BuildOceanMesh();                                      // mode 1, every draw
//   DrawRippleRing(ripples, bmin, bmax, centre, r, nullptr, life, age);
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class pcRedPrimitive;
class pcRedShader;

// One generated vertex before packing.
struct WaterVertex {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector3 tangent{0.0f, 0.0f, 0.0f};
    Vector3 binormal{0.0f, 0.0f, 0.0f};
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;
};

// Index count of a rows x columns grid strip: 2 (rows - 1) columns + 2 (rows - 2).
uint32_t WaterGridIndexCount(uint32_t rows, uint32_t columns);
// The grid strip's indices (vertices row by row).
void BuildWaterGridIndices(uint32_t rows, uint32_t columns, uint16_t* out);
// Writes the vertices in the layout (0x222, 0xD222, 0x2A2, 0xD2A2, 0x282,
// 0x9282, 0x2E2 or 0xD2E2), compressed positions packed against the box.
void PackWaterVertices(uint32_t layout, const WaterVertex* in, uint32_t count, const Vector3& boxMin,
                       const Vector3& boxMax, void* out);

// A cell of the water cell size S: rows along x, columns along z, y 0; box
// (0, 0, 0) to (S + 0.01, 1, S + 0.01). Null for fewer than 2 rows or columns.
pcRedPrimitive* BuildWaterCellGrid(uint32_t rows, uint32_t columns);

// Mode 1: the wave band from the heights, the foam bytes, and the fine and
// coarse ocean grids made anew.
void BuildOceanMesh();
pcRedPrimitive* GetOceanFineGrid();
pcRedPrimitive* GetOceanCoarseGrid();
void FreeOceanMesh();

// The vertices of a ring (ripple on the surface, or bump into the normal
// map), still or moving with the velocity; none when it is invisible or its
// life and age are unusable.
void BuildWaterRing(bool bump, const Vector3& centre, float radius, const Vector3* velocity, float life, float age,
                    std::vector<WaterVertex>* out);
// Build the ring, submit it (identity, white, drawn at once) and release it.
void DrawRippleRing(pcRedShader* shader, const Vector3& boundsMin, const Vector3& boundsMax, const Vector3& centre,
                    float radius, const Vector3* velocity, float life, float age);
void DrawBumpRing(pcRedShader* shader, const Vector3& boundsMin, const Vector3& boundsMax, const Vector3& centre,
                  float radius, const Vector3* velocity, float life, float age);
