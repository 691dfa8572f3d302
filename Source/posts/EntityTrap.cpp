/*
 * Runs a trap that springs on one side's units, kills near its sensor, falls spent and can be
 * repaired to arm again. Run drives the cycle: armed, it polls the sensor; triggered, it plays the
 * spring animation, kills at a set moment and ends in BecomeSpent. Repair to full health arrives
 * through OnHealthChanged, which sets resetPending_ so that Run plays the reset before arming. The
 * trap swaps between the class's built collision and its own spent box, and each swap leaves it
 * unregistered until a caller registers it again.
 */
#include "Source/posts/EntityTrap.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/world/TerrainHeightField.h"
#include "base/VectorMath.h"

namespace {

const RedModel* ModelOf(const EntityGeometry* e) {
    const GameModel* g = e != nullptr ? e->GetGeometry() : nullptr;
    return g != nullptr ? g->firstModel : nullptr;
}

bool HasTerrain() { return TerrainHeightField::Get().IsPresent(); }

// Applies local first and parent second, so the result takes points from local space to the space
// the parent maps into.
Matrix4 Times(const Matrix4& local, const Matrix4& parent) {
    Matrix4 m;
    D3DXMatrixMultiply(&m, &local, &parent);
    return m;
}

}  // namespace

// The centre and radius are saved here because the spent box later replaces them; repair puts them
// back.
EntityTrap::EntityTrap(EntityTrapClass* cls, const EntityDesc& desc)
    : EntityBuilding(cls, desc),
      trapClass_(cls),
      animationBank_(cls->animationBank),
      savedCentre_(GetBoundCenter()),
      savedRadius_(GetBoundRadius()) {
    skeleton_.Bind(animationBank_);
}

EntityTrap::~EntityTrap() {
    Thread::Stop();
}

// An object without a team counts as side 0.
int32_t EntityTrap::SideOf(const GameObject* o) const {
    const Team* team = Team::GetByIndex(o->GetTeam());
    return team != nullptr ? team->GetSideId() : 0;
}

// False only for objects of the target side; null is accepted.
bool EntityTrap::CanAffect(GameObject* other) { return other == nullptr || SideOf(other) != trapClass_->targetSide; }

void EntityTrap::GetPartPoint(Vector3& out, const Vector3&, const Vector3&, int32_t) { out = boxCentre_; }

// Unregisters before the model and bounds change and does not register again. Callers follow it
// with Solidify or RegisterAsStatic when the trap should be solid.
void EntityTrap::UseCollision(CollisionModel* model, const Vector3& centre, float radius) {
    Unregister();
    SetModel(model);
    CollisionObject::SetCenter(centre);
    SetBoundRadius(radius);
    SetGridRadius(radius);
    UpdateBounds();
}

// Safe to repeat in the solid case: a trap already registered is not registered twice.
void EntityTrap::Solidify(bool solid) {
    if (!solid) {
        Unregister();
    } else if (!IsRegistered()) {
        RegisterAsStatic();
    }
}

void EntityTrap::ShowChild(bool shown) {
    if (child_ == nullptr) return;
    if (shown) {
        child_->AddToScene();
        if (!child_->IsRegistered()) child_->RegisterAsStatic();
    } else {
        child_->RemoveFromScene();
        child_->Unregister();
    }
}

// Places the child object relative to the trap, drops it to the terrain, and builds the spent
// collision box from its model. If no child comes out, the box still exists at the default size.
// The trap ends up using the spent box, unregistered.
void EntityTrap::MakeChild() {
    const EntityTrapClass& c = *trapClass_;
    if (c.childClass == nullptr) return;
    Matrix4 at = Times(c.childMatrix, GetMatrix());
    if (HasTerrain()) at.m[3][1] = GetTerrainHeightRaw(at.m[3][0], at.m[3][2]);
    EntityDesc desc;
    desc.placement = at;
    Entity* made = c.childClass->CreateObject(desc);
    if (made != nullptr && made->IsKindOf(EntityGeometry::kTypeId)) child_ = static_cast<EntityGeometry*>(made);
    const RedModel* model = ModelOf(child_);

    if (EntityHologram* hologram = GetHologram()) {
        Matrix4 place = child_ != nullptr ? child_->GetMatrix() : at;
        Matrix4 bone;
        // The hologram goes to the child's bone when there is one, else to the child itself, and
        // to the planned place when there is no child or model.
        if (model != nullptr && model->GetBoneMatrix(kHologramBone, &bone)) place = Times(bone, child_->GetMatrix());
        else if (child_ == nullptr || model == nullptr) place = at;
        hologram->SetMatrix(place);
    }

    Vector3 half(0.75f, 0.75f, 0.75f);
    if (model != nullptr) half = (model->GetBoundsMax() - model->GetBoundsMin()) * 0.5f;
    Matrix4 box = at;
    // The centre is raised by half of the half height. With the default 0.75 it sits 0.375 up, so
    // the box runs from 0.375 below the placement to 1.125 above it.
    box.Row(3) = at.Row(3) + Vector3(0.0f, half.y * 0.5f, 0.0f);
    const float radius = std::sqrt(Dot(half, half));
    CollisionPrimitive shape;
    shape.SetBox(half.x, half.y, half.z, radius);
    // Bodies are stored relative to the trap, so the world placement is multiplied by the inverse
    // of the trap's matrix.
    const Matrix4 local = Times(box, InvertRigidMatrix(GetMatrix()));
    auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), local, 0, shape);
    if (body != nullptr && !spentCollision_.AddBody(body)) delete body;
    // Empty masks let units and vehicles pass through the spent box, while other kinds can still
    // meet it.
    spentCollision_.SetKindMask(COLLISION_CLASS_UNIT, CollisionMask());
    spentCollision_.SetKindMask(COLLISION_CLASS_VEHICLE, CollisionMask());
    boxCentre_ = box.Row(3);
    boxRadius_ = radius;
    UseCollision(&spentCollision_, boxCentre_, boxRadius_);
}

// The offset is taken from the sensor bone if the model has it, else from the trap. Where there is
// terrain, the ground height replaces the computed one.
Vector3 EntityTrap::GetSensorPoint() const {
    const EntityTrapClass& c = *trapClass_;
    Matrix4 frame = GetMatrix();
    Matrix4 bone;
    if (c.sensorBone != 0)
        if (const RedModel* model = ModelOf(this); model != nullptr && model->GetBoneMatrix(c.sensorBone, &bone))
            frame = Times(bone, frame);
    Vector3 p = Transform(c.sensorOffset, frame);
    if (HasTerrain()) p.y = GetTerrainHeightRaw(p.x, p.z);
    return p;
}

void EntityTrap::Pose() { skeleton_.Sample(); }

// Starts at animTime_, so callers set that first. The animation is recorded even when no skeleton
// is posed, because Run compares currentAnimation_ to know what is playing.
void EntityTrap::PlayAnimation(const Animation* animation) {
    currentAnimation_ = animation;
    if (!skeleton_.IsPosed() || animation == nullptr) return;
    skeleton_.GetChannel().Play(animation, 30.0f);
    skeleton_.GetChannel().looping = false;
    skeleton_.GetChannel().Advance(animTime_);
    Pose();
}

bool EntityTrap::SensorFires() {
    const EntityTrapClass& c = *trapClass_;
    GameObject* near[kGatherCapacity];
    const Vector3 axis = Normalized(GetMatrix().Row(0));
    int n = 0;
    // Without a half width the sensor is a sphere round the sensor point. Otherwise it is a line
    // along the trap's X axis, as long as the model is wide.
    if (c.sensorHalfWidth <= 0.0f) {
        n = CollisionGatherInRadius(GetSensorPoint(), near, c.radius, kGatherCapacity, this, kGatherMask);
    } else {
        const RedModel* model = ModelOf(this);
        const float w = model != nullptr ? (model->GetBoundsMax().x - model->GetBoundsMin().x) * 0.5f : 0.0f;
        n = CollisionGatherAlongSegment(GetPosition() - axis * w, GetPosition() + axis * w, near, c.sensorHalfWidth);
        // Keeps the loop below inside the array.
        if (n > kGatherCapacity) n = kGatherCapacity;
    }
    for (int i = 0; i < n; ++i) {
        GameObject* o = near[i];
        if (o == nullptr || o == this || o->GetBoundRadius() <= c.minObjectRadius) continue;
        if (c.sensorHalfWidth > 0.0f) {
            const Vector3 centre = o->GetBoundCenter();
            // With a half width of 0.5 and an object of radius 2, the object's centre may lie up
            // to 2.5 from the trap along the axis.
            if (std::fabs(Dot(centre - GetPosition(), axis)) > o->GetBoundRadius() + c.sensorHalfWidth) continue;
            const Vector3& v = o->GetVelocity();
            if (std::fabs(Dot(v, axis)) < c.minSpeed) continue;
            // Skips objects still coming closer. One offset by +1 on the axis fires the trap
            // moving at +5 but not at -5, so it springs once the object has passed the centre.
            if (Dot(v, centre - GetBoundCenter()) < 0.0f) continue;
        }
        if (SideOf(o) != c.targetSide) continue;
        // The first match springs the trap and ends the search; triggered_ then keeps Run from
        // polling again.
        Solidify(c.solidWhenSprung);
        triggered_ = 1;
        SpawnChunks(1.0f);
        c.springSound.Play(&GetPosition(), nullptr);
        return true;
    }
    return false;
}

void EntityTrap::KillAtKillPoint() {
    const EntityTrapClass& c = *trapClass_;
    GameObject* near[kGatherCapacity];
    const int n = CollisionGatherInRadius(GetSensorPoint(), near, c.radius, kGatherCapacity, this, kGatherMask);
    int killed = 0;
    for (int i = 0; i < n; ++i) {
        GameObject* o = near[i];
        // No side is checked here: a sprung trap kills anything alive in range that is larger than
        // the minimum radius.
        if (o == nullptr || o->GetBoundRadius() <= c.minObjectRadius || !o->IsAlive()) continue;
        const DamageOwner nobody;
        o->Kill(&nobody, false);
        ++killed;
    }
    // The effect plays only when something was killed.
    if (killed == 0 || c.killEffect == 0) return;
    OvEffectClass* effect = OvEffectClass::Find(c.killEffect);
    OvEffectObject* instance = effect != nullptr ? effect->CreateInstance() : nullptr;
    if (instance == nullptr) return;
    Matrix4 offset = Matrix4::Identity();
    offset.Row(3) = c.killEffectOffset;
    instance->AttachToObjectWithOffset(this, &offset);
}

// Turns the trap into a wreck waiting for repair. The collision is not swapped here: resetting
// rebuildTimer_ starts the delay after which Run does that.
void EntityTrap::BecomeSpent() {
    const EntityTrapClass& c = *trapClass_;
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    SetHealth(0.0f, false);
    SetDamageCategory(kCategoryUnbuilt);
    SetState(kUnbuilt);
    if (c.unbuiltModel != nullptr) SetGeometry(c.unbuiltModel);
    if (EntityHologram* hologram = GetHologram()) hologram->BeginBuild();
    rebuildTimer_ = 0.0f;
    ShowChild(true);
    resetPending_ = 0;
    triggered_ = 0;
}

void EntityTrap::OnHealthChanged(bool notify, float delta) {
    const EntityTrapClass& c = *trapClass_;
    if (!IsMultiplayerClient() && GetHealth() <= 0.0f) SetHealth(0.0f, false);
    // Repair completes only at full health; partial repair leaves the trap unbuilt.
    if (GetState() == kUnbuilt && GetHealth() >= GetMaxHealth()) {
        // Must come before Solidify, since the swap unregisters the trap.
        if (c.childClass != nullptr) UseCollision(&trapClass_->builtCollision, savedCentre_, savedRadius_);
        Solidify(c.solidWhenRepaired);
        SetDamageFlags(GetDamageFlags() | kFlagAlive);
        SetState(kBuilt);
        SetGeometry(c.geometry);
        if (EntityHologram* hologram = GetHologram()) hologram->CompleteBuild();
        ShowChild(false);
        SetDamageCategory(kCategoryBuilt);
        resetPending_ = 1;
        triggered_ = 0;
        animTime_ = 0.0f;   // the reset plays from its start
        SetHealth(GetMaxHealth(), false);
    }
    GameObject::OnHealthChanged(notify, delta);
    // A built trap destroyed by damage is sprung too: Run then skips the sensor and plays the
    // spring through to the spent state.
    if (!IsAlive()) triggered_ = 1;
}

bool EntityTrap::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const EntityTrapClass& c = *trapClass_;
    GameObject* toucher = other->AsGameObject();
    // Touch kills only while the trap is sprung and not yet spent, and only the target side. The
    // base class handles the contact in every case.
    if (c.killOnTouch && GetState() == kBuilt && triggered_ != 0 && toucher != nullptr && toucher->IsAlive() &&
        SideOf(toucher) == c.targetSide) {
        const DamageOwner nobody;
        toucher->Kill(&nobody, false);
    }
    return EntityBuilding::OnCollision(contact, other, planes);
}

void EntityTrap::Render(int level, float alpha, uint32_t passFlags) {
    (void)level;
    // Being spent is not enough to hide the trap; the spent box must be in use as well, and Run
    // brings that in only after the rebuild delay.
    if (trapClass_->hideWhenSpent && GetState() == kUnbuilt && GetModel() == &spentCollision_) return;
    RenderModel(alpha, passFlags, skeleton_.IsPosed() ? &skeleton_.GetBones() : nullptr);
}

bool EntityTrap::Run(float dt) {
    // A negative, infinite or NaN step becomes 0, so the timers cannot run backwards or be
    // spoiled.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const EntityTrapClass& c = *trapClass_;
    if (GetTeam() == 0 && c.ownerSide != 0) {
        int32_t pick = 0;
        for (int32_t t = 1; t <= 7; ++t)
            if (const Team* team = Team::GetByIndex(t); team != nullptr && team->GetSideId() == c.ownerSide) pick = t;
        if (pick != 0) {
            SetTeam(pick);
            SetDisguiseTeam(pick);
        }
    }
    if (currentAnimation_ == nullptr && c.springAnimation != nullptr) {
        // The sprung pose until the reset arms it; the reset keeps its own start.
        const float resetStart = animTime_;
        animTime_ = AnimationSeconds(c.springAnimation);
        PlayAnimation(c.springAnimation);
        animTime_ = resetStart;
    }
    if (GetState() == kUnbuilt) {
        const bool due = rebuildTimer_ <= kRebuildDelay;
        rebuildTimer_ += dt;
        // True only in the step that crosses the delay, so the swap happens once each time the
        // trap is spent, though the timer runs on.
        if (due && rebuildTimer_ > kRebuildDelay) {
            if (c.childClass != nullptr) UseCollision(&spentCollision_, boxCentre_, boxRadius_);
            // Registers the trap again after the swap, and also one that was made passable when it
            // sprang.
            if (!IsRegistered()) RegisterAsStatic();
        }
        return true;
    }
    if (GetState() != kBuilt) return true;
    if (resetPending_ == 0) {
        if (triggered_ == 0 && !SensorFires()) return true;
        if (c.springAnimation != nullptr && currentAnimation_ != c.springAnimation) {
            animTime_ = 0.0f;
            PlayAnimation(c.springAnimation);
        }
        // The window catches the kill time in exactly one step. With a kill time of 0.5, a step
        // from 0.48 to 0.51 kills; the next starts past it. A kill time of 0 turns this off.
        if (c.killTime > 0.0f && animTime_ < c.killTime && c.killTime <= animTime_ + dt) KillAtKillPoint();
        animTime_ += dt;
        if (skeleton_.IsPosed() && skeleton_.GetChannel().GetAnimation() != nullptr) skeleton_.GetChannel().Advance(dt);
        Pose();
        // Without a spring animation the trap is spent in the same step in which it was triggered.
        if (c.springAnimation == nullptr || animTime_ >= AnimationSeconds(c.springAnimation)) BecomeSpent();
        return true;
    }
    // Repaired: the reset animation, then armed in the first pose of the spring animation.
    if (c.resetAnimation != nullptr) {
        if (currentAnimation_ != c.resetAnimation) PlayAnimation(c.resetAnimation);
        animTime_ += dt;
        if (skeleton_.IsPosed() && skeleton_.GetChannel().GetAnimation() != nullptr) skeleton_.GetChannel().Advance(dt);
        Pose();
        // The sensor is not polled until the reset has played out; without a reset animation the
        // trap arms at once.
        if (animTime_ < AnimationSeconds(c.resetAnimation)) return true;
    }
    resetPending_ = 0;
    if (c.springAnimation != nullptr) {
        // Back to 0 so that the kill time is measured from the start of the next spring.
        animTime_ = 0.0f;
        PlayAnimation(c.springAnimation);
    }
    return true;
}
