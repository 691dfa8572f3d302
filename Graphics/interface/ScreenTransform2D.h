// ScreenTransform2D: the mouse hot spot of an interface element. It keeps a
// rectangle in the element's own coordinates and, each frame the element is
// drawn, the 3 x 3 mapping from element coordinates to camera space, so a
// screen position can be taken back into the element's plane.
//
//   element.CreateHotSpotRect(0, 0, 100, 20);          // the element owns it
//   ... the 2D pass draws the element (Update) ...
//   float u, v;
//   if (element.GetHotSpot()->HitTestNormalized(mouseX, mouseY, &u, &v)) ...   // u, v in 0..1
//
// Screen positions are pixels of the screen interface root. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class ScreenTransform2D {
public:
    static constexpr float kNoHit = 3.4028235e38f;

    ScreenTransform2D() = default;
    ScreenTransform2D(const ScreenTransform2D&) = delete;
    ScreenTransform2D& operator=(const ScreenTransform2D&) = delete;
    // A hot spot that goes counts as a change.
    ~ScreenTransform2D();

    // All 13 floats 0.
    void Reset();
    void SetBounds(float minX, float minY, float maxX, float maxY);
    float MinX() const { return bounds_[0]; }
    float MaxX() const { return bounds_[1]; }
    float MinY() const { return bounds_[2]; }
    float MaxY() const { return bounds_[3]; }

    // The mapping from the element's world matrix (written by each draw).
    void Update(const Matrix4& world);
    const float* Mapping() const { return mapping_; }

    // Screen pixels to element coordinates; kNoHit twice and false for an
    // edge-on mapping, else whether the point lies inside the bounds.
    bool ScreenToLocal(float px, float py, float* u, float* v) const;
    bool HitTest(float px, float py) const;
    // The hit position as fractions of the bounds (kNoHit twice when degenerate).
    bool HitTestNormalized(float px, float py, float* fu, float* fv) const;

    // The projection factors of the current camera (once per 2D pass).
    static void UpdateProjectionScale();
    static void SetProjectionScale(float px, float py);
    // Grows whenever any hot spot's bounds or mapping change or a hot spot goes: while it and the
    // screen's size stay, every hit test answers as before (a still screen need not be tested again).
    static uint32_t GetChangeCount();

private:
    float bounds_[4] = {};    // minX, maxX, minY, maxY
    float mapping_[9] = {};   // row-major: (u, v, 1) T = (cx, cy, cz)
};
