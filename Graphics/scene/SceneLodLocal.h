// What the scene manager and the level-of-detail bins share of one pass: the
// view it culls against and the far-scene heap.
#pragma once

#include <cstdint>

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
// Near pass: the object's screen size into its bin.
struct LodQueueItem {
    int bin;               // its LodInfo's
    float x, y, depth;     // its centre in camera space of the pass view
    float radius;          // its radius
    bool crossing;         // its sphere crosses a plane of the view volume
};
void QueueLodObject(RedSceneObject* object, const LodQueueItem& item, const ScenePassView& view);
// Objects inside [begin, end) leave the bins and the far heap.
void DropLodObjectsIn(const char* begin, const char* end);
