// ShieldEffect: one energy shield, an effect instance and a scene object at
// once. It fades in over its class's fade-in time once activated, holds, and
// on Remove fades out and frees itself; Deactivate hides it and stops its
// clock (Activate resumes), and a shield removed while hidden ends at the
// next scheduler pass. The scene draws it once per view with its class's
// mesh and its own "Shield" shader instance.
//
//   OvEffectObject* e = shieldClass->CreateInstance();   // null: pool full or no "Shield" shader
//   e->AttachToObject(unit);   // moves with it, ends when it dies
//   e->Activate();
//   e->Remove();               // fades out, then goes
//
// Instances come from the pool "ShieldEffect" (64 per level). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/effects/OvEffectObject.h"

class MemoryPool;
class ShieldEffectClass;
class pcShieldShader;

class ShieldEffect : public OvEffectObject, public RedSceneObject {
public:
    static constexpr uint32_t kPoolCapacity = 64;

    // A new instance, not activated; null when the pool gives none or the shader cannot be made.
    static ShieldEffect* Create(ShieldEffectClass* cls);
    ~ShieldEffect() override;
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    bool Run(float timeStep) override;
    bool IsActive() const override { return IsInScene(); }
    void Activate() override;
    void Deactivate() override;
    void Remove() override;
    void OnTransformChanged() override;

    void Render(int level, float alpha, uint32_t flags) override;
    const Matrix4& GetTransform() const override { return GetWorldMatrix(); }
    bool GetLocalBounds(Vector3* minimum, Vector3* maximum) const override;
    bool DrawsInReflection() const override { return true; }

    // Sets the shader's parameters for the current camera and submits the mesh with `m`.
    void Draw(const Matrix4& m, uint32_t flags);
    // The bubble's size factor from the fade: it overshoots to 1.06 near the end of the fade-in.
    float GetBubbleScale() const;

    ShieldEffectClass* GetClass() const { return class_; }
    pcShieldShader* GetShader() const { return shader_; }
    float GetAge() const { return age_; }
    float GetFadeLevel() const { return fadeLevel_; }
    bool IsFadingIn() const { return fadingIn_ != 0; }

    static MemoryPool& Pool();

private:
    explicit ShieldEffect(ShieldEffectClass* cls);
    void CreateShader();
    void ReleaseShader();
    void BeginFadeOut();

    ShieldEffectClass* class_;
    pcShieldShader* shader_ = nullptr;
    float age_ = 0.0f;
    float fadeTimer_ = 0.0f;
    float fadeLevel_ = 0.0f;
    uint8_t fadingIn_ = 1;
};
