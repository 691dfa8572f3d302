// CollisionPrimitive: one analytic collision shape (sphere, ellipsoid, box,
// upright cylinder, oriented cylinder). It stores only its shape; where it
// stands comes from the rigid row-major Matrix4 each operation receives
// (rows right, up, forward, position; the position row is the centre).
//
//   CollisionPrimitive p;            // kind None until set up
//   p.SetBox(1, 2, 2, -1);           // half extents, radius -1 = half diagonal
//   Vector3 n; float depth;
//   if (p.Collide(matA, other, matB, n, depth)) ...   // n points from other to p
//   float t = p.SweepSegment(mat, start, dir, len, &n, 0.5f);  // 1.0 = no hit
//
// Boxes and cylinders are centred. An upright cylinder's axis is always the
// world y axis (the matrix rotation is ignored). Ellipsoids are ray and sweep
// targets only: every contact test answers false for them and for kind None.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionMesh;
class CollisionObject;
struct MeshGatherSlot;

enum CollisionPrimitiveKind : int32_t {
    COLLISION_PRIMITIVE_NONE = -1,
    COLLISION_PRIMITIVE_SPHERE = 0,
    COLLISION_PRIMITIVE_ELLIPSOID = 1,
    COLLISION_PRIMITIVE_BOX = 2,
    COLLISION_PRIMITIVE_UPRIGHT_CYLINDER = 3,
    COLLISION_PRIMITIVE_ORIENTED_CYLINDER = 4,
};

class CollisionPrimitive {
public:
    // Every word zero, kind None (no shape: no contact, no ray hit).
    CollisionPrimitive();

    void SetNone();
    void SetSphere(float radius);
    void SetEllipsoid(const Vector3& semiAxes);
    // Half extents along local x, y, z; radius < 0 means the half diagonal.
    void SetBox(float x, float y, float z, float radius);
    void SetUprightCylinder(float radius, float height);
    void SetOrientedCylinder(float radius, float height);
    // Shape from a level "prim" DATA record: codes 0, 1 and 3 build a sphere
    // of radius a, 2 an oriented cylinder (radius a, height b), 4 a box
    // (a, b, c, half diagonal). Any other code sets kind None and returns false.
    bool SetFromShapeCode(uint32_t code, float a, float b, float c);

    void CopyFrom(const CollisionPrimitive& other);

    int32_t GetKind() const { return kind_; }
    float GetRadius() const { return radius_; }
    float GetHeight() const { return height_; }
    float GetExtentX() const { return extentX_; }
    float GetExtentZ() const { return extentZ_; }
    float GetBound() const { return bound_; }
    int32_t GetReserved() const { return reserved_; }
    void SetReserved(int32_t value) { reserved_ = value; }

    // Axis-aligned world box: bounds[0..2] minimum x, y, z; bounds[3..5] maximum.
    void ComputeWorldBounds(float bounds[6], const Matrix4& matrix) const;

    // Shape-pair contact: this is A, `other` is B. On true, `normal` (unit,
    // world) points from B towards A and `depth` is how far A must move along
    // it. Either may be written on false.
    virtual bool Collide(const Matrix4& matrixA, const CollisionPrimitive& other, const Matrix4& matrixB,
                         Vector3& normal, float& depth) const;

    // Second step of the double dispatch: `this` is B (placed by matrixB);
    // A's placement and parameters are handed over.
    bool CollideWithSphere(const Vector3& centreA, float radiusA, const Matrix4& matrixB, Vector3& normal,
                           float& depth) const;
    bool CollideWithBox(const Matrix4& matrixA, const Vector3& halfExtentsA, const Matrix4& matrixB,
                        Vector3& normal, float& depth) const;
    bool CollideWithUprightCylinder(const Vector3& centreA, float radiusA, float heightA, const Matrix4& matrixB,
                                    Vector3& normal, float& depth) const;
    bool CollideWithOrientedCylinder(const Matrix4& matrixA, float radiusA, float heightA,
                                     const Matrix4& matrixB, Vector3& normal, float& depth) const;

    // Segment start + direction * s, s in [0, length], direction unit length,
    // in the matrix's space. True when the shape is hit (ellipsoid included).
    bool TestSegment(const Matrix4& matrix, const Vector3& start, const Vector3& direction, float length) const;
    // Fraction of the first hit (1.0 = none). radius > 0 sweeps a sphere: the
    // start moves back by radius, the shape grows by radius, and the fraction
    // is measured from the moved start. `normal` may be null.
    float SweepSegment(const Matrix4& matrix, const Vector3& start, const Vector3& direction, float length,
                       Vector3* normal, float radius) const;

    // Contact of the resting primitive with the terrain: its lowest point
    // against the height there. On true, `normal` is the terrain normal,
    // `depth` the penetration times the normal's y and `contactPoint` the
    // lowest point (a flat cylinder cap's centre).
    bool CollideWithTerrain(const Matrix4& matrix, Vector3& normal, float& depth, Vector3& contactPoint) const;

    // The mesh's polygons near the moving object into the candidate list
    // (MeshContact.h); true when any is listed. Ellipsoids meet no mesh.
    // `hit` (may be null) receives the cache slot the gather used.
    bool GatherMeshPolygons(const Matrix4& primitiveMatrix, const CollisionMesh& mesh, const Matrix4& meshMatrix,
                            CollisionObject* object, const MeshGatherSlot** hit) const;
    // The nearest candidate as a contact: `normal` (world, from the polygon
    // towards the primitive), `depth`, and the polygon taken off the list
    // (kept for the next pass when the object is solid). False when none is
    // near enough. `distance` is written, never read.
    bool ResolveMeshContact(const Matrix4& meshMatrix, Vector3& normal, float& depth, float& distance) const;

private:
    int32_t reserved_;
    float radius_;
    float height_;
    float extentX_;
    float extentZ_;
    int32_t kind_;
    float bound_;
};
