// Stand-in for the weapon until the fire cycle is built: it keeps its class, description, ammunition counter and
// heat bar, whether it was asked to run and selections; it answers no query, never fires, is no melee weapon, is
// idle, never zooms, serves as a primary, makes no noise and leaves its owner's movement and stamina as they are;
// a class sound is recorded, not played.
#include "Source/weapons/Weapon.h"

#include "Source/objects/EnergyBar.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"

void* Weapon::operator new(size_t size, const std::nothrow_t&) noexcept {
    MemoryPool& pool = GetWeaponPool();
    return size <= pool.GetElementSize() && !pool.IsFull() ? pool.Allocate() : nullptr;
}

void Weapon::operator delete(void* memory) {
    if (memory != nullptr) GetWeaponPool().Free(memory);
}

Weapon::Weapon(WeaponClass* cls, const WeaponDesc& desc) : desc_(desc), class_(cls) {
    ammo_ = desc.sharedAmmo != nullptr ? desc.sharedAmmo->AddRef()
                                       : new (std::nothrow) AmmoCounter(&cls->ammoData, desc.clipCount);
    heat_ = desc.sharedHeat != nullptr ? desc.sharedHeat->AddRef() : EnergyBar::Create(&cls->heatLimits);
}

Weapon::~Weapon() {
    if (heat_ != nullptr) heat_->Release();
    heat_ = nullptr;
    SetAmmoCounter(nullptr);
}

void Weapon::SetAmmoCounter(AmmoCounter* counter) {
    if (counter == ammo_) return;
    if (ammo_ != nullptr) ammo_->Release();
    ammo_ = counter;
}

void Weapon::MarkShotFired() { ++shotsMarked_; }
void Weapon::EnsureRunning() { running_ = true; }
void Weapon::RequestStop() { running_ = false; }

bool Weapon::HandleQuery(int32_t, int32_t, int32_t) { return false; }
bool Weapon::IsMeleeWeapon() const { return false; }
void Weapon::ApplyTeamBonus() { ++teamBonuses_; }
void Weapon::Select(int32_t) { selected_ = true; }
void Weapon::Deselect(int32_t, int32_t) { selected_ = false; }
void Weapon::PlayClassSound(int32_t index) { lastClassSound_ = index; }

void Weapon::SetOwnerPosture(int32_t, float, bool, bool, const float*) {}
bool Weapon::KeepOwnerAiming() { return false; }
void Weapon::OnOwnerUpdated(float) {}
bool Weapon::IsMidSalvo() const { return false; }
bool Weapon::IsReadyOrFiring() const { return false; }
bool Weapon::ZoomsInFirstPerson() const { return false; }
float Weapon::GetZoomFactor() const { return 1.0f; }
float Weapon::GetZoomRate() const { return 0.0f; }
bool Weapon::ForbidsMoveWhileZoomed() const { return false; }
int32_t Weapon::ToggleZoom(int32_t step) { return step; }
void Weapon::UpdateZoom(float) {}
bool Weapon::SwitchesImmediately() const { return false; }
bool Weapon::IsSelectable() const { return true; }
int32_t Weapon::GetRequiredAward() const { return -1; }
int32_t Weapon::GetReplacingAward() const { return -1; }
// What a soldier's movement and body ask: no pose bank, no override, the rate unchanged.
int32_t Weapon::GetAnimationBank() const { return -1; }
bool Weapon::IsThrownMelee() const { return false; }
int32_t Weapon::GetWeaponState() const { return 0; }
bool Weapon::BorrowsPose() const { return false; }
float Weapon::GetMoveOverride(float*, float*, float*) { return 0.0f; }
float Weapon::AdjustEnergyRate(float rate) const { return rate; }
float Weapon::GetZoomTurnDivisor() const { return 1.0f; }
bool Weapon::IsPoseHeld() const { return false; }
int32_t Weapon::GetComboSlot() const { return -1; }
float Weapon::GetNoiseDistance() const { return 0.0f; }   // it plays no sound
bool Weapon::IsPrimaryCapable() const { return true; }
void WeaponInvisibility::LoseInvisibility() { ++losses_; }
