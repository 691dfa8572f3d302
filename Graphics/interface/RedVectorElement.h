// RedVectorElement: coloured line segments (the HUD editor's and debug
// overlays' outlines), drawn as one line strip. Lines are collected between
// BeginLines and EndLines in one global collector of 1,024 points; MoveTo
// joins polylines with invisible (alpha 0) segments.
//
//   RedVectorElement outline;
//   outline.BeginLines();
//   outline.MoveTo(0, 0); outline.LineToColour(100, 0, 0xFFFF0000); outline.LineTo(100, 50);
//   outline.MoveTo(10, 10); outline.LineTo(20, 20);
//   outline.EndLines();                          // the element keeps its own copy
//
// Only one line list is built at a time; points past the collector's 1,024
// are refused. Main thread only.
#pragma once

#include "Graphics/interface/InterfaceDrawing.h"
#include "Graphics/interface/RedInterfaceElement.h"

class RedVectorElement : public RedInterfaceElement {
public:
    static constexpr uint32_t kCollectorCapacity = 1024;

    RedVectorElement() = default;
    explicit RedVectorElement(const char* name) : RedInterfaceElement(name) {}
    ~RedVectorElement() override;

    void SetRenderMode(int mode) override { blendMode_ = mode; }
    int GetRenderMode() const override { return blendMode_; }
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;

    void BeginLines();
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void LineToColour(float x, float y, uint32_t colour);
    void EndLines();

    uint32_t GetPointCount() const { return pointCount_; }
    const InterfaceLinePoint* GetPoints() const { return points_; }
    // The points collected since the last BeginLines (shared by all elements).
    static uint32_t GetCollectorCount();

private:
    int blendMode_ = 0;
    int style_ = 0;
    float x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
    uint32_t colour_ = 0xFFFFFFFFu;
    uint32_t pointCount_ = 0;
    InterfaceLinePoint* points_ = nullptr;
    pcInterfaceShader* shader_ = nullptr;
};
