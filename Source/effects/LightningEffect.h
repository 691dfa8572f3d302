// LightningEffect: storms ("Lightning"). Strikes of a few flashes come at
// random intervals; each flash lights the scene up through the sun and
// ambient lights, the fog colour, the sky dome's tint and the terrain's flash
// value, flickers and fades back, and leaves every one of them exactly as it
// found them. A strike plays its thunder and spawns a bolt of the bolt class
// ("skybolt" unless the record names another) in the sky; further bolts
// follow every 4 to 7 s. It draws nothing.
//
//   effect "Lightning" { enable 1  0x260E9234 8 15  BoltClass "tst_bolt"  0xE46BF7A2 "tst_thunder" }
//
// One instance per level, made and destroyed with the other managers
// (CreateLightningEffect, EffectManagers.h). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "Source/gamesound/SoundRef.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class LightningEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("Lightning");
    static_assert(kNameHash == 0xE812F405u);
    static constexpr uint32_t kDefaultBoltClass = HashName("skybolt");
    static_assert(kDefaultBoltClass == 0x559A2771u);
    enum Key : uint32_t {
        kColorKey = HashName("Color"),
        kAmbientKeepKey = 0x15F3DEB6u,
        kFogBlendKey = 0x034AEBFDu,
        kMinIntensityKey = HashName("BrightnessMin"),
        kDurationKey = 0xA40F930Au,
        kStrikeWaitKey = 0x260E9234u,
        kFlashGapKey = 0xD71D3C32u,
        kFlashesKey = 0x67F9208Du,
        kElevationKey = 0xFC6B14B1u,
        kStrikeSoundKey = 0xE46BF7A2u,
        kFlashSoundKey = 0x882E50B8u,
        kBoltClassKey = HashName("BoltClass"),
    };
    // What a flash changes, as it was before the storm touched it.
    struct SavedLights {
        Vector4 sun, ambient, top, bottom;
        uint32_t fog = 0;
        uint8_t tint[4] = {};
    };

    LightningEffect();
    ~LightningEffect() override;
    static LightningEffect* Get();

    void SetProperty(ChunkCursor& scope) override;
    void Update(float dt) override;
    void OnLevelUnloaded() override;
    bool DrawsInReflection() const override { return false; }

    bool IsSaved() const { return saved_; }
    const SavedLights& GetSaved() const { return savedLights_; }
    float GetNextTime() const { return nextTime_; }
    float GetTimer() const { return timer_; }
    int GetFlashesLeft() const { return flashesLeft_; }
    float GetSunBrightness() const { return sunBrightness_; }
    // Strikes and thunder plays since the manager was made (tests, the log).
    uint32_t GetStrikeCount() const { return strikes_; }
    uint32_t GetThunderCount() const { return thunder_; }
    uint32_t GetBoltCount() const { return bolts_; }
    uint32_t GetBoltClass() const { return boltClass_; }
    float GetBoltTimer() const { return boltTimer_; }

private:
    void Save();
    // Every saved value back (nothing when none was saved).
    void Restore();
    void BeginFlash(float* boltDistance, float* boltHeight);
    void Light();
    void SpawnBolt(float distance, float height);
    void Thunder(const SoundRef& sound);

    Vector4 flash_{239.0f / 255.0f, 248.0f / 255.0f, 1.0f, 1.0f};
    float ambientKeep_ = 0.1f;
    float fogBlend_ = 0.4f;
    float minIntensity_ = 0.9f;
    float duration_ = 0.2f;
    float strikeWait_[2] = {3.0f, 8.0f};
    float flashGap_[2] = {0.08f, 0.16f};
    int flashes_[2] = {2, 5};
    float elevation_[2] = {0.5235988f, 1.0471976f};
    float timer_ = 0.0f;
    float nextTime_ = 8.0f;
    int flashesLeft_ = 0;
    Vector3 direction_{0, 0, 0};
    float intensity_ = 0.0f;
    float sunBrightness_ = 0.0f;
    bool saved_ = false;
    bool flashing_ = false;
    SavedLights savedLights_;
    SoundRef strikeSound_;
    SoundRef flashSound_;
    uint32_t boltClass_ = kDefaultBoltClass;
    float boltInterval_[2] = {4.0f, 7.0f};
    float boltTimer_ = 0.0f;
    uint32_t strikes_ = 0, thunder_ = 0, bolts_ = 0;
};
