// EntityLight: a light the game attaches to things (items, flags, glowing
// shots) or that a light class places. It is an entity and an effect
// instance: it owns a renderer light (omni or spot) and a glow or beam
// (ManagedLightBeam), and while on and placed its task animates it by its
// class (steady, blink, random dip, timed fades, pulse, flicker, texture
// frames). Storage comes from the pool "EntityLight"; omni lights from
// "RedOmniLight".
//
//   EntityLight* light = CreateLightFromClass(classHash);   // null: no such class or no room
//   EntityLight* plain = new (std::nothrow) EntityLight;      // the default light: off, white, range 10
//   light->SetRange(2.0f); light->SetColor(0xFF2080FFu);      // bytes blue, green, red, alpha
//   light->SetMatrix(frame); light->TurnOn();
//   delete light;                                             // the owner's; back to the pool
//
// A light from CreateLightFromClass or the default constructor belongs to its
// maker; one made by its class for a level instance or an effect is the
// effect system's (it goes with DestroyAllEffects). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/effects/OvEffectObject.h"
#include "Source/objects/Entity.h"
#include "Source/effects/ManagedLightBeam.h"
#include "platform/d3d9/D3DXMath.h"

class EntityLightClass;
class RedLight;
class RedOmniLight;
class RedSpotLight;
struct EntityDesc;

class EntityLight : public Entity, public OvEffectObject {
    SK_ENTITY_TYPE(EntityLight, Entity)

public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr float kDefaultRange = 10.0f;
    static constexpr float kDefaultViewDistance = 200.0f;

    // The default light: off, white, range 10, no class, not placed.
    EntityLight();
    // A light of the class at the description's matrix, placed and on.
    EntityLight(EntityLightClass* cls, const EntityDesc& desc);
    ~EntityLight() override;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    void Initialize() override;
    // Not placed any more, and off.
    virtual void Unplace();

    bool Run(float dt) override;
    bool IsActive() const override { return isOn_; }
    void Activate() override { TurnOn(); }
    void Deactivate() override { TurnOff(); }
    void OnTransformChanged() override;

    void TurnOn();
    void TurnOff();
    void SetColor(uint32_t color);
    // Not positive: range 0.
    void SetRange(float range);
    void SetBeamIntensity(float intensity);
    // A glow without length of that radius.
    void SetGlowRadius(float radius);
    // A cone light faces along its matrix's third row.
    bool IsSpotLight() const;

    const Matrix4& GetMatrix() const { return GetWorldMatrix(); }
    Vector3 GetPosition() const { return GetWorldMatrix().Row(3); }
    uint32_t GetColor() const { return color_; }
    float GetRange() const;
    float GetLevel() const { return animLevel_; }
    float GetAnimTime() const { return animTime_; }
    float GetBeamLength() const { return beamLength_; }
    float GetBeamIntensity() const { return beamIntensity_; }
    EntityLightClass* GetLightClass() const { return settingsClass_; }
    uint32_t GetClassName() const;
    RedLight* GetRenderLight() const { return renderLight_; }
    ManagedLightBeam& GetBeam() { return beam_; }
    const ManagedLightBeam& GetBeam() const { return beam_; }
    // Hands the light to its maker: the effect system no longer deletes it.
    void TakeOwnership() { LeaveLiveList(); }

    // Lights alive now (tests check that none is left behind); lights of discarded level heaps are forgotten.
    static int GetLiveCount();

private:
    void BuildCommon();
    void RefreshLight();
    void UpdateBeam();
    float RandomLevel();
    void SetRenderColor(uint32_t color);

    RedLight* renderLight_ = nullptr;
    RedOmniLight* omni_ = nullptr;   // renderLight_ when it is an omni light
    RedSpotLight* spot_ = nullptr;   // renderLight_ when it is a spot light
    ManagedLightBeam beam_;
    bool isOn_ = false;
    bool activating_ = false;
    uint32_t color_ = kWhite;
    float range_ = 0.0f;
    float beamLength_ = 0.0f;
    float endRadius1_ = 0.0f;
    float endRadius2_ = 0.0f;
    float beamSplit_ = 0.0f;
    float beamIntensity_ = 0.0f;
    float animTime_ = 0.0f;
    float animLevel_ = 1.0f;
    EntityLightClass* settingsClass_ = nullptr;
};

// A light of the named class of the light class table, the caller's; null
// when the name is not there or the pool has no room.
EntityLight* CreateLightFromClass(uint32_t classNameHash);
