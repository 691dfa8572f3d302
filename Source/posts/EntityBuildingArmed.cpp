#include "Source/posts/EntityBuildingArmed.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/EntityClass.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/weapons/CatapultHostServices.h"

namespace {
constexpr int32_t kActionArmedBuildingKill = 13;
}

EntityBuildingArmed::EntityBuildingArmed(EntityBuildingArmedClass* cls, const EntityDesc& desc)
    : EntityBuilding(cls, desc), armedClass_(cls) {
    bones_.Clear();
    for (int s = 0; s < kArmedBuildingTurretSlots; ++s) {
        MountedTurretClass* tc = cls->turretClasses[s];
        if (tc == nullptr) continue;
        auto* t = new (std::nothrow) MountedTurret(this, tc, &bones_);
        if (t == nullptr) continue;   // the pool is full: the seat is left out
        turrets_[turretCount_] = t;
        seats_[turretCount_] = s;
        ++turretCount_;
        GetSeatList().InsertHead(&t->GetSeatLink(), static_cast<Controllable*>(t));
    }
    // The model's bind pose for every bone no turret drives.
    ApplyGeometryState(bones_);
}

EntityBuildingArmed::~EntityBuildingArmed() {
    Thread::Stop();
    for (int i = 0; i < turretCount_; ++i) {
        MountedTurret* t = turrets_[i];
        t->StopThreads();
        if (t->GetSeatLink().IsListed()) GetSeatList().Remove(&t->GetSeatLink());
        delete t;
        turrets_[i] = nullptr;
    }
    turretCount_ = 0;
}

void EntityBuildingArmed::Initialize() {
    GameObject::Initialize();
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->Initialize();
}

void EntityBuildingArmed::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (nameHash == kInstFlag) {
        ParsePropertyFlag(value, &instanceFlag_);
        return;
    }
    EntityBuilding::SetInstanceProperty(nameHash, value);
}

void EntityBuildingArmed::StartThreads() {
    Thread::Start(kThreadPriority, kThreadGroup);
    if (GetState() == kBuilt && !turretsRunning_) {
        for (int i = 0; i < turretCount_; ++i) turrets_[i]->StartThreads();
        turretsRunning_ = true;
    }
}

void EntityBuildingArmed::StopThreads() {
    if (turretsRunning_) {
        for (int i = 0; i < turretCount_; ++i) turrets_[i]->StopThreads();
        turretsRunning_ = false;
    }
    Thread::Stop();
}

bool EntityBuildingArmed::Run(float timeStep) {
    if (NetSkipObjectUpdate(this, timeStep)) return true;
    Regenerate(timeStep);
    if (IsActive() || armedClass_->destroyedModel != nullptr || armedClass_->unbuiltModel != nullptr) return true;
    // Gone for good outside network games; a network game keeps it for its regeneration.
    return IsNetworkGame();
}

void EntityBuildingArmed::OnDestroyed() {
    if (GetState() == kDestroyed) return;
    if (GetState() == kBuilt) {
        const DamageOwner& last = GetLastDamage();
        const Controllable* only = GetControllable();
        if (turretCount_ > 0 && last.character != nullptr && only != nullptr &&
            only->GetControlKind() == Controllable::kControlSelf && GetTeam() != last.team)
            if (CharacterStats* stats = last.character->GetStats(); stats != nullptr)
                stats->AddPoints(kActionArmedBuildingKill, nullptr);
        for (int i = 0; i < turretCount_; ++i) {
            turrets_[i]->HandleDeath();
            turrets_[i]->StopThreads();
        }
        turretsRunning_ = false;
    }
    EntityBuilding::OnDestroyed();
}

void EntityBuildingArmed::OnRestored() {
    if (GetState() != kBuilt && !turretsRunning_) {
        for (int i = 0; i < turretCount_; ++i) turrets_[i]->StartThreads();
        turretsRunning_ = true;
        if (!IsMultiplayerClient())
            for (int i = 0; i < turretCount_; ++i) {
                Controllable* c = turrets_[i];
                const int32_t kind = c->GetControlKind();
                if (kind == Controllable::kControlSelf ||
                    (kind == Controllable::kControlContainer && (c->GetOccupant() == c || c->GetOccupant() == nullptr)))
                    c->OnSeatChange(c);
            }
    }
    EntityBuilding::OnRestored();
}

void EntityBuildingArmed::Render(int, float alpha, uint32_t passFlags) {
    Matrix4 out[kArmedBuildingTurretSlots];
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->UpdateOwnerBones(0.0f, &bones_, &out[i]);
    RenderModel(alpha, passFlags, &bones_);
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->SetBoneMatrix(out[i]);
}

bool GetArmedBuildingTurretSlot(GameObject* building, int slot, ArmedBuildingTurretSlot* out) {
    auto* armed = dynamic_cast<EntityBuildingArmed*>(building);
    if (armed == nullptr || out == nullptr || slot < 0 || slot >= kArmedBuildingTurretSlots) return false;
    for (int i = 0; i < armed->GetTurretCount(); ++i) {
        if (armed->GetTurretSeat(i) != slot) continue;
        const MountedTurret* t = armed->GetTurret(i);
        const MountedTurretClass* tc = t->GetTurretClass();
        out->position = t->GetMatrix().Row(3);
        out->minYaw = tc->yawMin;
        out->maxYaw = tc->yawMax;
        out->minPitch = tc->pitchMin;
        out->maxPitch = tc->pitchMax;
        return true;
    }
    return false;
}

void InstallArmedBuildingCatapultHooks() {
    CatapultHostHooks hooks;
    hooks.nodes = [](GameObject* host) -> BoneMatrixTable* {
        auto* armed = dynamic_cast<EntityBuildingArmed*>(host);
        return armed != nullptr ? &armed->GetBones() : nullptr;
    };
    hooks.turretPitch = [](Controllable* owner, float* pitch) {
        auto* turret = dynamic_cast<MountedTurret*>(owner);
        if (turret == nullptr || pitch == nullptr) return false;
        *pitch = turret->GetPitch();
        return true;
    };
    SetCatapultHostHooks(hooks);
}
