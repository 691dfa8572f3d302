// Drop shadows: the blob shadows objects cast on the ground below them,
// queued on a drop-shadow renderable and drawn with it.
//
//   AddDropShadow(&shadows, hit, Vector3(0, 0.8f, 0) - 0.2f * L, L, h, 2 * r + h, 2 * r, 0.6f);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct DropShadow {
    Vector3 position;
    Vector3 normal;           // the plane the shadow lies on
    Vector3 lightDirection;
    float start = 0.0f;       // distances along the shadow
    float end = 0.0f;
    float size = 0.0f;
    float darkness = 0.0f;
};

class DropShadowRenderable {
public:
    static constexpr int kMaxShadows = 64;

    // Queues one shadow for the frame (a full queue drops it).
    void Add(const DropShadow& shadow);
    void Clear() { count_ = 0; }
    int GetCount() const { return count_; }
    const DropShadow& Get(int i) const { return shadows_[i]; }

private:
    DropShadow shadows_[kMaxShadows];
    int count_ = 0;
};

// The scene's drop-shadow renderable (objects queue their blob shadows on it).
DropShadowRenderable* GetDropShadowRenderable();
// One drop shadow on the target (null: none).
void AddDropShadow(DropShadowRenderable* target, const Vector3& position, const Vector3& normal,
                   const Vector3& lightDirection, float start, float end, float size, float darkness);
