/*
 * Moves a static building between built, destroyed and unbuilt, changing model, collision,
 * category, obstacle and hologram along with the state. OnDestroyed brings it down and sets a
 * health regeneration spread over the class's rebuild time. OnHealthChanged watches for full
 * health and, except on a multiplayer client, calls Revive, which leads to OnRestored. Both
 * transitions go through UseModel when the class has another model to show; without one the
 * building leaves the scene and the collision grid, then enters them again. Drawing also keeps the
 * ambient sound going, and the culling sphere can be widened for the shadow.
 */
#include "Source/posts/EntityBuilding.h"

#include <cfloat>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/collision/CollisionClass.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/ViewerTeam.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/ModulateColor.h"

namespace {

constexpr uint32_t kProjectorBone = 0xD1E4CC7Au;

// The hologram stands at the projector bone when the model has one, else at the building's own
// matrix. The bone is in model space, so it is multiplied before the placement. The caller owns
// the result.
EntityHologram* MakeHologram(EntityHologramClass* cls, const GameModel* model, const Matrix4& at) {
    if (cls == nullptr) return nullptr;
    Matrix4 m = at;
    const RedModel* red = model != nullptr ? model->firstModel : nullptr;
    Matrix4 bone;
    if (red != nullptr && red->GetBoneMatrix(kProjectorBone, &bone)) m = bone * at;
    EntityDesc desc;
    desc.placement = m;
    Entity* made = cls->CreateObject(desc);
    if (made != nullptr && made->IsKindOf(EntityHologram::kTypeId)) return static_cast<EntityHologram*>(made);
    // An object of another kind is deleted here, since the caller sees only null; deleting null
    // does nothing.
    delete made;
    return nullptr;
}

void SetCategory(EntityBuilding* b, uint32_t category) { b->SetDamageCategory(category); }

}  // namespace

EntityBuilding::EntityBuilding(EntityBuildingClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_STATIC, nullptr), class_(cls) {
    SetDamageCategory(kCategoryBuilt);
    // A class with an unbuilt model starts without health, shield or the alive flag, and must be
    // brought to full health to stand. Other classes keep the state_ default of kBuilt.
    if (cls->unbuiltModel != nullptr) {
        state_ = kUnbuilt;
        SetDamageFlags((GetDamageFlags() & ~kFlagAlive));
        SetCategory(this, kCategoryUnbuilt);
        UseModel(cls->unbuiltModel, &cls->unbuiltCollision);
        SetHealth(0.0f, false);
        SetShield(0.0f);
        SetMaxShield(0.0f);
        SetShieldRegen(0.0f);
        hologram_ = MakeHologram(cls->hologramClass, cls->unbuiltModel, GetMatrix());
    }
    MapAddTarget(this, false);
    // A building that starts built has not been through UseModel, so its large-object flag is
    // worked out here.
    largeObject_ = GetRadius() > kLargeObjectRadius;
    AddToScene();
    if (cls->obstacle)
        CreateEntityObstacle(&obstacle_, this, 0.5f * cls->obstacleWidth, 0.5f * cls->obstacleDepth, cls->obstacleOffsetX,
                             cls->obstacleOffsetZ, Obstacle::kTagBuilding);
    PlaceShadowProxy();
    // Buildings are not replicated yet.
}

EntityBuilding::~EntityBuilding() {
    ReleaseEntityObstacle(&obstacle_);
    MapRemoveTarget(this);
    // The building owns its hologram, which goes with it in whatever state it is.
    delete hologram_;
    hologram_ = nullptr;
    ambient_.Release();
}

Controllable* EntityBuilding::GetControllable() {
    // The only seat; else the object's own controllable (none unless one was given).
    SeatList& seats = GetSeatList();
    return seats.Count() == 1 ? seats.FirstObject() : GameObject::GetControllable();
}

const Controllable* EntityBuilding::GetControllable() const {
    return const_cast<EntityBuilding*>(this)->GetControllable();
}

// Geometry and collision come first because PlaceBounds needs them, and the radius test needs the
// new bounds. A radius of exactly 10 does not count as large.
void EntityBuilding::UseModel(GameModel* model, CollisionModel* collision) {
    SetGeometry(model);
    SetModel(collision);
    PlaceBounds();
    largeObject_ = GetRadius() > kLargeObjectRadius;
    // A building outside the grid stays outside; entering it again is left to OnRestored.
    if (IsRegistered()) {
        // A new radius: the grid places the object again.
        Unregister();
        RegisterAsStatic();
    }
    PlaceShadowProxy();
}

void EntityBuilding::PlaceShadowProxy() {
    // The proxy lets go of the old model before it gets the new one, or null when there is no
    // geometry.
    shadowProxy_.Detach();
    const GameModel* geometry = GetGeometry();
    shadowProxy_.Update(geometry != nullptr ? geometry->firstModel : nullptr, &GetMatrix());
}

void EntityBuilding::Explode() {
    if (class_->explosionClass == nullptr) return;
    DamageOwner& last = GetCheckedLastDamage();
    // The blast is credited to the character, object and team of the last damage, with this
    // building's class as its source.
    DamageOwner owner(last.character, last.GetAttackingObject(), last.team, class_, nullptr);
    // The offset is in the building's space, so the blast point turns with the building.
    class_->explosionClass->Explode(Transform(class_->explosionOffset, GetMatrix()), owner);
}

void EntityBuilding::OnDestroyed() {
    // A fallen or unbuilt building cannot fall again. kDying passes, because the animated kind
    // calls this when its destruction animation ends.
    if (state_ == kDestroyed || state_ == kUnbuilt) return;
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    stateTime_ = GetMissionTime();
    const bool destroyedModel = class_->destroyedModel != nullptr, unbuiltModel = class_->unbuiltModel != nullptr;
    // A destroyed model is preferred to an unbuilt one. With neither, the building disappears from
    // scene, shadow and grid, and OnRestored makes the same test to bring it back.
    if (!destroyedModel && !unbuiltModel) {
        class_->deathSound.Play(&GetPosition(), nullptr);
        ambient_.Stop();
        state_ = kDestroyed;
        SetCategory(this, kCategoryDestroyed);
        RemoveFromScene();
        shadowProxy_.Detach();
        Unregister();
    } else if (destroyedModel) {
        state_ = kDestroyed;
        SetCategory(this, kCategoryDestroyed);
        UseModel(class_->destroyedModel, &class_->destroyedCollision);
        if (hologram_ != nullptr) hologram_->CompleteBuild();
    } else {
        state_ = kUnbuilt;
        SetCategory(this, kCategoryUnbuilt);
        UseModel(class_->unbuiltModel, &class_->unbuiltCollision);
        if (hologram_ != nullptr) hologram_->BeginBuild();
    }
    // State and alive flag have already changed, so if the blast leads back to OnDestroyed, that
    // call returns at its first line.
    Explode();
    SpawnChunks(1.0f);
    // A maximum of 600 and a rebuild time of 30 give a rate of 20. A time of zero, or of FLT_MAX,
    // gives 0, and the building does not regain health by itself.
    SetHealthRegen(class_->rebuildTime > 0.0f && class_->rebuildTime < FLT_MAX ? GetMaxHealth() / class_->rebuildTime
                                                                                 : 0.0f);
    SetShield(0.0f);
    SetMaxShield(0.0f);
    SetShieldRegen(0.0f);
    if (obstacle_ != nullptr && class_->obstacleFollowsState) obstacle_->SetActive(false);
    GameObject::OnDestroyed();
}

void EntityBuilding::OnRestored() {
    if (state_ == kBuilt) return;
    SetDamageFlags(GetDamageFlags() | kFlagAlive);
    const int32_t before = state_;
    state_ = kBuilt;
    stateTime_ = GetMissionTime();
    class_->rebuiltSound.Play(&GetPosition(), nullptr);
    SetCategory(this, kCategoryBuilt);
    if (obstacle_ != nullptr && class_->obstacleFollowsState) obstacle_->SetActive(true);
    if (class_->destroyedModel == nullptr && class_->unbuiltModel == nullptr) {
        SetDisplayable(true);
        AddToScene();
        PlaceShadowProxy();
        // The building may still be in the grid, and must not be registered twice.
        if (!IsRegistered()) RegisterAsStatic();
    } else {
        UseModel(class_->geometry, &class_->collisionModel);
        if (hologram_ != nullptr) hologram_->CompleteBuild();
    }
    (void)before;
    // The class's own rate replaces the rebuild rate that OnDestroyed set, and the shield values
    // it zeroed come back.
    SetHealthRegen(class_->healthRegen);
    RestoreFull();
    SetMaxShield(class_->maxShield);
    SetShieldRegen(class_->shieldRegen);
    SetShield(class_->maxShield);
    GameObject::OnRestored();
}

void EntityBuilding::OnHealthChanged(bool notify, float delta) {
    if (!IsMultiplayerClient()) {
        if (GetHealth() <= 0.0f) {
            // A hit that leaves -35 is brought back to 0, so the rebuild starts from zero and is
            // not lengthened by the excess damage.
            SetHealth(0.0f, false);
        } else if (GetHealth() >= GetMaxHealth() && state_ != kBuilt) {
            // The state test keeps a standing building at full health from being revived again.
            // The return skips the base handler for this change.
            Revive();   // alive again and OnRestored: rebuilt
            return;
        }
    }
    GameObject::OnHealthChanged(notify, delta);
}

bool EntityBuilding::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition,
                                int32_t part, uint32_t damageFlags) {
    if (IsPreGameCountdownActive()) return true;   // swallowed, reported as taken
    const bool taken = GameObject::TakeDamage(desc, direction, hitPosition, part, damageFlags);
    if (taken) class_->hurtSound.Play(&GetPosition(), nullptr);
    return taken;
}

void EntityBuilding::Render(int, float alpha, uint32_t passFlags) { RenderModel(alpha, passFlags, nullptr); }

void EntityBuilding::RenderModel(float alpha, uint32_t passFlags, BoneMatrixTable* bones, bool tint) {
    if (IsAlive()) {
        if (!ambient_.IsActive()) ambient_.Play(class_->ambientSound, &GetPosition(), nullptr);
        else ambient_.Update(class_->ambientSound, &GetPosition(), nullptr);
    }
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    // Alpha is clamped before the cast. A value of 0.5 becomes 127.5, is cut to 127, and gives the
    // colour 0x7FFFFFFF.
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 1.0f ? 255.0f : alpha * 255.0f);
    uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a) << 24);
    if (tint && class_->teamTint) {
        if (const Team* team = GetViewerTeam(GetLocalPlayerSlot(0))) colour = ModulateColor(colour, team->GetTeamColor(GetTeam()));
    }
    const Matrix4& m = GetMatrix();
    model->Render(&m, bones, colour, passFlags | 0x1000000u, nullptr);
}

void EntityBuilding::WidenCullingSphereAlongShadow() {
    const GameModel* geometry = GetGeometry();
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    const RedDirectionalLight* light = GetShadowLight();
    if (model == nullptr || !model->HasStencilShadow() || light == nullptr) return;
    // Starting from the shade sphere keeps a second call from widening a sphere that is already
    // widened.
    const BoundingSphere own = GetShadeSphere();
    const Vector3 d = light->direction_;
    // With radius 8 and y -0.8 the extension is 8 / 1.6 = 5: the centre moves 5 along the light
    // and the radius becomes 13, which still encloses the model's sphere.
    const float extension = d.y < -0.5f ? own.radius / (-2.0f * d.y) : own.radius;
    // A NaN or infinity here would spoil the scene sphere, so the old one is kept.
    if (!std::isfinite(extension) || !(own.radius > 0.0f) || !std::isfinite(d.x + d.y + d.z)) return;
    shadeSphere_ = own;
    RedSceneObject::SetCenter(own.center + d * extension);
    SetRadius(own.radius + extension);
    // Read back from the scene object, so that the exact comparison in GetShadeSphere matches
    // until something else sets the bounds.
    widenedSphere_ = GetBoundingSphere();
    widened_ = true;
    largeObject_ = false;
    PlaceShadowProxy();
}

BoundingSphere EntityBuilding::GetShadeSphere() const {
    const BoundingSphere scene = GetBoundingSphere();
    // Once the bounds are placed again the scene sphere is the model's own.
    if (widened_ && scene.radius == widenedSphere_.radius && scene.center == widenedSphere_.center) return shadeSphere_;
    return scene;
}

void EntityBuilding::NetReenterAsOwnKind() {
    // While a base constructor runs, virtual calls give the base's object kind. Registering again
    // from the derived constructor lets that kind's own GetObjectKind answer.
    NetUnregisterObject(this);
    NetRegisterObject(this);
}
