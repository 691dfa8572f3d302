// Sky objects: models that drift far from the play area. Each class of the
// sky chunk keeps a number of copies that fade in on a circle around the
// world origin, fly on and fade out when they leave the circle or grow old,
// to be replaced by a new one. Classes are a renderable of layer 0 and a task.
//
//   SkyObjectClass* c = AddSkyObjectClass(scope);   // null past the tenth
//   ClearSkyObjects();                              // level unload
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Graphics/scene/Renderable.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;

struct SkyObjectCopy {
    Matrix4 matrix = Matrix4::Identity();   // rows right, up, forward, position
    Vector3 velocity, acceleration;         // local
    float fade = 0.0f;                      // 0 -> 1 appearing, -1 -> 0 disappearing
    float age = 0.0f;
    // One step; false when a disappearing copy has faded out.
    bool Step(float dt);
};

class SkyObjectClass : public Renderable, public Thread {
public:
    static constexpr int kMaxCopies = 256;
    explicit SkyObjectClass(ChunkCursor& scope);
    ~SkyObjectClass() override;
    bool Run(float dt) override;
    void Render(uint32_t passFlags) override;
    void Spawn(int i);

    uint32_t model = 0;
    int count = 1;
    float velocity[3][2] = {};   // (minimum, range) per axis x, y, z
    float height[2] = {70.0f, 30.0f};
    float spawnDistance = 300.0f;
    float inwardBias = 3.0f;
    float leaveRadius = 310.0f;
    float lifetime = 1000.0f;
    Vector3 acceleration;
    std::vector<SkyObjectCopy> copies;
};

constexpr int kMaxSkyObjectClasses = 10;
// Reads a sky-object scope into a new class appended to the list; past the
// tenth the scope is refused with a warning (null).
SkyObjectClass* AddSkyObjectClass(ChunkCursor& scope);
int GetSkyObjectClassCount();
SkyObjectClass* GetSkyObjectClass(int i);
void ClearSkyObjects();
