// What the scene manager and the level-of-detail bins share of one pass: the
// view it culls against, the bins' heaps and the far-scene heap.
#pragma once

#include <cmath>
#include <cstdint>

#include "Graphics/scene/SceneHeapLocal.h"
#include "platform/d3d9/D3DXMath.h"

class RedSceneObject;

struct ScenePassView {
    Vector3 eye;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
    float cameraNear = 1.0f;   // the current camera's own near distance
    float tanX = 1.0f, tanY = 1.0f, cosX = 1.0f, cosY = 1.0f;
    float zoom = 1.0f;         // the camera's zoom
    float z = 1.0f;            // the zoom when the scene scales with it, else 1

    float Depth(const Vector3& p) const { return DotOf(p - eye, forward); }
    // The dot product, inline for the per-object tests.
    static float DotOf(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
};
const ScenePassView& GetScenePassView();

// The far-scene heap (512 entries), made with the tree.
void CreateFarSceneHeap();
void ReleaseFarSceneHeap();
bool FarSceneHeapExists();
// Far pass: queues a far-capable object at depth `depth` of its centre.
void QueueFarSceneObject(RedSceneObject* object, float depth);
// Near pass: an object goes into its bin's heap (GetLodBinHeap; null for no
// such bin), unless full, with key min(LodScreenSize, 100).
SceneHeap<RedSceneObject>* GetLodBinHeap(int bin);
// The share of the screen an object covers: x, y, depth its centre in camera
// space of the view; crossing when its sphere crosses a view-volume plane.
inline float LodScreenSize(const ScenePassView& v, float x, float y, float depth, float radius, bool crossing) {
    float s = radius * v.zoom * (radius * v.zoom);
    const float distance2 = x * x + y * y + depth * depth;
    if (distance2 > 1.0f) s /= distance2;
    const float r = radius * v.zoom;
    if (crossing && r > 0.0f) {
        const float n = v.cameraNear;
        if (n - depth > 0.0f) {
            const float q = 1.0f - (n - depth) / r;
            s *= q * q;
        }
        if (depth > 0.0f) {
            const float ex = std::fabs(x) - v.tanX * depth;
            if (ex > 0.0f) {
                const float q = 1.0f - v.cosX * ex / r;
                s *= q * q;
            }
            const float ey = std::fabs(y) - v.tanY * depth;
            if (ey > 0.0f) {
                const float q = 1.0f - v.cosY * ey / r;
                s *= q * q;
            }
        }
    }
    return s;
}
// Objects inside [begin, end) leave the bins and the far heap.
void DropLodObjectsIn(const void* begin, const void* end);
