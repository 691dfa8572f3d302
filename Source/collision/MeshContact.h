// The primitive-against-mesh contact state of a collision world: the
// candidate polygons gathered for the object pair under test, the polygons
// kept for the next pass (resolved against a solid object), and the test
// context (the mesh's inverse matrix, the primitive's centre and axes in mesh
// space, its contact radius). CollisionPrimitive::GatherMeshPolygons fills
// it, CollisionPrimitive::ResolveMeshContact takes the nearest polygon off
// it; a mesh body's contact loop drives both (CollisionBodyMesh.h).
//
//   if (sphere.GatherMeshPolygons(sphereMatrix, mesh, meshMatrix, mover, &slot))
//       while (sphere.ResolveMeshContact(meshMatrix, n, depth, distance)) {
//           ... respond, then MoveLocalCentre(moved);
//       }
//
// A listening host keeps a second state for its client-side view
// (BeginClientMeshContext / EndClientMeshContext). Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

class CollisionPrimitive;
class PolygonList;

// Adds a world displacement (rotation of the inverse mesh matrix only) to the centre.
void MoveLocalCentre(const Vector3& worldDisplacement);
// The candidate closest to the centre for the primitive's kind: its index or
// -1, the contact point (mesh space) and, for oriented cylinders, the axis
// point; `distance` as the resolve step describes it.
int FindNearestPolygon(const CollisionPrimitive& primitive, Vector3* contactPoint, Vector3* axisPoint,
                       float* distance);
// The point of a convex polygon (front side only) nearest the centre within
// maxDistance; false for a degenerate polygon, the back side or too far.
bool ClosestPointOnPolygon(int vertexCount, const Vector3* vertices, Vector3* point, float maxDistance);

// Saves the host's context and lists and selects the client view's; End
// restores the host's (the primitive's axes are shared).
void BeginClientMeshContext();
void EndClientMeshContext();

// Empties both lists and forgets the mesh they were gathered from.
void ResetMeshTest();
const PolygonList& GetMeshCandidatePolygons();
const PolygonList& GetMeshKeptPolygons();
// The centre of the test context (mesh space).
Vector3 GetMeshTestCentre();
