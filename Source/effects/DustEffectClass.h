// DustEffectClass ("dusteffect"): a drifting cloud of soft camera-facing
// particles. On first use a class makes one shared particle set and starts
// its task, which moves the particles, fades each in and out over its life
// and respawns it in the spawn box (or beyond the ring's outer radius, or in
// front of the first view's camera for a camera-following class). Every
// placed DustEffect and every cloud-cluster copy draws that set (DrawDust).
//
//   cls->SetProperty(HashName("NumParticles"), "200");
//   Entity* volume = cls->CreateObject(desc);   // null when the class has no particles
//   DestroyDustEffects();                       // level unload: render data and lists go
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EntityClass.h"
#include "base/KtlList.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class DustEffect;
class DustEffectRenderData;

struct DustParticle {
    Vector3 position;
    Vector3 velocity;
    float size = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 0.0f};   // a: the current alpha
    float lifetime = 0.0f;
    float age = 0.0f;
};

class DustEffectClass : public Thread, public EntityClass {
    SK_ENTITY_TYPE(DustEffectClass, EntityClass)

    // 16-bit indices of four vertices a particle.
    static constexpr int32_t kMaxParticles = 16384;
    static constexpr float kDefaultFarDistance = 200.0f;

    static constexpr uint32_t kPropCount = HashName("NumParticles");
    static constexpr uint32_t kPropPositionMin = HashName("MinPos");
    static constexpr uint32_t kPropPositionMax = HashName("MaxPos");
    static constexpr uint32_t kPropVelocityMin = HashName("MinVel");
    static constexpr uint32_t kPropVelocityMax = HashName("MaxVel");
    static constexpr uint32_t kPropSizeMin = HashName("MinSize");
    static constexpr uint32_t kPropSizeMax = HashName("MaxSize");
    static constexpr uint32_t kPropLifetimeMin = HashName("MinLifetime");
    static constexpr uint32_t kPropLifetimeMax = HashName("MaxLifetime");
    static constexpr uint32_t kPropColour = HashName("color");
    static constexpr uint32_t kPropAlpha = HashName("alpha");
    static constexpr uint32_t kPropNear = HashName("MinDistance");
    static constexpr uint32_t kPropFar = HashName("MaxDistance");
    static constexpr uint32_t kPropTexture = HashName("texture");
    static constexpr uint32_t kPropRingInner = 0x80887A6Fu;
    static constexpr uint32_t kPropRingOuter = 0x6E74D661u;
    static constexpr uint32_t kPropHeightScale = HashName("HeightScale");
    static constexpr uint32_t kPropCameraDistance = HashName("CameraDistance");
    static constexpr uint32_t kPropSound = 0xB4368857u;

    struct Settings {
        int32_t count = 50;
        Vector3 positionMin{-20.0f, -1.0f, -20.0f};
        Vector3 positionMax{20.0f, 1.0f, 20.0f};
        Vector3 velocityMin{-3.0f, -1.0f, -3.0f};
        Vector3 velocityMax{3.0f, 1.0f, 3.0f};
        float sizeMin = 10.0f, sizeMax = 15.0f;
        float lifetimeMin = 2.0f, lifetimeMax = 3.0f;
        float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float nearDistance = 0.0f;
        float farDistance = kDefaultFarDistance;
        uint32_t texture = 0xAA3E3A1Fu;
        float ringInner = -1.0f, ringOuter = -1.0f;
        float heightScale = 0.2f;
        float cameraDistance = -1.0f;
    };

    explicit DustEffectClass(uint32_t labelHash);
    DustEffectClass(DustEffectClass* base, uint32_t typeNameHash);
    ~DustEffectClass() override;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // Null when the class has no particles to make (or the volume cannot be had).
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The particle step; in camera-follow mode the particles keep their world places.
    bool Run(float dt) override;

    // Particles, bounding radius, render data and the running task, once; false without particles.
    bool EnsureReady();
    // The step of one particle; false when its life is over or it left the ring.
    bool UpdateParticle(DustParticle& p, float dt, const Vector3& shift) const;
    void RespawnParticle(DustParticle& p);
    void CreateRenderData();
    void ReleaseRenderData();
    // Render data, particles and the task go (level unload).
    void Release();

    const Settings& GetSettings() const { return settings_; }
    Settings& EditSettings() { return settings_; }
    DustParticle* GetParticles() const { return particles_; }
    bool HasSet() const { return particles_ != nullptr; }
    int32_t GetParticleCount() const { return particles_ != nullptr ? particleCount_ : 0; }
    float GetBoundingRadius() const { return boundingRadius_; }
    DustEffectRenderData* GetRenderData() const { return renderData_; }
    bool RingOn() const { return settings_.ringInner > 0.0f && settings_.ringOuter > settings_.ringInner; }

    KtlList<DustEffectClass>::Node classLink{this};

private:
    void ComputeBoundingRadius();

    Settings settings_;
    SoundRef sound_;
    DustParticle* particles_ = nullptr;
    int32_t particleCount_ = 0;
    float boundingRadius_ = 64.0f;
    Vector3 lastCamera_{0.0f, 0.0f, 0.0f};
    DustEffectRenderData* renderData_ = nullptr;
};

static_assert(DustEffectClass::kPropCount == 0xD133F7DAu && DustEffectClass::kPropPositionMin == 0x597C1BB7u &&
              DustEffectClass::kPropPositionMax == 0x38B0B50Du && DustEffectClass::kPropVelocityMin == 0xB10F20CAu &&
              DustEffectClass::kPropVelocityMax == 0xA7BCB86Cu && DustEffectClass::kPropSizeMin == 0xEAEBCF6Eu &&
              DustEffectClass::kPropSizeMax == 0x80BA1308u && DustEffectClass::kPropLifetimeMin == 0xBD9397ECu &&
              DustEffectClass::kPropLifetimeMax == 0x9D399B92u && DustEffectClass::kPropNear == 0xB835CF50u &&
              DustEffectClass::kPropFar == 0xE6915CF6u && DustEffectClass::kPropHeightScale == 0xCAAA3778u &&
              DustEffectClass::kPropCameraDistance == 0x4E2C3B35u && DustEffectClass::kPropColour == 0x3D7E6258u &&
              DustEffectClass::kPropAlpha == 0x5D8B6DABu && DustEffectClass::kPropTexture == 0x3C6468F4u);

// The class's shared particles at the matrix with the alpha, when its render data holds this pass's primitive.
void DrawDust(DustEffectClass* cls, float alpha, const Matrix4& world);
// The dust classes and placed volumes of the level.
KtlList<DustEffectClass>& DustEffectClassList();
KtlList<DustEffect>& DustEffectList();
// A host that also presents: volumes and class tasks move into the client view.
void MoveDustEffectsToClientView();
// Level unload: every class's render data goes; both lists are emptied.
void DestroyDustEffects();
