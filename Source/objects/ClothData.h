// ClothData: the shape of one kind of cloth as a "CLTH" level chunk gives it
// (rest positions, the pinned particles and the bones they follow, triangles,
// three lists of distance constraints, collision shapes on bones), entered by
// the NameHash of its name into a table of 64 that cloth classes search.
//
//   ReadClothChunk(chunk);                                   // the level reader, per "CLTH"
//   const ClothData* d = FindClothData(HashName("tst_cape")); // null when none
//
// Records and their arrays come from the pool "ClothData" (32 a level) and the
// heap current at reading; the table is emptied at every level load and
// unload (ResetClothForLoad, ClearClothDataTable), which also drop the shader
// instances. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class EntityClothClass;
class pcRedShader;

struct ClothConstraint {
    uint16_t a = 0;
    uint16_t b = 0;
    float restLength = 0.0f;
};

// A collision shape fixed to a bone: kind 0 sphere (radius), 1 cylinder
// (radius, h: it reaches 2h each way along its up axis), 2 box (half extents
// along right, up, forward).
struct ClothShape {
    Matrix4 matrix;   // relative to its bone
    uint32_t bone = 0;
    uint32_t kind = 0;
    float parameters[3] = {};
};

struct ClothData {
    static constexpr uint32_t kMaxText = 128;   // terminator included
    static constexpr uint32_t kTableSize = 64;
    static constexpr uint32_t kPoolSize = 32;

    uint32_t particleCount = 0;
    uint32_t pinnedCount = 0;
    uint32_t triangleCount = 0;
    uint32_t listCounts[3] = {};   // lists 1, 2, 3
    uint32_t name = 0;
    uint32_t parentBone = 0;
    uint32_t modelName = 0;
    Vector3* restPositions = nullptr;
    Vector3* textureCoords = nullptr;   // u, v, 0
    uint16_t* triangles = nullptr;      // 3 a triangle
    ClothConstraint* lists[3] = {};
    uint32_t* pinBones = nullptr;       // one a pinned particle, or null
    Matrix4 xfrm = Matrix4::Identity();
    uint32_t textureName = 0;
    float extent = 0.0f;
    uint32_t shapeCount = 0;
    ClothShape* shapes = nullptr;
    pcRedShader* shader = nullptr;

    // Each constraint's rest length from its particles' rest positions; extent
    // = the diagonal of the rest positions' box.
    void ComputeRestLengths();
    // The "normal" shader with the shape's texture (vertex format 0x222),
    // shader flags 1, 3 with class flag 8, else 5 with flag 16; the previous
    // instance is released first.
    void CreateShader(const EntityClothClass& cls);
    void ReleaseShader();
    // Frees the arrays and the shader; the record is empty afterwards.
    void Release();
};

// The shape entered under the name hash, null when none.
ClothData* FindClothData(uint32_t nameHash);
uint32_t GetClothDataCount();
// Level load: the pools "EntityCloth" and "ClothData" get their limits of 16
// and 32 (while they hold no memory) and the table is emptied.
void ResetClothForLoad();
// Empties the table (the records go with the level heap); shaders released.
void ClearClothDataTable();
