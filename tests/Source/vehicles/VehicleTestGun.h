// The gun of the vehicle tests: a cannon firing a 60-damage bullet every
// 0.2 s from a clip of 30 (the sample's "tst_hover_gun" in miniature). The
// fixture deletes the ordnance in flight (DeleteAllOrdnance) before its world goes.
//
//   VehicleTestGun gun;
//   vehicleClass->weaponClasses[0] = gun.cannon.get();
#pragma once

#include <cstdio>
#include <memory>

#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "base/NameHash.h"

struct VehicleTestGun {
    VehicleTestGun() {
        bullet = std::make_unique<OrdnanceBulletClass>(HashName("tst_rifle_bullet"));
        bullet->SetProperty(HashName("damage"), "60");
        cannon = std::make_unique<WeaponCannonClass>(HashName("tst_hover_gun"));
        std::snprintf(cannon->className, sizeof cannon->className, "tst_hover_gun");
        cannon->ordnanceClass = bullet.get();
        cannon->SetProperty(WeaponCannonClass::kPropShotInterval, "0.2");
        cannon->SetProperty(HashName("RoundsPerClip"), "30");
        cannon->Finish();
    }
    VehicleTestGun(const VehicleTestGun&) = delete;
    VehicleTestGun& operator=(const VehicleTestGun&) = delete;

    std::unique_ptr<OrdnanceBulletClass> bullet;
    std::unique_ptr<WeaponCannonClass> cannon;
};
