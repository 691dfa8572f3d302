// WeaponTowCable ("towcableweapon"): a flyer's cannon that fires a tow cable,
// keeps the live cable, plays `cableOutSound` when it goes out and
// `cableInSound` when it comes back, and cannot fire while a cable is out. On
// a multiplayer client the network layer ends the cable with ReleaseCable
// when the host reports its end, and asks HasCable before it replays a shot.
//
//   auto* w = static_cast<WeaponTowCable*>(towClass->CreateWeapon(desc));
//   if (!w->HasCable()) ...   // a replayed shot may make one
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "base/NameHash.h"

struct WeaponTowCableClassData {
    SoundRef cableOutSound;
    SoundRef cableInSound;
};

class WeaponTowCableClass : public WeaponCannonClass, public WeaponTowCableClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponTowCableClass");
    static constexpr uint32_t kPropCableOutSound = 0x96A1687Eu;
    static constexpr uint32_t kPropCableInSound = 0x5EDE4703u;

    explicit WeaponTowCableClass(uint32_t labelHash) : WeaponCannonClass(labelHash) {}
    WeaponTowCableClass(WeaponTowCableClass* source, uint32_t nameHash)
        : WeaponCannonClass(source, nameHash), WeaponTowCableClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponTowCableClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponCannonClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponTowCableClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponTowCable : public WeaponCannon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponTowCable");
    static constexpr uint32_t kCableTypeId = HashName("OrdnanceTowCable");

    WeaponTowCable(WeaponTowCableClass* cls, const WeaponDesc& desc) : WeaponCannon(cls, desc) {}
    ~WeaponTowCable() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponCannon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponTowCable"; }
    bool CanFire() const override { return cableOut_ == 0 && WeaponCannon::CanFire(); }
    // Only a tow cable reports its end: other ordnance leaves the weapon free.
    void OnShotCreated(Ordnance* shot) override;
    // The cannon's shot; a cable made on a multiplayer client is marked predicted.
    Ordnance* CreateShot(const OrdnanceDesc& desc) override;

    // The live cable, or null when it ended: the cable sound of the change plays once.
    void SetCableOut(Ordnance* cable);
    bool HasCable() const { return cable_ != nullptr; }
    Ordnance* GetCable() const { return cable_; }
    bool IsCableOut() const { return cableOut_ != 0; }
    // A multiplayer client's end of the live cable, as the host reported it.
    void ReleaseCable();

private:
    Ordnance* cable_ = nullptr;
    uint8_t cableOut_ = 0;
};
