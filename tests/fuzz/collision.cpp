// Fuzz target: arbitrary bytes as the children of a level root: "coll"
// chunks are read as collision meshes, each then ray-tested and gathered
// (with and without a cache); "prim" chunks fill the primitive table, whose
// bodies are then copied into a model.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/collision/CollisionChunkReaders.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/collision/MeshGatherCache.h"
#include "Source/collision/PolygonList.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

namespace {

void Exercise(const CollisionMesh& mesh) {
    const Vector3 lo = mesh.GetBoundsMin(), hi = mesh.GetBoundsMax();
    const Vector3 mid = (lo + hi) * 0.5f;
    const Vector3 dirs[] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {0.6f, -0.8f, 0}};
    for (const Vector3& d : dirs) {
        Vector3 n;
        const float f = mesh.RayTest(1000.0f, mid - d * 500.0f, d, &n);
        if (!(f >= 0.0f && f <= 1.0f)) __builtin_trap();
        // The reader refuses a leaf whose corners leave its decoded box, so
        // the tree's pruning never hides a polygon: both answers agree.
        if (f != mesh.RayTestAllPolygons(1000.0f, mid - d * 500.0f, d, nullptr)) __builtin_trap();
        mesh.IsSegmentInBounds(mid, d, 10.0f);
    }
    PolygonList list;
    MeshGatherCache cache;
    mesh.GatherPolygons(mid, 2.0f, lo, hi, list, nullptr);
    if (list.GetPolygonCount() > PolygonList::kMaxPolygons || list.GetVertexCount() > PolygonList::kMaxVertices)
        __builtin_trap();
    for (int i = 0; i < 3; ++i) mesh.GatherPolygons(mid + Vector3(0.9f * i, 0, 0), 1.0f, lo, hi, list, &cache);
    Vector3 wlo, whi;
    mesh.GetWorldBounds(&wlo, &whi, Matrix4::Identity());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    FileChunk child;
    int budget = 64;
    while (--budget > 0 && root.NextChild(child)) {
        if (child.Tag() == ChunkTag("coll")) {
            if (CollisionMesh* mesh = CollisionMesh::Read(child, nullptr)) {
                Exercise(*mesh);
                delete mesh;
            }
        } else if (child.Tag() == ChunkTag("prim")) {
            ReadCollisionPrimitiveChunk(child);
        }
    }
    CollisionModel model;
    AddCollisionPrimitives(model, "fuzz");
    ClearCollisionPrimitiveTable();
    ClearCollisionMeshTable();
    return 0;
}
