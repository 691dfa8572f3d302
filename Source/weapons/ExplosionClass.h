// ExplosionClass: a recipe an explosion is set off by, from "expc" chunks
// (LoadExplosionClasses). An explosion is no object: Explode plays the class
// sound, shows one effect variant (or a splash on water), lights a flash,
// throws debris, damages and pushes what static geometry and terrain do not
// shield, and shakes the first view's camera.
//
//   ExplosionClass* boom = FindExplosionClass(HashName("tst_grenade_blast"));   // WeaponClasses.h
//   DamageOwner owner(character, soldier, team, soldierClass, nullptr);
//   boom->Explode(point, owner);            // a stale object in `owner` is cleared
//
// Classes live in one list (label "explosion", RegisterExplosionClasses) from
// the level load until the unload. Main thread only.
#pragma once

#include <cstdint>

#include "Source/collision/ChunkSpawn.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/Factory.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class CollisionBody;
class GameModel;
class OvEffectClass;
class Ordnance;

// The settings of an explosion class (copied whole by a derived class).
struct ExplosionClassData {
    static constexpr int kMaxEffects = 5;
    static constexpr int kMaxChunks = 10;
    static constexpr int kMaxTrails = 3;
    static constexpr uint8_t kPushesOnlyDead = 1u;
    static constexpr uint8_t kDamagesOwner = 2u;

    DamageDesc damage;                 // its owner is replaced by the caller's
    float damageInnerRadius = 0.0f;
    float damageRadius = 0.0f;         // 0: no damage
    float shakeStrength = 0.0f;
    float shakeInnerRadius = 0.0f;
    float shakeRadius = 0.0f;          // 0: no shake
    float shakeDuration = 0.5f;
    float pushStrength = 0.0f;
    float pushInnerRadius = 0.0f;
    float pushRadius = 0.0f;           // 0: no push
    uint8_t flags = kPushesOnlyDead | kDamagesOwner;
    OvEffectClass* effects[kMaxEffects] = {};
    int32_t effectCount = 0;           // lines read, a name of no class as a null entry
    uint32_t decal = 0;
    uint32_t waterSplashEffect = 0;
    uint32_t shieldEffect = 0x6B369C5Fu;
    SoundRef sound;
    uint8_t chunkCount = 0;            // at most kMaxChunks are thrown
    // Template of every debris chunk: geometry, body (the class's, copied by
    // the chunk), bounce limit, landing effect, mode, gravity and the trail
    // effects and attach points.
    ChunkSpawn chunk;
    Vector3 chunkLocalPoint{0.0f, 0.0f, 0.0f};
    uint8_t trailEffectCount = 0;      // trail lines read since the geometry line
    uint8_t trailPointCount = 0;
    float chunkSpeedMin = -1.0f;       // below 0: the speed comes from pushRadius
    float chunkSpeedMax = -1.0f;
    float chunkStartOffset = 0.0f;
    uint8_t flashColour[4] = {0, 0, 0, 255};   // blue, green, red, alpha
    float flashRadius = 0.0f;          // light range 3 x this; 0: no flash
    float flashDuration = 0.0f;        // 0: no flash
    float visibilityRadius = 60.0f;
};

class ExplosionClass : public Factory<Ordnance, ExplosionClass, OrdnanceDesc>, public ExplosionClassData {
public:
    static constexpr uint32_t kTypeId = HashName("ExplosionClass");

    // Property keys (by hash; the words the data writes where known).
    static constexpr uint32_t kPropDamageInnerRadius = 0xDED40DF6u;
    static constexpr uint32_t kPropDamageRadius = 0xA23B939Du;
    static constexpr uint32_t kPropDamageRadius2 = 0xB68798A6u;
    static constexpr uint32_t kPropShakeStrength = 0xBD8BB2F5u;
    static constexpr uint32_t kPropShakeInnerRadius = 0x4954490Du;
    static constexpr uint32_t kPropShakeRadius = 0xD634B283u;
    static constexpr uint32_t kPropShakeRadius2 = 0x125399A6u;
    static constexpr uint32_t kPropShakeDuration = 0x25B787E5u;
    static constexpr uint32_t kPropPushStrength = 0x876FFFDDu;
    static constexpr uint32_t kPropPushInnerRadius = 0x96301EC5u;
    static constexpr uint32_t kPropPushRadius = 0x71262EBEu;
    static constexpr uint32_t kPropPushRadius2 = 0x19B5E2BBu;
    static constexpr uint32_t kPropPushesOnlyDead = 0x26D8BEC1u;
    static constexpr uint32_t kPropDamagesOwner = 0x0BE13B2Fu;
    static constexpr uint32_t kPropEffect = 0x6E6E8D54u;          // "effect"
    static constexpr uint32_t kPropDecal = 0xDE15F6AEu;           // "Decal"
    static constexpr uint32_t kPropWaterSplash = 0x87733801u;
    static constexpr uint32_t kPropShieldEffect = 0xDDB924A1u;    // "ShieldEffect"
    static constexpr uint32_t kPropSound = 0xF350B4E5u;
    static constexpr uint32_t kPropChunkCount = 0xF54F2869u;
    static constexpr uint32_t kPropChunkGeometry = 0xDA328455u;
    static constexpr uint32_t kPropChunkBounce = 0x0A157BE2u;
    static constexpr uint32_t kPropChunkLanding = 0x048F1226u;
    static constexpr uint32_t kPropChunkMode = 0xC8E32DC3u;
    static constexpr uint32_t kPropChunkLocalPoint = 0x166F6939u;
    static constexpr uint32_t kPropChunkGravity = 0xD0259D88u;
    static constexpr uint32_t kPropChunkTrailEffect = 0x94F0544Bu;
    static constexpr uint32_t kPropChunkTrailPoint = 0xD350C3DEu;
    static constexpr uint32_t kPropChunkSpeed = 0x945D1D15u;
    static constexpr uint32_t kPropChunkStartOffset = 0xCD61E401u;
    static constexpr uint32_t kPropFlashColour = 0x746CE73Eu;
    static constexpr uint32_t kPropFlashRadius = 0x2776564Du;
    static constexpr uint32_t kPropFlashDuration = 0x6370A66Bu;
    static constexpr uint32_t kPropVisibilityRadius = 0x53A81B7Fu;

    // A root class (all defaults) under a label.
    explicit ExplosionClass(uint32_t labelHash);
    // A copy of `source`, every setting included, under a new name.
    ExplosionClass(ExplosionClass* source, uint32_t nameHash);
    ~ExplosionClass() override;

    // CloneClass: null when memory runs out.
    ExplosionClass* CreateDerivedClass(uint32_t nameHash) override;
    // Explosion classes make no objects.
    Ordnance* CreateObject(const OrdnanceDesc&) override { return nullptr; }
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    uint32_t GetTypeId() const { return kTypeId; }
    const char* GetTypeName() const { return "ExplosionClass"; }
    // One "expc" property; false for a key the class does not know or a
    // value it cannot read (the setting is left as it was).
    virtual bool SetProperty(uint32_t nameHash, const char* value);

    // Sets the explosion off at `point` for `owner` (its stale object is
    // cleared). `anyDirection` throws the debris every way (a flyer blown up
    // in the air).
    void Explode(const Vector3& point, DamageOwner& owner, bool anyDirection = false);

    // Explode's steps, also run on their own by tests and the benchmark.
    // Damages and pushes what is in reach; the objects visited.
    int DamageAndPush(const Vector3& point, DamageOwner& owner);
    // Debris chunks thrown; 0 without geometry, a count or a cluster.
    int ThrowDebris(const Vector3& point, bool anyDirection);

private:
    void SetChunkGeometry(const char* name);

    CollisionBody* ownedChunkBody_ = nullptr;   // the sphere made for the chunk geometry
};
