/*
 * Packs the corners of all polygons back to back in one array, with one byte per polygon for its
 * corner count. No offsets are stored, so a polygon is found by adding up the counts before it.
 * AddPolygon checks both limits before it writes, so a refused polygon leaves the list as it was.
 */
#include "Source/collision/PolygonList.h"

#include <algorithm>

bool PolygonList::AddPolygon(int vertexCount, const Vector3* vertices) {
    if (vertexCount < 1 || vertexCount > 255 || polygonCount_ >= kMaxPolygons ||
        vertexCount_ + vertexCount > kMaxVertices)
        return false;
    std::copy(vertices, vertices + vertexCount, vertices_ + vertexCount_);
    counts_[polygonCount_++] = static_cast<uint8_t>(vertexCount);
    vertexCount_ += vertexCount;
    return true;
}

void PolygonList::Append(const PolygonList& other) {
    int offset = 0;
    for (int i = 0; i < other.polygonCount_; ++i) {
        AddPolygon(other.counts_[i], other.vertices_ + offset);
        // Advances even when the polygon was refused, so a smaller one after it is still read from
        // the right place and may fit.
        offset += other.counts_[i];
    }
}

const Vector3* PolygonList::GetPolygon(int index, int* vertexCount) const {
    if (index < 0 || index >= polygonCount_) {
        if (vertexCount != nullptr) *vertexCount = 0;
        return nullptr;
    }
    int offset = 0;
    for (int i = 0; i < index; ++i) offset += counts_[i];
    if (vertexCount != nullptr) *vertexCount = counts_[index];
    return vertices_ + offset;
}

void PolygonList::RemovePolygon(int index) {
    if (index < 0 || index >= polygonCount_) return;
    int offset = 0;
    for (int i = 0; i < index; ++i) offset += counts_[i];
    const int n = counts_[index];
    // With counts 3, 4, 3, removing index 1 moves corners 7 to 9 down to 3 to 5; pointers obtained
    // from GetPolygon earlier may then show other corners.
    std::copy(vertices_ + offset + n, vertices_ + vertexCount_, vertices_ + offset);
    std::copy(counts_ + index + 1, counts_ + polygonCount_, counts_ + index);
    --polygonCount_;
    vertexCount_ -= n;
}
