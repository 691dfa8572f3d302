// Collision meshes for the tests: polygon lists written by the level's
// collision writer and read back through the level reader, and a static
// object carrying a mesh body.
//
//   mesh_test::Mesh m("floor");
//   m.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});   // front (up) by the corner order
//   const CollisionMesh* floor = mesh_test::Load(m);
//   mesh_test::MeshObject building(floor, Vector3(0, 0, 0));  // registered as a static
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/core/LevelLoader.h"
#include "base/ChunkWriter.h"
#include "base/CollisionChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace mesh_test {

struct Mesh : CollisionChunkWriter::Mesh {
    explicit Mesh(const char* meshName) { name = meshName; }
    uint32_t Vertex(const Vector3& v) {
        positions.insert(positions.end(), {v.x, v.y, v.z});
        return static_cast<uint32_t>(positions.size() / 3 - 1);
    }
    // A convex polygon by its corners in order; its front is (p1 - p0) x (p2 - p0).
    void Polygon(std::initializer_list<Vector3> corners) {
        std::vector<uint32_t> poly;
        for (const Vector3& c : corners) poly.push_back(Vertex(c));
        polygons.push_back(poly);
    }
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) { Polygon({a, b, c, d}); }
    // A floor square of half size h at height y, facing up.
    void Floor(float h, float y) { Quad({-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}); }
};

// Reads a level held in memory through the level reader.
inline bool ReadLevel(const ChunkWriter& w) {
    std::vector<uint8_t> bytes = w.Bytes();
    return ReadMemoryLevel(bytes);
}

// Writes the mesh as a "coll" chunk of a level, reads it and finds it.
inline const CollisionMesh* Load(const Mesh& m) {
    ChunkWriter w;
    w.Begin("ucfb");
    std::string error;
    EXPECT_TRUE(CollisionChunkWriter::WriteMesh(w, m, &error)) << error;
    w.End();
    ReadLevel(w);
    return FindCollisionMesh(HashName(m.name.c_str()));
}

// A static object whose model is one mesh body.
class MeshObject : public CollisionObject {
public:
    MeshObject(const CollisionMesh* mesh, const Matrix4& matrix)
        : CollisionObject(0, &model_, nullptr, nullptr), matrix_(matrix) {
        model_.AddBody(new CollisionBodyMesh(mesh, HashName("CollisionMesh")));
        Vector3 lo, hi;
        mesh->GetWorldBounds(&lo, &hi, matrix);
        const Vector3 centre = (lo + hi) * 0.5f;
        const Vector3 half = (hi - lo) * 0.5f;
        SetCenter(centre);
        SetBoundRadius(D3DXVec3Length(&half));
        SetGridRadius(D3DXVec3Length(&half));
        SetWorldBox(lo, hi);
    }
    ~MeshObject() override { Unregister(); }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    void UpdateBounds() override {}
    bool OnCollision(CollisionContact& c, CollisionObject*, ContactPlanes*) override {
        ++contacts;
        lastNormal = c.normal;
        return false;
    }

    int contacts = 0;
    Vector3 lastNormal;

private:
    CollisionModel model_;
    Matrix4 matrix_;
};

}  // namespace mesh_test
