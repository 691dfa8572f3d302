/*
 * Builds a line strip in one static collector shared by all elements, then copies it into a heap
 * array that the element owns and draws. BeginLines empties the collector and puts the pen at the
 * origin, the move and line calls append points and shift the pen, and EndLines takes the copy.
 * Render therefore draws nothing until EndLines has stored at least one point.
 */
#include "Graphics/interface/RedVectorElement.h"

#include <cstring>

#include "base/Log.h"

namespace {

struct LineCollector {
    InterfaceLinePoint points[RedVectorElement::kCollectorCapacity];
    uint32_t count = 0;
    bool open = false;
    bool warned = false;
};

LineCollector s_collector;

void Append(float x, float y, float z, uint32_t colour) {
    LineCollector& c = s_collector;
    // The warned flag limits the warning to one per list; BeginLines arms it again.
    if (c.count >= RedVectorElement::kCollectorCapacity) {
        if (!c.warned) SK_LOG(LOG_WARNING, "line list longer than %u points: the rest is dropped", c.count);
        c.warned = true;
        return;
    }
    c.points[c.count++] = {x, y, z, colour};
}

}  // namespace

RedVectorElement::~RedVectorElement() { ReleaseResources(); }

uint32_t RedVectorElement::GetCollectorCount() { return s_collector.count; }

void RedVectorElement::ReleaseResources() {
    delete[] points_;
    points_ = nullptr;
    pointCount_ = 0;
    ReleaseInterfaceShader(shader_);
}

void RedVectorElement::BeginLines() {
    if (shader_ == nullptr) shader_ = CreateInterfaceShaderInstance(kInterfaceFormatLines, 1);
    delete[] points_;
    points_ = nullptr;
    pointCount_ = 0;
    s_collector.count = 0;
    s_collector.open = true;
    s_collector.warned = false;
    x_ = y_ = z_ = 0.0f;
    colour_ = 0xFFFFFFFFu;
}

void RedVectorElement::MoveTo(float x, float y) {
    x_ = x;
    y_ = y;
    LineCollector& c = s_collector;
    // A strip cannot be broken, so a jump repeats the last point and the new one with alpha 0.
    // After a red point at (100, 50), MoveTo(10, 10) adds three points: (100, 50) clear, (10, 10)
    // clear, (10, 10) in the pen's colour. The first move of a list adds one.
    if (c.count > 0) {
        const InterfaceLinePoint last = c.points[c.count - 1];
        Append(last.x, last.y, last.z, last.colour & 0x00FFFFFFu);
        Append(x, y, z_, colour_ & 0x00FFFFFFu);
    }
    Append(x, y, z_, colour_);
}

void RedVectorElement::LineTo(float x, float y) { LineToColour(x, y, colour_); }

void RedVectorElement::LineToColour(float x, float y, uint32_t colour) {
    // A segment with alpha 0 at both ends would not show, so it takes no room in the collector.
    if ((colour_ >> 24) == 0 && (colour >> 24) == 0) return;
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    colour_ = colour;
    Append(x, y, z_, colour);
}

void RedVectorElement::EndLines() {
    LineCollector& c = s_collector;
    delete[] points_;
    points_ = nullptr;
    pointCount_ = c.count;
    // The copy is cut to the points in use, and an empty list leaves points_ null.
    if (pointCount_ > 0) {
        points_ = new InterfaceLinePoint[pointCount_];
        std::memcpy(points_, c.points, sizeof(InterfaceLinePoint) * pointCount_);
    }
    c.open = false;
}

void RedVectorElement::Render(const Matrix4& world, uint32_t colour) {
    if (points_ == nullptr || pointCount_ == 0) return;
    SetInterfaceBlend(shader_, blendMode_, style_);
    SubmitInterfacePrimitive(D3DPT_LINESTRIP, kInterfaceFormatLines, points_, pointCount_, sizeof(InterfaceLinePoint),
                             nullptr, 0, shader_, world, colour);
}
