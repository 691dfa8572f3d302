// Aimer: turns one weapon of a seat towards its aim point; stepped every frame
// by the seat's class (ControllableClass::UpdateSeatWeapons).
//
//   if (Aimer* a = seat->GetAimer(0)) a->Run(dt);
#pragma once

class Weapon;

class Aimer {
public:
    virtual ~Aimer() = default;
    virtual bool Run(float timeStep) = 0;
    // The weapon it turns (null: none).
    void AttachWeapon(Weapon* weapon) { weapon_ = weapon; }
    Weapon* GetWeapon() const { return weapon_; }

private:
    Weapon* weapon_ = nullptr;
};
