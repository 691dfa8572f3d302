/*
 * Runs a point light whose setters update the stored values at once, but only mark the
 * world-to-light matrix stale. GetTransform rebuilds that matrix on the first read after a move or
 * a range change, so a caller must go through it or UpdateTransform to see a current one.
 * Allocation and deletion share one pool, falling back to the global heap for larger sizes.
 */
#include "Graphics/scene/RedOmniLight.h"

#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDebug.h"
#include "base/MemoryPool.h"

namespace {

// The function-local static is built on first call, so a light allocated during another unit's
// static initialisation still finds the pool ready.
MemoryPool& Pool() {
    static MemoryPool s_pool("RedOmniLight", sizeof(RedOmniLight));
    return s_pool;
}
// Made at program start, so ApplyDisplayMode's layout finds it by name.
[[maybe_unused]] MemoryPool& s_made = Pool();

constexpr float kVisibilityMargin = 10.0f;

}  // namespace

void* RedOmniLight::operator new(std::size_t size) {
    void* p = operator new(size, std::nothrow);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* RedOmniLight::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // A larger derived light cannot use the pool's elements.
    return size <= Pool().GetElementSize() ? Pool().Allocate() : ::operator new(size, std::nothrow);
}

// Must make the same size test as operator new, or a heap block would be handed to the pool.
void RedOmniLight::operator delete(void* p, std::size_t size) noexcept {
    if (p == nullptr) return;
    if (size <= Pool().GetElementSize()) Pool().Free(p);
    else ::operator delete(p);
}

void FreeRedOmniLight(RedOmniLight* light) { delete light; }

uint32_t CountPooledOmniLights() { return Pool().GetInUse(); }

// The constant record fields are set before the setters run; SetColor comes after SetRange so the
// record ends up scaled from both final values.
RedOmniLight::RedOmniLight(const Vector3& position, float range, const Vector4& colour) : RedLight(kLightOmni) {
    transform_ = Matrix4::Identity();
    fixedFunction_ = D3DLIGHT9{};
    fixedFunction_.Type = D3DLIGHT_POINT;
    fixedFunction_.Range = 1.0f;
    fixedFunction_.Falloff = 1.0f;
    fixedFunction_.Attenuation2 = 1.0f;
    SetPosition(position);
    SetRange(range);
    SetColor(colour);
    UpdateTransform();
}

void RedOmniLight::SetPosition(const Vector3& position) {
    position_ = position;
    if (visibleLink_.IsListed()) MarkVisibleLightsChanged();
    fixedFunction_.Position = {position.x, position.y, position.z};
    transformDirty_ = true;
}

void RedOmniLight::SetRange(float range) {
    range_ = range;
    if (visibleLink_.IsListed()) MarkVisibleLightsChanged();
    inverseRange_ = LightInverseRange(range);
    inverseRangeSquared_ = LightInverseRangeSquared(range);
    // The record's colour is the colour at half this range.
    SetRangeScaledRecord(fixedFunction_, colour_, range);
    transformDirty_ = true;
}

void RedOmniLight::SetColor(const Vector4& colour) {
    colour_ = colour;
    SetRangeScaledRecord(fixedFunction_, colour, range_);
}

void RedOmniLight::UpdateTransform() {
    transform_ = Matrix4::Identity();
    // A range of zero or less keeps the identity, avoiding the division. With range 4 and x = 8, k
    // is 0.25 and the offset -2, so world x = 12 maps to 1, the sphere's edge.
    if (range_ > 0.0f) {
        const float k = 1.0f / range_;
        transform_.m[0][0] = transform_.m[1][1] = transform_.m[2][2] = k;
        transform_.m[3][0] = -position_.x * k;
        transform_.m[3][1] = -position_.y * k;
        transform_.m[3][2] = -position_.z * k;
    }
    transformDirty_ = false;
}

const Matrix4& RedOmniLight::GetTransform() {
    if (transformDirty_) UpdateTransform();
    return transform_;
}

bool RedOmniLight::IsVisibleFrom(const RedCamera& camera) const {
    return camera.ClassifySphere(position_, range_ + kVisibilityMargin, -1.0f) != -1;
}

void RedOmniLight::DebugDraw() { RedDebug::DrawSphere(position_, range_, LightDebugColor(colour_)); }
