// Reflection regions and reflection planes. Regions are level volumes of
// the type "reflection" with a mirror plane on their bottom face: objects
// standing in one draw a mirrored copy of themselves through
// FindReflectionMatrix. Planes are registered every frame by the water
// during the gather pass of RenderReflections, the pre-pass of each view,
// which renders the mirrored sky, terrain, scene objects and layers of every
// visible plane into one 512 x 256 reflection target.
//
//   SetReflectionRegionFactoryHooks({&Make, &Drop});   // the world, at start-up
//   InitReflectionRegion(&r->reflection, shape, frame, size); AddReflectionRegion(&r->reflection);
//   Matrix4 m; if (FindReflectionMatrix(centre, 0.0f, &m, false)) ...   // visible regions
//   RenderReflections();                  // before the far pass of a view
//   GatherReflectionRegions(&camera);     // in the near scene
//   uint32_t id = AddReflectionPlane(owner, plane, 0);   // from a Render(0x100000)
//   GrowReflectionPlaneBounds(id, box, true);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class RedCamera;
class RedModel;
class RedRegion;
struct RedTexture;

constexpr uint32_t kMaxReflectionPlanes = 255;
constexpr uint32_t kReflectionTargetWidth = 512;
constexpr uint32_t kReflectionTargetHeight = 256;
constexpr uint32_t kPlaneSkyOnly = 0x400000;

// One listed region: the world's region, its mirror plane and matrix.
struct SceneReflectionRegion {
    RedRegion* region = nullptr;
    Vector4 plane{0.0f, 0.0f, 0.0f, 0.0f};
    Matrix4 reflection = Matrix4::Identity();
    KtlList<SceneReflectionRegion>::Node allLink{this};
    KtlList<SceneReflectionRegion>::Node visibleLink{this};
};

// The mirror matrix of the plane (a, b, c, d); the identity for a zero normal.
Matrix4 ReflectionMatrixOfPlane(const Vector4& plane);
// Plane and matrix from the region's shape, frame (rows right, up, forward,
// position) and sizes: boxes and cylinders (2, 3, 5 to 8) mirror in their
// bottom face; other shapes (and a zero up row) get a zero plane and the identity.
void InitReflectionRegion(SceneReflectionRegion* entry, int32_t shape, const Matrix4& frame, const Vector3& size);
// Appends to the list of all regions; false for null, no region or listed already.
bool AddReflectionRegion(SceneReflectionRegion* entry);
// Leaves both lists.
void RemoveReflectionRegion(SceneReflectionRegion* entry);
uint32_t CountReflectionRegions();
uint32_t CountVisibleReflectionRegions();

// The mirror matrix of the first region (all, or only the visible ones)
// containing the point; false while "Reflections.Enable" is off or none does.
bool FindReflectionMatrix(const Vector3& point, float unused, Matrix4* out, bool searchAll);
// An object's mirrored copy: when the world point lies in a visible reflection region and `flags` is not the
// reflection pass (kModelReflection), the model is drawn again with the mirrored world matrix, without its stencil
// shadow and flagged as a reflection; true when it was. The matrix is copied for draws that outlive the call unless
// `flags` carries kModelWorldInPool.
bool RenderModelReflection(RedModel* model, const Matrix4& world, BoneMatrixTable* bones, uint32_t colour,
                           uint32_t flags);
// Empties the visible list; with a camera, lists every region it sees (margin 25).
void GatherReflectionRegions(RedCamera* camera);

struct ReflectionPlane {
    int32_t owner = 0;
    Vector4 plane{0.0f, 0.0f, 0.0f, 0.0f};
    float boxMin[3];
    float boxMax[3];
    uint8_t id = 0;      // 1 .. 255; 0 when culled this frame
    uint32_t flags = 0;  // kPlaneSkyOnly: only the sky layer
};
// Registers a plane for this frame; the 256th and later answer 255 (the last record).
uint32_t AddReflectionPlane(int32_t owner, const Vector4& plane, uint32_t flags);
// Extends the plane's screen box by the rectangle of the box (x0 y0 z0 x1 y1 z1) at its minimum y.
void GrowReflectionPlaneBounds(uint32_t id, const float box[6], bool grow);
uint32_t GetReflectionPlaneCount();
const ReflectionPlane* GetReflectionPlane(uint32_t id);
void ResetReflectionPlanes();

void RenderReflections();
// The reflection target (null until the first pass made it).
RedTexture* GetReflectionTexture();
// Start-up: the region lists emptied (their members unlinked) and the planes
// forgotten. Release: the target and its depth surface (shutdown, device
// reset); they are made again on first use.
void ResetReflectionData();
void ReleaseReflectionTargets();
// Whether the reflection pass holds a depth surface now.
bool HasReflectionDepthSurface();

// The factory of "reflection" regions belongs to the world's region
// factories: it installs these; renderer start-up and shutdown make and drop
// the one factory through them (nothing without them).
struct ReflectionRegionFactoryHooks {
    void (*create)() = nullptr;
    void (*destroy)() = nullptr;
};
void SetReflectionRegionFactoryHooks(const ReflectionRegionFactoryHooks& hooks);
void CreateReflectionRegionFactory();
void DestroyReflectionRegionFactory();
