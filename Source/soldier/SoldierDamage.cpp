// The soldier's hits, pushes, burns, invisibility, status effects and death.
#include "Source/soldier/EntitySoldier.h"

#include "Source/ai/UnitMessage.h"

#include <cmath>

#include "Source/collision/CollisionClass.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/PowerupItem.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/weapons/Weapon.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr float kHitPush = 5.0f;
constexpr float kThrowSpeed = 9.0f;
constexpr float kInvisibilityAlertRadius = 20.0f;
constexpr int32_t kUnitMessageUnveiled = 22;
constexpr int32_t kChatterKilledByEnemy = 9;
constexpr uint32_t kRelationEnemyMask = 1u;   // bit (relation + 1) of relation -1
constexpr float kDropThrowSpeed = 3.0f;

bool IsSeatedState(SoldierState s) { return s == SoldierState::Seated || s == SoldierState::SeatedVisible; }

void RemoveEffect(KtlHandleRef<OvEffectObject>& handle) {
    // The effect may already be gone; the handle is cleared either way.
    if (OvEffectObject* effect = handle.Get()) effect->Remove();
    handle.Clear();
}

const char* StateName(SoldierState s) {
    switch (s) {
    case SoldierState::Dead: return "Dead";
    case SoldierState::DeadHero: return "DeadHero";
    case SoldierState::Thrown: return "Thrown";
    default: return "alive";
    }
}

}  // namespace

// Compares the direction's parts along the forward and right axes: 0 is along forward, 1 along
// right, 2 against forward, 3 against right. Parts of -0.9 forward and 0.3 right give 2. Ties go
// to the sides, so a zero direction gives 3.
int32_t EntitySoldier::HitQuadrant(const Vector3& direction) const {
    const Matrix4& m = GetMatrix();
    const float a = direction.x * m.m[2][0] + direction.y * m.m[2][1] + direction.z * m.m[2][2];
    const float b = direction.x * m.m[0][0] + direction.y * m.m[0][1] + direction.z * m.m[0][2];
    if (std::fabs(a) > std::fabs(b)) return a > 0.0f ? 0 : 2;
    return b > 0.0f ? 1 : 3;
}

// Shows the hit first (quadrant, reaction, damage indicator), then hands it to the Damageable
// step. If that returns true nothing more happens; otherwise the hit pushes the soldier, and the
// result is whether this is a multiplayer client.
bool EntitySoldier::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition,
                               int32_t part, uint32_t damageFlags) {
    if (!IsAlive()) return false;
    // A missing or non-finite direction becomes zero, which adds no speed in the push below.
    const Vector3 d = direction != nullptr && IsFinite(*direction) ? *direction : Vector3(0.0f, 0.0f, 0.0f);
    const int32_t quadrant = HitQuadrant(d);
    // The quadrant takes the top two bits and the lower six are kept; quadrant 2 sets 0x80.
    hitFlags_ = static_cast<uint8_t>((hitFlags_ & 0x3F) | (quadrant << 6));
    if (animator_ != nullptr && animator_->GetOwner() == this) animator_->PlayHitReaction(quadrant);
    if (const int32_t local = GetLocalPlayerIndex(); local >= 0) {
        Matrix4 inverse;
        // The indicator needs the direction in the soldier's own axes. As a normal it is only
        // rotated, so his position does not matter.
        InvertRigidMatrix(&inverse, GetMatrix());
        Vector3 localDirection;
        D3DXVec3TransformNormal(&localDirection, &d, &inverse);
        StatusDisplay::FlashDamageIndicator(local, localDirection);
    }
    // "ObjectDamage" is the Damageable step's, once per hit.
    if (Damageable::TakeDamage(desc, &d, hitPosition, part, damageFlags)) return true;
    if (part == 0 && desc != nullptr) {
        DamageOwner last = GetLastDamage();
        GameObject* killer = last.GetAttackingObject();
        if (last.character != nullptr && last.character->GetPlayerIndex() >= 0 && killer != nullptr &&
            killer->GetTeamRelation(this) < 0)
            PlayUnitChatter(kChatterKilledByEnemy, this, nullptr, killer);
    }
    ApplyHitPush(d);
    return IsMultiplayerClient();
}

// On foot the push just adds speed. A seated soldier is taken out of his seat instead, which a
// multiplayer client leaves undone.
void EntitySoldier::ApplyHitPush(const Vector3& direction) {
    if (!IsFinite(direction)) return;
    if (!IsSeatedState(state_)) {
        velocity_ += direction * kHitPush;
        return;
    }
    Character* c = GetCharacter();
    if (IsMultiplayerClient() || c == nullptr) return;
    if (c->GetRemoteControlled() != nullptr) EndRemoteControl();
    Controllable* seat = c->GetVehicle();
    if (seat == nullptr) return;
    const GameObject* vehicle = seat->GetEntity();
    // Asked before LeaveVehicle, while the soldier still sits in the seat.
    const bool keepsRider = seat->KeepsRider();
    LeaveVehicle(vehicle != nullptr && vehicle->IsAlive(), false);
    if (!keepsRider) {
        // The added height lifts him clear of the vehicle: a level direction and a random value of
        // 0.5 give (0.4 + 0.15) * 9 = 4.95 upward.
        velocity_ = Vector3(direction.x, direction.y + 0.4f + 0.3f * RandomFloat(), direction.z) * kThrowSpeed;
        BeThrown();
    }
}

void EntitySoldier::ApplyAreaDamage(const Vector3& point, float innerRadius, float outerRadius,
                                    const DamageDesc& desc) {
    if (Character* c = GetCharacter()) {
        if (Controllable* seat = c->GetVehicle()) {
            const GameObject* container = seat->GetEntity();
            // Anyone riding in another object takes no area damage here, unless that object is of
            // the static class.
            if (container != nullptr && container != this && container->GetCollisionClass() != COLLISION_CLASS_STATIC)
                return;
        }
    }
    // Only a blast that kills pushes from here, so the state before the damage has to be
    // remembered.
    const bool wasAlive = IsAlive();
    GameObject::ApplyAreaDamage(point, innerRadius, outerRadius, desc);
    if (wasAlive && !IsAlive()) {
        Vector3 away = GetMatrix().Row(3) - point;
        // A blast centred on the soldier has no direction to push in.
        if (D3DXVec3LengthSq(&away) > 1e-8f) {
            D3DXVec3Normalize(&away, &away);
            ApplyHitPush(away);
        }
    }
}

// Soldiers already thrown, tumbling, getting up or seated are not pushed. For the rest the
// strength falls off with the distance between the two radii's settings and goes to ApplyImpulse.
void EntitySoldier::ApplyBlastPush(const Vector3& centre, float innerRadius, float outerRadius, float strength,
                                   bool set) {
    switch (state_) {
    case SoldierState::Thrown:
    case SoldierState::Tumble:
    case SoldierState::GetUp:
    case SoldierState::Seated:
    case SoldierState::SeatedVisible: return;
    default: break;
    }
    if (!IsFinite(centre) || !std::isfinite(strength)) return;
    if (soldierClass_->CountChunkKinds() > 0) {
        // Only classes with chunk kinds can burst. When the roll misses, a health below -4 is
        // raised to -4: -10 becomes -4.
        if (RandomFloat() <= soldierClass_->GibChance) {
            moveFlags_ |= kMoveBlasted;   // bursts into debris when it dies; no push
            return;
        }
        if (GetHealth() < -4.0f) SetHealth(-4.0f, true);
    }
    const Vector3 d = GetBoundCenter() - centre;
    const float distance = D3DXVec3Length(&d);
    if (!(distance > 0.0001f)) return;
    const float f = ComputeAreaDamageFactor(this, distance, innerRadius, outerRadius);
    if (!(f > 0.0f)) return;
    // The lift of 0.6 is added without renormalising, so a level push has a length of about 1.17.
    // With f = 0.5 and strength 20 the magnitude is 10.
    ApplyImpulse(d / distance + Vector3(0.0f, 0.6f, 0.0f), f * strength, set);
}

void EntitySoldier::OnHealthChanged(bool notify, float delta) {
    // Losing health plays class effect 0, except while the heal channel is active.
    if (delta < 0.0f && !recharge_.IsActive(TimedChannels::kHeal)) PlayClassEffect(0);
    Damageable::OnHealthChanged(notify, delta);
}

int32_t EntitySoldier::PickDropEntry(const float* chances, int32_t count, float r) {
    for (int32_t i = 0; i < count; ++i) {
        const float chance = chances[i];
        if (std::isfinite(chance) && chance > 0.0f) r -= chance;
        if (r < 0.0f) return i;
    }
    return -1;
}

void EntitySoldier::DropItem() {
    // Cleared before any early return, so the log line in OnDestroyed does not report an older
    // drop.
    lastDropClass_ = nullptr;
    lastDrop_.Clear();
    const int32_t n = soldierClass_->DropCount < EntitySoldierClass::kMaxDrops ? soldierClass_->DropCount : EntitySoldierClass::kMaxDrops;
    if (IsMultiplayerClient() || (GetDamageFlags() & kFlagRemoved) != 0 || n <= 0) return;
    const int32_t entry = PickDropEntry(soldierClass_->DropChances, n, RandomFloat());
    if (entry < 0) return;
    EntityClass* cls = soldierClass_->DropClasses[entry];
    if (cls == nullptr || !PowerupItem::PoolHasRoom()) return;
    EntityDesc desc;
    desc.placement = Matrix4::Identity();
    desc.placement.Row(3) = GetBoundCenter();
    desc.objectId = static_cast<uint32_t>(-1);
    desc.constructValue = 0.001f;
    Entity* made = cls->CreateObject(desc);
    if (made == nullptr) return;
    lastDropClass_ = cls;
    if (made->IsKindOf(GameObject::kTypeId)) {
        auto* item = static_cast<GameObject*>(made);
        lastDrop_.Set(item);
        // A body moving faster than 3 passes its velocity on to the item; otherwise the item
        // leaves sideways at 3.
        if (D3DXVec3LengthSq(&velocity_) > kDropThrowSpeed * kDropThrowSpeed)
            item->SetVelocity(velocity_);
        else
            item->SetVelocity(GetMatrix().Row(0) * kDropThrowSpeed);
    }
}

void EntitySoldier::OnDestroyed() {
    // This can run twice for one death. dead_ guards the one-time work, while the choice of death
    // state below runs on each call.
    const bool first = !dead_;
    if (first) {
        dead_ = true;
        SetDamageFlags(GetDamageFlags() & ~Damageable::kFlagAlive);
        for (int32_t channel = 0; channel < 2; ++channel) {
            const int32_t slot = channelWeapon_[channel];
            Weapon* w = slot >= 0 ? weapons_[slot] : nullptr;
            if (w != nullptr && w->IsSelected()) w->Deselect(channel, 0);
        }
        DropItem();
        if (const int32_t player = GetPlayerIndex(); player >= 0) {
            ResetPlayerInput(player);
            if (const int32_t local = GetLocalPlayerIndex(); local >= 0) {
                MotionBlurEffect::Cancel(local);
                ResetFirstPersonModel(local, false);
                SetFirstPersonModel(local, 0, -2, nullptr, 0);
            }
            // A soldier removed without a death keeps the player's view as it is. For a hero no
            // attacker is handed to the new view.
            if ((GetDamageFlags() & kFlagRemoved) == 0) {
                const bool hero = IsHeroClass(static_cast<const EntityClass*>(soldierClass_));
                DamageOwner& last = GetCheckedLastDamage();
                BecomeViewOfBlended(player, 0.0f, hero ? nullptr : last.character);
            }
        }
        if (GetCollisionClass() == COLLISION_CLASS_ANIMATED) {
            // A unit direction straight up, so a soldier who is not seated rises at an extra 5.
            ApplyHitPush(Vector3(0.0f, 1.0f, 0.0f));
        } else if (!Controllable::IsRunning()) {
            if (Character* c = GetCharacter()) {
                if (c->GetRemoteControlled() != nullptr) EndRemoteControl();
                if (Controllable* seat = c->GetVehicle()) {
                    const GameObject* vehicle = seat->GetEntity();
                    LeaveVehicle(vehicle != nullptr && vehicle->IsAlive(), false);
                }
            }
        }
    }
    // The death state, unless thrown (a thrown soldier dies on landing, when this runs again).
    if (state_ != SoldierState::Thrown) {
        const bool hero = IsHeroClass(static_cast<const EntityClass*>(soldierClass_)) ||
                          (soldierClass_->SoldierFlags & EntitySoldierClass::kFlagAltDeath) != 0;
        if (!hero) {
            SetState(SoldierState::Dead);
        } else {
            // A hero who dies in the air is thrown first; the call on landing then finds him
            // outside these states or still Thrown.
            switch (state_) {
            case SoldierState::Jump:
            case SoldierState::JetJump:
            case SoldierState::JetHover:
            case SoldierState::Fall:
            case SoldierState::AirTumble: SetState(SoldierState::Thrown); break;
            default: SetState(SoldierState::DeadHero); break;
            }
        }
    }
    // The log, the base class's death and the shutdown of sounds happen once.
    if (!first) return;
    const Character* c = GetCharacter();
    if (c != nullptr && c->IsHuman()) StopPlayerRumble(c->GetPlayerIndex());
    const char* className = soldierClass_->GetNameText();
    SK_LOG(LOG_INFORM, "soldier %s of character %d dies: %s, drops %s", className[0] != 0 ? className : "?",
           c != nullptr ? c->GetIndex() : -1, StateName(state_),
           lastDropClass_ != nullptr && lastDropClass_->GetNameText()[0] != 0 ? lastDropClass_->GetNameText()
                                                                              : (lastDropClass_ != nullptr ? "?" : "nothing"));
    GameObject::OnDestroyed();
    HandleDeath();
    Controllable::Start(0, 2);   // its frame removes the body
    VehicleEngine::Shutdown();   // the jet-pack sound
    soldierClass_->LocalHeroMusic.Stop();
    soldierClass_->OtherHeroMusic.Stop();
}

// ---- Damage over time ----

void EntitySoldier::SetDamageOverTime(bool flag, const DamageOwner& owner, float duration, float rate) {
    // The negated comparison refuses NaN and negative durations, the second test infinity.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) return;
    // A new burn can lengthen the time but not shorten it: with 5 seconds left, a burn of 2 keeps
    // 5. Its rate and owner replace the old ones all the same.
    if (duration > burnTime_) burnTime_ = duration;
    burnFlags_ = flag ? (burnFlags_ | 1u) : (burnFlags_ & ~1u);
    // The old effects go at once; UpdateDamageOverTime creates them again from the stored names
    // while the burn lasts.
    for (auto& effect : burnEffects_) RemoveEffect(effect);
    burnRate_ = std::isfinite(rate) ? rate : 0.0f;
    burnOwner_ = owner;
}

// Only records the choice; the effect itself is made in UpdateDamageOverTime.
void EntitySoldier::SetBurnEffect(int32_t slot, uint32_t bone, uint32_t effectName) {
    if (slot < 0 || slot >= kBurnEffects) return;
    burnEffectBones_[slot] = bone;
    burnEffectNames_[slot] = effectName;
}

void EntitySoldier::UpdateDamageOverTime(float dt) {
    if (!IsAlive() || !std::isfinite(dt)) return;
    // Time is taken off before the damage, so the step that uses up the burn does none: 0.25
    // seconds left at steps of 0.1 gives two portions.
    burnTime_ -= dt;
    if (burnTime_ < 0.0f) burnTime_ = 0.0f;
    if (burnTime_ > 0.0f) {
        if (burnRate_ != 0.0f) {
            // The rate is per second: 10 at a step of 0.1 does 1.
            DamageDesc d(burnOwner_, burnRate_ * dt);
            ApplyDamage(&d, kDamageShieldAndHealth);
        }
        // The damage may just have killed him, and a dead soldier gets no new burn effects.
        if (!IsAlive()) return;
        for (int i = 0; i < kBurnEffects; ++i) {
            // Slots without a name and effects still present are skipped, so only lost or new ones
            // are created.
            if (burnEffectNames_[i] == 0 || burnEffects_[i].Get() != nullptr) continue;
            OvEffectClass* cls = OvEffectClass::Find(burnEffectNames_[i]);
            OvEffectObject* effect = cls != nullptr ? cls->CreateInstance() : nullptr;
            if (effect == nullptr) continue;
            effect->AttachToObject(this);
            burnEffects_[i].Set(effect);
        }
    } else {
        for (auto& effect : burnEffects_) RemoveEffect(effect);
    }
}

// ---- Invisibility ----

void EntitySoldier::SetInvisibility(float fraction) {
    const float f = std::isfinite(fraction) ? (fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction)) : 0.0f;
    const uint8_t old = cloak_;
    cloak_ = static_cast<uint8_t>(f * 255.0f);
    // Told once, on crossing from 245 or more to 244 or less, and not on each step of a fade. A
    // fraction of 0.97 is stored as 247, 0.96 as 244, so going from one to the other alerts
    // enemies within the radius.
    if (old >= 245 && cloak_ <= 244) {
        UnitMessage unveiled;
        UnitMessage::Init(unveiled, kUnitMessageUnveiled, this);
        BroadcastToAIControllersInRadius(unveiled, GetMatrix().Row(3), kInvisibilityAlertRadius, nullptr, GetTeam(),
                                         kRelationEnemyMask);
    }
}

// ---- Class effects ----

void EntitySoldier::StartClassEffect(int32_t entry) {
    if (entry < 0 || entry >= kClassEffects) return;
    // A name of zero means the class has no effect for this entry.
    const uint32_t name = soldierClass_->AttachedEffectNames[entry];
    if (name == 0) return;
    KtlHandleRef<OvEffectObject>& handle = classEffects_[entry];
    if (OvEffectObject* running = handle.Get()) {
        if (running->IsActive()) return;
        running->Remove();   // a faded one gives way
        handle.Clear();
    }
    OvEffectClass* cls = OvEffectClass::Find(name);
    OvEffectObject* effect = cls != nullptr ? cls->CreateInstance() : nullptr;
    if (effect == nullptr) return;
    effect->AttachToObject(this);
    handle.Set(effect);
}

void EntitySoldier::StopClassEffect(int32_t entry) {
    if (entry >= 0 && entry < kClassEffects) RemoveEffect(classEffects_[entry]);
}

// Entries 3 to 6 are left out because UpdateRechargeEffects starts and stops them; other values do
// nothing.
void EntitySoldier::PlayClassEffect(int32_t entry) {
    if (entry == 0 || entry == 1 || entry == 2 || entry == 7) StartClassEffect(entry);
}

bool EntitySoldier::RechargeEffectAllowed() const {
    // Even a partial cloak forbids the recharge effects.
    return cloak_ == 0 && (Controllable::IsRunning() || GetCollisionClass() == COLLISION_CLASS_ANIMATED);
}

void EntitySoldier::UpdateRechargeEffects() {
    // Entries 3 to 6 follow channels C, A, B and D.
    static constexpr int32_t kChannelOfEntry[4] = {2, 0, 1, 3};
    // When this is false, all four effects are stopped, whatever their channels are doing.
    const bool allowed = RechargeEffectAllowed();
    for (int32_t i = 0; i < 4; ++i) {
        if (allowed && recharge_.IsActive(kChannelOfEntry[i]))
            StartClassEffect(3 + i);
        else
            StopClassEffect(3 + i);
    }
}

void EntitySoldier::StopClassEffect7() {
    // The handle stays set so the effect can fade; the next StartClassEffect removes it once it is
    // no longer active.
    if (OvEffectObject* effect = classEffects_[7].Get()) effect->Deactivate();
}

void EntitySoldier::StopJetEffect() {
    if (VehicleEngine::IsOn()) VehicleEngine::TurnOff(soldierClass_, GetMatrix().Row(3), velocity_);
    RemoveEffect(jetEffect_);
}

void EntitySoldier::StopIdleJetEffect() { RemoveEffect(idleJetEffect_); }

void EntitySoldier::StopAllEffects() {
    StopJetEffect();
    StopIdleJetEffect();
    for (auto& effect : classEffects_) RemoveEffect(effect);
    // This does not end the burn: with burnTime_ left, UpdateDamageOverTime makes the effects
    // again for a living soldier.
    for (auto& effect : burnEffects_) RemoveEffect(effect);
}
