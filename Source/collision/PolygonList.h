// PolygonList: a fixed buffer of up to 100 convex polygons with 299 corners
// in all, in one space (a mesh's). The mesh gathering fills it; the
// primitive-against-mesh tests read polygons from it and take them off.
//
//   PolygonList list;
//   list.AddPolygon(3, corners);                 // ignored when it does not fit
//   int n; const Vector3* p = list.GetPolygon(0, &n);
//   list.RemovePolygon(0);                       // later polygons move down
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class PolygonList {
public:
    static constexpr int kMaxPolygons = 100;
    static constexpr int kMaxVertices = 299;

    void Clear() {
        polygonCount_ = 0;
        vertexCount_ = 0;
    }
    // False (nothing stored) when 100 polygons are held, the corners would
    // pass 299 or the count is below 1.
    bool AddPolygon(int vertexCount, const Vector3* vertices);
    // Appends every polygon of `other` that fits.
    void Append(const PolygonList& other);
    // The corners of polygon `index` and their count; null out of range.
    const Vector3* GetPolygon(int index, int* vertexCount) const;
    void RemovePolygon(int index);

    int GetPolygonCount() const { return polygonCount_; }
    int GetVertexCount() const { return vertexCount_; }

private:
    int polygonCount_ = 0;
    int vertexCount_ = 0;
    uint8_t counts_[kMaxPolygons] = {};
    Vector3 vertices_[kMaxVertices];
};
