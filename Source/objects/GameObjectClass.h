// GameObjectClass: class side of game objects, read from "entc" class
// chunks: health, regeneration and shields, damage and lock-on categories,
// up to ten damage effects, sounds, target category and more.
//
//   GameObjectClass* c = ...;                       // derived by the class chunk reader
//   c->SetProperty(0x19971F1Bu, "100");             // maximum health; objects start with 100
//   c->SetProperty(0x06182385u, "50");              // begins a damage effect at 50 % health
//   c->SetProperty(0xAE2BFDD1u, "smoke_small");     // ... its effect class
//
// A damage effect's detail properties act on the effect this class began
// last (never on one of another class). Properties not handled here go to
// EntityGeometryClass.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EntityGeometryClass.h"
#include "platform/d3d9/D3DXMath.h"

class ControllableClass;
struct ChatterLine;
class WeaponClass;

struct DamageEffectDef {
    float upperRatio = 0.0f;
    float lowerRatio = 0.0f;
    uint32_t effectClass = 0;
    uint32_t hardpoint = 0;
    Vector3 offset{0, 0, 0};
    float emitterScale = 1.0f;
    float emitterValue = 0.0f;
    SoundRef sound;
};

class GameObjectClass : public EntityGeometryClass {
public:
    static constexpr uint32_t kTypeId = HashName("GameObjectClass");
    static constexpr const char* kTypeName = "GameObjectClass";
    static constexpr int kMaxDamageEffects = 10;

    static constexpr uint32_t kPropFlagA = 0xADF73CB1u;
    static constexpr uint32_t kPropDamageCategory = 0xE8821677u;
    static constexpr uint32_t kPropLockOnCategory = 0x82F3BB78u;
    static constexpr uint32_t kPropMaxHealth = 0x19971F1Bu;
    static constexpr uint32_t kPropHealthRegen = 0x3F9AB262u;
    static constexpr uint32_t kPropMaxShield = 0xDA3491BCu;
    static constexpr uint32_t kPropShieldRegen = 0xBAD94C15u;
    static constexpr uint32_t kPropRegenStep = 0x0842B6A7u;
    static constexpr uint32_t kPropValueC = 0x465909FBu;
    static constexpr uint32_t kPropValueD = 0xEB460A76u;
    static constexpr uint32_t kPropValueE = 0x56DBDFE1u;
    static constexpr uint32_t kPropValueF = 0x0AA7E7A3u;
    static constexpr uint32_t kPropValueG = 0x596D0D56u;
    static constexpr uint32_t kPropDeathSound = 0x6A9D502Cu;
    static constexpr uint32_t kPropHurtSoundCharacter = 0x72981AF7u;
    static constexpr uint32_t kPropHurtSound = 0xF3697818u;
    static constexpr uint32_t kPropNamedSound = 0x7241C3BBu;
    static constexpr uint32_t kPropTargetCategory = 0xAFF22806u;
    static constexpr uint32_t kPropValueH = 0x4BC9B119u;
    static constexpr uint32_t kPropVoiceOver = 0x172645B9u;
    static constexpr uint32_t kPropChatterCode = 0x6196493Cu;
    static constexpr uint32_t kPropChatterRange = 0xC9239720u;
    static constexpr uint32_t kPropPlanningRadius = 0x4217F84Fu;
    static constexpr uint32_t kPropPointsToUnlock = 0x714B2463u;   // "PointsToUnlock"
    static constexpr uint32_t kPropTimedEffect = 0xA8DA4B94u;
    static constexpr uint32_t kPropAreaDamageSize = 0x9C1A4523u;
    static constexpr uint32_t kPropClassFlag0 = 0xBBBF02B1u;
    static constexpr uint32_t kPropClassFlag3 = 0x0FFE3C06u;
    static constexpr uint32_t kPropClassFlag4 = 0x1B2D820Bu;
    static constexpr uint32_t kPropClassFlag5Set = 0xA1C0F27Bu;
    static constexpr uint32_t kPropClassFlag5 = 0xE921A7D8u;
    static constexpr uint32_t kPropEffectBegin = 0x06182385u;
    static constexpr uint32_t kPropEffectLower = 0x37FE5CA9u;
    static constexpr uint32_t kPropEffectClass = 0xAE2BFDD1u;
    static constexpr uint32_t kPropEffectHardpoint = 0xCA698181u;
    static constexpr uint32_t kPropEffectOffset = 0xDD5C94DAu;
    static constexpr uint32_t kPropEffectScale = 0x57CE6C85u;
    static constexpr uint32_t kPropEffectValue = 0xD06D0B7Cu;
    static constexpr uint32_t kPropEffectSound = 0x27CD02E8u;

    // Class flag bits.
    static constexpr uint8_t kClassFlagAiSkip = 1u << 0;
    static constexpr uint8_t kClassFlagHero = 1u << 1;
    static constexpr uint8_t kClassFlagNeutralWhenEmpty = 1u << 2;
    static constexpr uint8_t kClassFlagBit3 = 1u << 3;
    static constexpr uint8_t kClassFlagBit4 = 1u << 4;
    static constexpr uint8_t kClassFlagNoHealthShown = 1u << 5;

    struct NamedSound {
        SoundRef sound;
        uint32_t key = 0;
    };

    explicit GameObjectClass(uint32_t labelHash);
    GameObjectClass(GameObjectClass* base, uint32_t typeNameHash);
    ~GameObjectClass() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityGeometryClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A plain GameObject (collision class static).
    Entity* CreateObject(const EntityDesc& desc) override;

    virtual int32_t GetSoldierKind() const { return 5; }
    virtual int32_t GetVehicleType() const { return 9; }
    virtual ControllableClass* GetControllableClass() { return nullptr; }
    // The weapon slots of the class's units and the weapon class of a slot (null for an empty or unknown slot).
    virtual int32_t GetWeaponClassCount() const { return 0; }
    virtual WeaponClass* GetWeaponClass(int32_t) const { return nullptr; }
    virtual float GetClassFactor() const { return 1.0f; }
    // Scales the impact damage a soldier takes from touching objects of the class.
    virtual float GetCollisionDamageFactor() const { return 1.0f; }
    // Damage-effect definition `index`, null when none or out of range.
    virtual DamageEffectDef* GetListEntry(int32_t index);
    virtual float GetVehicleValueA() const { return 0.0f; }
    virtual float GetVehicleValueB() const { return 0.0f; }

    int32_t CountDamageEffects() const;
    // The named sound whose key matches, else the first; null when none.
    const NamedSound* FindNamedSound(uint32_t key) const;
    int32_t GetNamedSoundCount() const { return static_cast<int32_t>(namedSounds.size()); }

    // Settings.
    bool flagA = false;
    int32_t damageCategory = 0;
    int32_t lockOnCategory = 8;
    float maxHealth = FLT_MAX;
    float healthRegen = 0.0f;
    float maxShield = 0.0f;
    float shieldRegen = 0.0f;
    float regenStep = 0.005f;
    float valueC = 0.0f;
    float valueD = 0.0f;
    float valueE = 20.0f;
    float valueF = 100.0f;
    float valueG = 200000.0f;
    SoundRef deathSound;
    SoundRef hurtSoundCharacter;
    SoundRef hurtSound;
    std::vector<NamedSound> namedSounds;   // key-0 entries first, then in read order
    int32_t targetCategory = 1;
    uint8_t classFlags = kClassFlagNeutralWhenEmpty;
    float valueH = -1.0f;
    DamageEffectDef* damageEffects[kMaxDamageEffects] = {};
    ChatterLine* chatterLines = nullptr;   // the base's until this class adds a line (then a copy, plus its own)
    int32_t chatterCode = 0;               // the voice unit number, 0..255
    float chatterRange = 50.0f;            // the chatter radius, never below 0
    float planningRadius = 0.0f;
    int32_t pointsToUnlock = 0;   // the points a character needs before it may choose this class
    uint32_t timedEffect = 0xBB7E863Du;
    float areaDamageSizeFactor = 1.0f;

private:
    bool SetDamageEffectProperty(uint32_t nameHash, const char* value, bool* handled);
    bool AddChatterLine(const char* value);
    bool AddNamedSound(const char* value);

    DamageEffectDef* currentEffect_ = nullptr;   // began by this class; never another class's
    uint32_t ownedEffects_ = 0;                  // bit i: damageEffects[i] made by this class
    bool ownsChatterLines_ = false;
};

// A game-object class with the hero flag (null or another kind of class: false).
bool IsHeroClass(const EntityClass* cls);
// Category keyword to its value; false for a keyword not in the table.
bool ParseCategoryKeyword(const char* text, int32_t* out);
