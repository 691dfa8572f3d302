/*
 * Runs one shield from its pool slot to the end of its fade-out and submits its mesh for drawing.
 * Run advances the clocks and sets the fade level, which Render turns into a size for a bubble and
 * Draw into a shader parameter for a dome. Being in the scene is what counts as active, so
 * Activate, Deactivate and Remove all branch on it. The class object is used throughout but not
 * owned, so it must outlive its shields.
 */
#include "Source/effects/ShieldEffect.h"

#include <cmath>

#include <emmintrin.h>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcShieldShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/EffectPools.h"
#include "Source/effects/ShieldEffectClass.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kShieldShader = HashName("Shield");
constexpr uint32_t kShaderPathFlags = 0x100C4u;
constexpr uint32_t kFixedPathFlags = 0x100C0u;
constexpr float kInsideLevel = 0.2f;


// Asks for the layout the mesh was built with, not the device's present state, so the mesh and the
// way it is drawn agree.
bool IsFixedPath(const ShieldEffectClass* cls) { return cls->GetMeshFormat() == ShieldEffectClass::kFixedFormat; }

// The camera is inside the shell's radius (a camera exactly at the radius is outside).
bool CameraInside(const RedCamera* camera, const Vector3& centre, float radius) {
    if (camera == nullptr) return false;
    const Vector3 d = camera->GetPosition() - centre;
    return Dot(d, d) < radius * radius;
}

}  // namespace

MemoryPool& ShieldEffect::Pool() {
    static MemoryPool s_pool("ShieldEffect", sizeof(ShieldEffect));
    return s_pool;
}

void* ShieldEffect::operator new(size_t size) noexcept {
    // Null comes back for a full pool or for a derived type larger than a pool element. As the
    // operator is noexcept, the new expression then gives null and skips the constructor.
    return size <= Pool().GetElementSize() ? AllocateFromCappedPool(Pool(), kPoolCapacity) : nullptr;
}

void ShieldEffect::operator delete(void* p) {
    if (p != nullptr) Pool().Free(p);
}

ShieldEffect* ShieldEffect::Create(ShieldEffectClass* cls) {
    if (cls == nullptr) return nullptr;
    auto* shield = new ShieldEffect(cls);
    if (shield == nullptr) return nullptr;
    if (shield->shader_ == nullptr) {   // no "Shield" shader registered
        delete shield;
        return nullptr;
    }
    return shield;
}

ShieldEffect::ShieldEffect(ShieldEffectClass* cls) : OvEffectObject(cls), RedSceneObject(this, nullptr), class_(cls) {
    SetFlag(kSelfUpdating, true);
    CreateShader();
}

ShieldEffect::~ShieldEffect() {
    ReleaseShader();
    RemoveFromScene();
}

void ShieldEffect::CreateShader() {
    const bool fixed = IsFixedPath(class_);
    // The format has to match the vertices BuildMesh wrote, so the choice follows the same steps:
    // the fixed layout first, then packed with shader support, floats without.
    const uint32_t format = fixed ? ShieldEffectClass::kFixedFormat
                                  : (GetShaderSupport() != 0 ? ShieldEffectClass::kPackedFormat
                                                             : ShieldEffectClass::kFloatFormat);
    shader_ = static_cast<pcShieldShader*>(CreateShaderInstance(kShieldShader, format, &class_->texture, 1,
                                                                fixed ? kFixedPathFlags : kShaderPathFlags,
                                                                &class_->colour, &class_->secondColour, 32.0f));
    if (shader_ == nullptr) return;
    // A dome keeps these two values for life; Draw sets them anew only for a bubble.
    shader_->animation_[2] = class_->outsideLevel;
    shader_->animation_[3] = 0.0f;
}

void ShieldEffect::ReleaseShader() {
    ReleaseShaderInstance(shader_);
    shader_ = nullptr;
}

bool ShieldEffect::Run(float t) {
    // Removed while hidden: it ends without a fade-out.
    if ((OvEffectObject::GetFlags() & kRemoved) != 0) return false;
    age_ += t;
    fadeTimer_ += t;
    if (fadingIn_ != 0) {
        // The comparison also guards the division: a fade-in time of zero goes straight to level
        // 1.
        fadeLevel_ = fadeTimer_ < class_->fadeInTime ? fadeTimer_ / class_->fadeInTime : 1.0f;
    } else {
        // The negated less-than ends the shield here when the fade-out time is zero or below,
        // before the division. With a time of 2, half a second into the fade gives 1 - 0.5 / 2 =
        // 0.75.
        if (!(fadeTimer_ < class_->fadeOutTime)) return false;
        fadeLevel_ = 1.0f - fadeTimer_ / class_->fadeOutTime;
    }
    return OvEffectObject::Run(t);
}

void ShieldEffect::Activate() {
    if (IsInScene() || (OvEffectObject::GetFlags() & kRemoved) != 0) return;
    SetCenter(GetWorldMatrix().Row(3));
    SetRadius(class_->radius);
    AddToScene();
    OvEffectObject::Activate();
}

void ShieldEffect::Deactivate() {
    if (!IsInScene()) return;
    RemoveFromScene();
    OvEffectObject::Deactivate();
}

void ShieldEffect::Remove() {
    if (!IsInScene()) {
        // Hidden (or never shown): nothing would ever run its fade-out, so it ends at the next pass.
        OvEffectObject::Remove();
        return;
    }
    BeginFadeOut();
}

void ShieldEffect::BeginFadeOut() {
    // A second Remove must not restart the timer, or repeated calls would keep the shield alive.
    if (fadingIn_ == 0) return;
    fadingIn_ = 0;
    fadeTimer_ = 0.0f;
}

void ShieldEffect::OnTransformChanged() { SetCenter(GetWorldMatrix().Row(3)); }

bool ShieldEffect::GetLocalBounds(Vector3* minimum, Vector3* maximum) const {
    const pcRedPrimitive* mesh = class_->mesh;
    if (mesh == nullptr) return false;
    *minimum = Vector3(mesh->boundsMin_[0], mesh->boundsMin_[1], mesh->boundsMin_[2]);
    *maximum = Vector3(mesh->boundsMax_[0], mesh->boundsMax_[1], mesh->boundsMax_[2]);
    return true;
}

float ShieldEffect::GetBubbleScale() const {
    const float f = fadeLevel_;
    if (fadingIn_ == 0) return f;
    if (f < 0.94f) return f * 1.06f * (1.0f / 0.94f);
    return 1.0f + (1.0f - f) * (1.06f - 1.0f) * (1.0f / 0.06f);
}

void ShieldEffect::Render(int, float, uint32_t flags) {
    FollowAttachedObject();
    const float b = class_->kind == ShieldEffectClass::kBubble ? GetBubbleScale() : 1.0f;
    if (b == 1.0f) {   // a held or a dome shield draws with its own matrix
        Draw(GetWorldMatrix(), flags);
        return;
    }
    Matrix4 m = GetWorldMatrix();
    for (int row = 0; row < 3; ++row) {
        // Only the three axis rows are scaled; the position row stays, so the bubble grows about
        // its own centre.
        for (int col = 0; col < 3; ++col) m.m[row][col] *= b;
        m.m[row][3] = 0.0f;
    }
    Draw(m, flags);
}

void ShieldEffect::Draw(const Matrix4& m, uint32_t flags) {
    if (class_->mesh == nullptr || shader_ == nullptr) return;
    const RedCamera* camera = GetCurrentCamera();
    const Vector3 position = m.Row(3);
    const bool inside = CameraInside(camera, position, class_->radius);
    if (IsFixedPath(class_)) {
        // The height axis along the view: the opaque rim outlines the bubble on the screen.
        const Vector3 axis = m.Row(0);
        // The length of row 0 stands for the scale of all three axes, Render's bubble factor
        // included; it has to be saved because the camera's axes replace the shield's own below.
        const float g = std::sqrt(Dot(axis, axis));
        // The camera's axes times g, their fourth column kept; the shield's position.
        const Matrix4& view = camera != nullptr ? camera->GetWorldMatrix() : IdentityMatrix;
        const __m128 scale = _mm_setr_ps(g, g, g, 1.0f);
        Matrix4 d;
        for (int row = 0; row < 3; ++row) _mm_storeu_ps(d.m[row], _mm_mul_ps(_mm_loadu_ps(view.m[row]), scale));
        d.Row(3) = position;
        d.m[3][3] = 1.0f;
        shader_->animation_[2] = inside ? kInsideLevel : 0.0f;
        shader_->animation_[3] = 0.0f;
        MakeRoomForDraw(shader_, 0xFFFFFFFFu, flags);   // a full queue is drawn first: no shield is dropped
        SubmitPrimitive(class_->mesh, shader_, &d, 0xFFFFFFFFu, flags, nullptr, 0, nullptr);
        return;
    }
    const float zoom = camera != nullptr ? camera->GetZoom() : 1.0f;
    pcShieldShader::fadeStart_ = zoom * GetFarSceneStart();
    pcShieldShader::fadeEnd_ = zoom * GetNearSceneFarClip();
    const float x = class_->phaseRate * age_;
    // Only the fraction is passed on, so the phase stays small however old the shield gets: rate
    // 0.5 at age 3 gives 1.5, which leaves 0.5.
    shader_->animation_[0] = x - std::trunc(x);
    if (class_->kind == ShieldEffectClass::kDome) {
        // A dome keeps its size and fades through this parameter, which runs from 1 to 0 as it
        // appears; a bubble fades by size and leaves it at 0.
        shader_->animation_[1] = 1.0f - fadeLevel_;
    } else {
        shader_->animation_[1] = 0.0f;
        shader_->animation_[2] = inside ? kInsideLevel : class_->outsideLevel;
        shader_->animation_[3] = 0.0f;
    }
    MakeRoomForDraw(shader_, 0xFFFFFFFFu, flags);
    SubmitPrimitive(class_->mesh, shader_, &m, 0xFFFFFFFFu, flags, nullptr, 0, nullptr);
}
