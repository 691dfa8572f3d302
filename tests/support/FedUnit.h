// A game object that is its own controllable, for tests and benches of what
// reads a player's unit: health, up to two weapons (by channel 0 and 1), no
// AI of its own.
//
//   FedUnit unit(cls);                      // cls: a GameObjectClass
//   unit.weapons[0] = rifle;
//   character->SetUnit(&unit);
//   unit.SetCharacter(character);
#pragma once

#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"

class FedUnit : public GameObject, public Controllable {
public:
    explicit FedUnit(GameObjectClass* cls) : GameObject(cls, EntityDesc(), 0, nullptr), Controllable(nullptr, -1) {
        SetControllable(this);
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    const Matrix4& GetMatrix() const override { return EntityGeometry::GetMatrix(); }
    void UpdateAI(float) override {}
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    int32_t GetWeaponIndex(int32_t channel) const override {
        return channel >= 0 && channel < 2 && weapons[channel] ? channel : -1;
    }
    Weapon* GetWeapon(int32_t index) override { return index >= 0 && index < 2 ? weapons[index] : nullptr; }

    Weapon* weapons[2] = {nullptr, nullptr};
};
