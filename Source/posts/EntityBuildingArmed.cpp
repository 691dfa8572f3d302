/*
 * Runs an armed building from construction to removal and answers questions about its turrets. The
 * building owns the bone table that its turrets are made with and that Render draws from. Its
 * state decides what the turrets do: they start with a built building, are killed when it is
 * destroyed, and are started and reseated when it is restored. The free functions at the end serve
 * both armed kinds, plain and animated, and supply catapults with bones and aiming pitch.
 */
#include "Source/posts/EntityBuildingArmed.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/weapons/CatapultHostServices.h"

namespace {
constexpr int32_t kActionArmedBuildingKill = 13;
float s_shadowExtrusionLimit = 0.0f;
}  // namespace

void EntityBuildingArmed::SetShadowExtrusionLimit(float limit) {
    s_shadowExtrusionLimit = std::isfinite(limit) && limit > 0.0f ? limit : 0.0f;
}

float EntityBuildingArmed::GetShadowExtrusionLimit() { return s_shadowExtrusionLimit; }

EntityBuildingArmed::EntityBuildingArmed(EntityBuildingArmedClass* cls, const EntityDesc& desc)
    : EntityBuilding(cls, desc), armedClass_(cls) {
    // Cleared before Make hands out the table's address, so nothing the turrets put there is
    // wiped.
    bones_.Clear();
    turrets_.Make(this, cls->turretClasses, &bones_);
    // The model's bind pose for every bone no turret drives.
    ApplyGeometryState(bones_);
    NetRegisterObject(this);
}

EntityBuildingArmed::~EntityBuildingArmed() {
    // Stopped first, so that Run is not called on a building whose parts are being released.
    Thread::Stop();
    turrets_.Release(this);
    NetUnregisterObject(this);
}

void EntityBuildingArmed::Initialize() {
    GameObject::Initialize();
    turrets_.Initialize();
    WidenCullingSphereAlongShadow();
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
    if (GetState() == kBuilt) turrets_.Start();
}

void EntityBuildingArmed::StopThreads() {
    turrets_.Stop();
    Thread::Stop();
}

bool EntityBuildingArmed::Run(float timeStep) {
    // A skipped step must still return true, since false gets the building deleted.
    if (NetSkipObjectUpdate(this, timeStep)) return true;
    Regenerate(timeStep);
    if (IsActive() || armedClass_->destroyedModel != nullptr || armedClass_->unbuiltModel != nullptr) return true;
    // Gone for good outside network games; a network game keeps it for its regeneration.
    return IsNetworkGame();
}

void EntityBuildingArmed::OnDestroyed() {
    // A second call ends here, so the points below cannot be awarded twice for one destruction.
    if (GetState() == kDestroyed) return;
    if (GetState() == kBuilt) {
        const DamageOwner& last = GetLastDamage();
        const Controllable* only = GetControllable();
        // Points need at least one turret, a known last attacker, a controllable of the self kind
        // and differing teams: a team 1 building brought down by team 1 earns nothing. This is
        // judged before Kill drops the riders and before the base class handles the destruction.
        if (turrets_.Count() > 0 && last.character != nullptr && only != nullptr &&
            only->GetControlKind() == Controllable::kControlSelf && GetTeam() != last.team)
            if (CharacterStats* stats = last.character->GetStats(); stats != nullptr)
                stats->AddPoints(kActionArmedBuildingKill, nullptr);
        turrets_.Kill();
    }
    EntityBuilding::OnDestroyed();
}

void EntityBuildingArmed::OnRestored() {
    // The state is tested before the base call can change it. A building that already stands, or
    // whose turrets already run, does not have them started and reseated again.
    if (GetState() != kBuilt && !turrets_.IsRunning()) {
        turrets_.Start();
        turrets_.Reseat();
    }
    EntityBuilding::OnRestored();
}

void EntityBuildingArmed::Render(int, float alpha, uint32_t passFlags) {
    // A local gunner looking through its turret does not see the building around it.
    if (!turrets_.IsVisibleToRiders(true)) return;
    // The class settles this flag either way: renderSwitch 0 sets it, and any other value clears
    // it even if the caller passed it in.
    uint32_t flags = armedClass_->renderSwitch == 0 ? (passFlags | kRenderSkipRegions) : (passFlags & ~kRenderSkipRegions);
    const GameModel* geometry = GetGeometry();
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model != nullptr && model->HasStencilShadow() && AreStencilShadowsEnabled()) {
        flags |= kRenderStencilShadow;
        SetCasterShadowVolume(this, s_shadowExtrusionLimit);
    } else {
        flags &= ~kRenderStencilShadow;
    }
    turrets_.BeginRender(&bones_);
    RenderModel(alpha, flags, &bones_, false);   // armed kinds draw untinted
    turrets_.EndRender();
}

const BuildingTurrets* FindBuildingTurrets(const GameObject* building) {
    // The two armed kinds share no armed base class, so each is tried in turn. Dynamic armed
    // buildings match this first cast, and a null building fails both and gives null.
    if (const auto* armed = dynamic_cast<const EntityBuildingArmed*>(building)) return &armed->GetTurrets();
    if (const auto* animated = dynamic_cast<const EntityBuildingAnimatedArmed*>(building))
        return &animated->GetTurrets();
    return nullptr;
}

bool GetArmedBuildingTurretSlot(GameObject* building, int slot, ArmedBuildingTurretSlot* out) {
    const BuildingTurrets* turrets = FindBuildingTurrets(building);
    if (turrets == nullptr || out == nullptr || slot < 0 || slot >= kArmedBuildingTurretSlots) return false;
    // Turret index and seat number can differ, so the seat is searched for. If turret 0 came from
    // seat 0 and turret 1 from seat 2, slot 2 is found at i = 1, while slot 1 returns false and
    // leaves out untouched.
    for (int i = 0; i < turrets->Count(); ++i) {
        if (turrets->SeatOf(i) != slot) continue;
        const MountedTurret* t = turrets->Get(i);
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
    // The returned table lives inside the building, so the pointer must not be kept beyond the
    // building's life.
    hooks.nodes = [](GameObject* host) -> BoneMatrixTable* {
        if (auto* armed = dynamic_cast<EntityBuildingArmed*>(host)) return &armed->GetBones();
        if (auto* animated = dynamic_cast<EntityBuildingAnimatedArmed*>(host)) return &animated->GetBones();
        return nullptr;
    };
    hooks.turretPitch = [](Controllable* owner, float* pitch) {
        auto* turret = dynamic_cast<MountedTurret*>(owner);
        if (turret == nullptr || pitch == nullptr) return false;
        *pitch = turret->GetPitch();
        return true;
    };
    SetCatapultHostHooks(hooks);
}
