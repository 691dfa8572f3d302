// CollisionMesh: a level's polygon collision mesh (buildings, props): its
// vertices, one convex polygon per leaf of a box tree quantised to bytes,
// its bounding box and the body flags a mesh body built from it takes. The
// level's "coll" chunks fill the mesh table; classes build CollisionBodyMesh
// bodies from the meshes they find there. Everything is in mesh space.
//
//   CollisionMesh* m = FindCollisionMesh(HashName("tst_bunker"));   // null when none
//   float f = m->RayTest(20.0f, origin, unitDirection, &normal);    // 1.0: no polygon hit
//   PolygonList near;
//   m->GatherPolygons(centre, radius, boxMin, boxMax, near, nullptr);
//   ClearCollisionMeshTable();                                      // unload: deletes the meshes it read
//
// Tree nodes are in pre-order, the root first. An inner node's link is the
// index of its second child (the first follows it); a leaf's is the start of
// its corner indices. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;
class PolygonList;
struct MeshGatherCache;
struct MeshGatherSlot;

class CollisionMesh {
public:
    struct Node {
        uint32_t link;     // inner: second child's index; leaf: first index of its run
        uint8_t box[6];    // min x, y, z, max x, y, z as k / 255 of the parent box
        uint8_t count;     // a leaf's corner count, 0 for an inner node
        uint8_t leaf;      // 1 for a leaf
    };
    static_assert(sizeof(Node) == 12, "a node is a link, six box bytes, a count and a flag");

    static constexpr int kMaxDepth = 64;            // inner nodes above any leaf
    static constexpr uint32_t kNameCapacity = 128;  // texts: 127 characters and the terminator

    // A mesh of bounds and mask only: no vertex, no polygon.
    CollisionMesh(uint32_t nameHash, const Vector3& boundsMin, const Vector3& boundsMax, uint8_t mask);
    virtual ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    // Reads a "coll" chunk. Null when the mesh table already holds its name
    // (*duplicate set; the rest is not read) or when the chunk is bad (one
    // warning naming the mesh and the offset of the fault). A box whose
    // minimum byte passes its maximum, or a leaf corner outside its leaf's
    // decoded box, is bad: the walks prune by the boxes.
    static CollisionMesh* Read(FileChunk& chunk, bool* duplicate);

    uint32_t GetNameHash() const { return nameHash_; }
    const Vector3& GetBoundsMin() const { return boundsMin_; }
    const Vector3& GetBoundsMax() const { return boundsMax_; }
    uint8_t GetMask() const { return mask_; }
    uint32_t GetVertexCount() const { return vertexCount_; }
    const Vector3* GetVertices() const { return vertices_.get(); }
    uint32_t GetNodeCount() const { return nodeCount_; }
    const Node* GetNodes() const { return nodes_; }
    uint32_t GetPolygonCount() const { return leafCount_; }
    // The corners of leaf node `node` in memory order; null for an inner node.
    const uint16_t* GetLeafIndices(uint32_t node) const;

    // The world box around the bounding box's corners under the matrix.
    void GetWorldBounds(Vector3* outMin, Vector3* outMax, const Matrix4& matrix) const;
    // Fraction of the length to the nearest polygon hit from its front side,
    // 1.0 for none; `direction` is a unit vector. `normal` may be null.
    float RayTest(float length, const Vector3& origin, const Vector3& direction, Vector3* normal) const;
    // The same ray against every polygon without the tree (the benchmark's
    // reference; the same answers).
    float RayTestAllPolygons(float length, const Vector3& origin, const Vector3& direction, Vector3* normal) const;
    // The segment reaches the bounding box (polygons untested).
    bool IsSegmentInBounds(const Vector3& origin, const Vector3& direction, float length) const;
    // Fills `list` with the polygons near a point: without a cache those
    // whose leaf box meets [boxMin, boxMax]; with one, a slot recorded within
    // 0.65 radius is replayed, else a slot is refilled with the leaves within
    // 1.65 radius, and of the slot's leaves the list takes those whose
    // corners' box meets [boxMin, boxMax]. Yields the slot used, null without
    // a cache.
    MeshGatherSlot* GatherPolygons(const Vector3& centre, float radius, const Vector3& boxMin, const Vector3& boxMax,
                                   PolygonList& list, MeshGatherCache* cache) const;

    // The segment origin + direction * s, 0 <= s <= length, enters the box;
    // `entry` (may be null) receives the entry point.
    static bool SegmentBoxEntry(float length, const Vector3& origin, const Vector3& direction, const Vector3& boxMin,
                                const Vector3& boxMax, Vector3* entry);
    // How far a leaf's corner may lie outside its decoded box on an axis spanning lo..hi (the
    // decoding rounds); RayTest enters each box grown by twice that, so no polygon the reader
    // takes is pruned.
    static float BoxSlack(float lo, float hi) { return 0.00001f + 0.000001f * std::fmax(std::fabs(lo), std::fabs(hi)); }

private:
    struct Reader;

    // The child box of a parent box by a node's bytes.
    static void DecodeBox(const Node& node, const Vector3& parentMin, const Vector3& parentMax, Vector3* outMin,
                          Vector3* outMax);
    // The ray against leaf `node`; shortens `t` on a hit.
    bool RayHitsPolygon(uint32_t node, const Vector3& origin, const Vector3& direction, float& t) const;
    void LeafNormal(uint32_t node, Vector3* normal) const;
    void AddLeaf(uint32_t node, PolygonList& list) const;
    // The leaf's polygon when the box of its corners meets [boxMin, boxMax].
    void AddLeafMeeting(uint32_t node, const Vector3& boxMin, const Vector3& boxMax, PolygonList& list) const;
    // Walks the tree, pruning by the box (radius <= 0) or by the distance
    // from the centre; records the leaves it adds into `slot` when given.
    void Walk(const Vector3& centre, float radius, const Vector3& boxMin, const Vector3& boxMax, PolygonList& list,
              MeshGatherSlot* slot) const;

    uint32_t nameHash_;
    uint32_t vertexCount_ = 0;
    Vector3 boundsMin_;
    Vector3 boundsMax_;
    std::unique_ptr<Vector3[]> vertices_;
    std::unique_ptr<uint32_t[]> tree_;   // the node array, then the 16-bit index area
    Node* nodes_ = nullptr;
    uint16_t* indices_ = nullptr;
    uint32_t nodeCount_ = 0;
    uint32_t indexCount_ = 0;
    uint32_t leafCount_ = 0;
    uint8_t mask_;
    uint32_t spare_ = 0;
};

// The mesh table (1,024 entries, one kept empty), keyed by mesh name hash.
CollisionMesh* FindCollisionMesh(uint32_t nameHash);
// Enters a mesh the caller keeps; false for name 0, a null mesh, a name
// present or a full table (with a warning).
bool AddCollisionMesh(CollisionMesh* mesh);
// Enters a mesh the table owns (deleted when the table is emptied); false
// (the mesh deleted) when AddCollisionMesh refuses it.
bool AdoptCollisionMesh(CollisionMesh* mesh);
uint32_t GetCollisionMeshCount();
