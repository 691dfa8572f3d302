// WeaponDispenser ("dispenser"): a weapon that fires no ordnance but makes an
// object of its class's `dispensedClass` (a mine, a charge, a power-up, a
// turret, a remote-controlled unit) at its owner's hand and throws it along
// the aim, optionally after a charge (strength 0..1 scales the speed between
// `minSpeedScale` and `maxSpeedScale`). With `maxCount` above 0 the class
// keeps each character's live objects in a capped list (600 characters,
// `maxCount` held to 0..64): a throw beyond the cap retires the oldest (a
// mine expires, anything else is killed). The detonator and the remote
// (WeaponDetonator.h, WeaponRemote.h) are dispensers too.
//
//   auto* d = static_cast<WeaponDispenser*>(cls->CreateWeapon(desc));
//   if (d->GetDispensedCount() < limit) ...          // the owner's live objects
//   GameObject* oldest = d->GetDispensed(0);
//
// The AI and the supply code ask through the static forms below, which
// answer 0 for weapons of other kinds. Objects are made only by a host or in
// single play. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class EntityClass;
class GameObject;

struct WeaponDispenserClassData {
    static constexpr int32_t kMaxCount = 64;

    EntityClass* dispensedClass = nullptr;
    float throwSpeed = 10.0f;
    float recoveryTime = 0.125f;
    float releaseTimeStanding = 0.5f;
    float releaseTimeProne = 0.584f;
    float chargeTime = 0.0f;
    float minSpeedScale = 0.3f;
    float maxSpeedScale = 1.0f;
    int32_t maxCount = 0;
    uint8_t hideWhileFiring = 1;
    uint8_t hideWhileWaiting = 1;
    Vector3 releaseOffset{0.0f, 0.0f, 0.0f};
    Vector3 handPointStanding{0.0f, 0.0f, 0.0f};
    Vector3 handPointProne{0.0f, 0.0f, 0.0f};
};

class WeaponDispenserClass : public WeaponClass, public WeaponDispenserClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDispenserClass");
    static constexpr int32_t kCharacters = 600;
    static constexpr uint32_t kPropThrowSpeed = 0x32741C32u;
    static constexpr uint32_t kPropRecoveryTime = 0xD9356908u;
    static constexpr uint32_t kPropReleaseTimeStanding = 0xC8388D9Du;
    static constexpr uint32_t kPropReleaseTimeProne = 0x36F0BFCDu;
    static constexpr uint32_t kPropChargeTime = 0x2819FFA0u;
    static constexpr uint32_t kPropMinSpeedScale = 0x4D832102u;
    static constexpr uint32_t kPropMaxSpeedScale = 0x40BD9B1Cu;
    static constexpr uint32_t kPropMaxCount = 0x54C3C993u;
    static constexpr uint32_t kPropHideWhileFiring = 0x5578D44Cu;
    static constexpr uint32_t kPropHideWhileWaiting = 0xDD65D239u;
    static constexpr uint32_t kPropReleaseOffset = 0x389C8E46u;

    explicit WeaponDispenserClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponDispenserClass(WeaponDispenserClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponDispenserClassData(*source) {}
    ~WeaponDispenserClass() override;

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponDispenserClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDispenserClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The lists: `maxCount` x 600 empty references (none for a count of 0).
    void Finish() override;
    // The standing and prone release points sampled from the default soldier's throw actions at their release times.
    bool Resolve() override;

    // ---- The per-character lists (character index 0..599; outside: nothing) ----
    // Stale and dead entries dropped, the rest in order; the count kept.
    int32_t Compact(int32_t character);
    int32_t GetCount(int32_t character) const;
    // The entry while its object lives (a stale reference is cleared), else null.
    GameObject* GetEntry(int32_t character, int32_t index);
    // False when the list is full, the index is outside or the class keeps no lists.
    bool Append(int32_t character, GameObject* object);
    // Position 0 leaves; the rest move up.
    void DropOldest(int32_t character);
    void ClearList(int32_t character);
    bool KeepsLists() const { return block_ != nullptr; }
    // The oldest live object of any character's list that is not hostile to `viewer`; null when none.
    GameObject* FindOldestNotHostile(const GameObject* viewer);

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;

private:
    bool ValidCharacter(int32_t c) const { return block_ != nullptr && c >= 0 && c < kCharacters; }

    KtlHandleRef<GameObject>* block_ = nullptr;
    int32_t blockCount_ = 0;   // the maxCount the block was made for
    int32_t counts_[kCharacters] = {};
};

class WeaponDispenser : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDispenser");
    // Release-point clearance: vehicles, statics, terrain.
    static constexpr uint32_t kClearanceMask = 0x98u;

    WeaponDispenser(WeaponDispenserClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDispenser"; }
    bool Run(float dt) override;
    void MarkShotFired() override;
    bool IsMidSalvo() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void BeginCharge() override;
    bool UpdateCharge(float dt) override;
    void EndReload() override;
    void BeginWaitForAmmo() override;
    void EndWaitForAmmo() override;
    bool CanCharge() const override;
    bool CanFire() const override;
    bool IsFireFinished() override;
    // Makes, places, throws and registers one object (null: none made).
    virtual GameObject* Dispense();

    // A host's object for this weapon, taken on a client (the cap is not applied: a full list refuses it).
    bool AdoptDispensed(GameObject* object);
    int32_t GetDispensedCount() const;
    GameObject* GetDispensed(int32_t index);
    float GetThrowStrength() const { return throwStrength_; }
    bool IsReleased() const { return released_ != 0; }

    // For any weapon (0 for other kinds): its owner's live objects and its class's cap.
    static int32_t GetDispensedCount(const Weapon* weapon);
    static int32_t GetDispenseLimit(const Weapon* weapon);
    // The rate at which the class's dispensed power-up serves the target category in primary (health) or
    // secondary (ammunition) use; 0 when it does not.
    static float GetSupplyRate(const WeaponClass* dispenserClass, bool secondary, int32_t category);
    // Categories (bit c) that live dispensed power-ups within `radius` of the point still serve.
    static uint32_t GetSuppliesOfferedNear(const Vector3& point, float radius, bool secondary);

protected:
    WeaponDispenserClass* GetDispenserClass() const { return static_cast<WeaponDispenserClass*>(weaponClass_); }
    // The owner's character index, -1 without one.
    int32_t OwnerCharacterIndex() const;
    // Every class of the charge chain, from the base class, each once.
    template <class F>
    void ForEachChargeLevel(F f) const {
        WeaponClass* level = baseClass_;
        for (int guard = 0; level != nullptr && guard < 16; ++guard) {
            if (level->IsKindOf(WeaponDispenserClass::kTypeId)) f(static_cast<WeaponDispenserClass*>(level));
            WeaponClass* next = level->GetNextChargeLevel();
            if (next == nullptr || next == level || next == baseClass_) break;
            level = next;
        }
    }
    // Steps 8 to 13 of a dispense: speed, team, owner, events; appended when `append`.
    void SetUpDispensed(GameObject* object, bool append);

    uint8_t releasePending_ = 0;
    uint8_t released_ = 0;
    float throwStrength_ = 0.0f;

private:
    Vector3 ReleasePoint() const;
};
