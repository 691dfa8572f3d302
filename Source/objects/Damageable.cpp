/*
 * Applies hits, kills, regeneration and revival to an object's health and shield, and drives the
 * sounds, flashes, effects and events that follow. A hit enters through TakeDamage or ApplyDamage
 * and reaches DealDamage, which lets DamageRules::Compute work on a copy, writes the result back
 * and then notifies. Health changes made here end in ReactToHealthChange, unless an override of
 * OnHealthChanged replaces it; that is where the alive bit clears. While dealing_ is set, a death
 * is only marked as pending, and EndDealing runs OnDestroyed once the outermost operation is
 * finished. On a multiplayer client DealDamage turns into PredictDamage, which gives feedback
 * without changing state.
 */
#include "Source/objects/Damageable.h"

#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/script/GameEventServices.h"

namespace {

// Also the answer for an object without a class, so DealDamage leaves both cases out of the
// attacker's damage tally.
constexpr int32_t kNoVehicleType = 9;
constexpr uint8_t kFlashRed = 0xDF;
constexpr uint8_t kFlashGreen = 0x20;
constexpr uint8_t kFlashBlue = 0x20;

bool IsHumanCharacter(const Character* c) { return c != nullptr && c->playerIndex >= 0; }

int32_t SeatPlayerIndex(const Controllable* seat) { return seat != nullptr ? seat->GetPlayerIndex() : -1; }
Character* SeatCharacter(const Controllable* seat) { return seat != nullptr ? seat->GetCharacter() : nullptr; }

// Calls f(seat controllable) for every seat of the object, its own
// controllable first when it is not in the seat list.
template <class F>
void ForEachSeat(GameObject* owner, F&& f) {
    if (owner == nullptr) return;
    Controllable* own = owner->GetControllable();
    // The first pass only looks for the object's own controllable. Without it, a controllable that
    // is also in the seat list would be visited twice and get two flashes or two messages for one
    // hit.
    bool ownSeen = false;
    for (GameObject::SeatList::Iterator it(owner->GetSeatList()); it.Get() != nullptr; it.Next()) {
        if (it.Get() == own) ownSeen = true;
    }
    if (own != nullptr && !ownSeen) f(own);
    for (GameObject::SeatList::Iterator it(owner->GetSeatList()); it.Get() != nullptr; it.Next()) f(it.Get());
}

bool HasLocalPlayerSeat(GameObject* owner) {
    bool found = false;
    ForEachSeat(owner, [&](Controllable* seat) {
        if (SeatPlayerIndex(seat) >= 0) found = true;
    });
    return found;
}

// Invincibility cheat: local game and a local player in a seat of the owner.
bool IsInvincible(GameObject* owner) {
    // The cheapest tests come first, so the seats are walked only with the cheat on in a local
    // game. HasLocalPlayerSeat itself checks just for an index of 0 or more and relies on the
    // network test here.
    return DamageRules::IsInvincibilityCheat() && !IsNetworkGame() && HasLocalPlayerSeat(owner);
}

}  // namespace

bool IsCharacterSpawnProtected(const Character* character) {
    return character != nullptr &&
           DamageRules::IsSpawnProtected(GetNetTime(), character->spawnTime, DamageRules::GetSpawnProtectionTime());
}

namespace {

bool IsSpawnProtected(GameObject* owner) {
    if (owner == nullptr || !IsNetworkGame()) return false;
    const Controllable* controllable = owner->GetControllable();
    // Looks at the object's own controllable only, unlike the invincibility test, which accepts a
    // player in any seat.
    if (SeatPlayerIndex(controllable) < 0) return false;
    return IsCharacterSpawnProtected(SeatCharacter(controllable));
}

int32_t VehicleTypeOf(GameObject* owner) {
    const GameObjectClass* cls = owner != nullptr ? owner->GetObjectClass() : nullptr;
    return cls != nullptr ? cls->GetVehicleType() : kNoVehicleType;
}

void FlashLocalPlayers(GameObject* owner, float healthTaken, float health) {
    // One strength sets both length and opacity: 5 damage leaving 50 health gives 0.5, so 0.225 s
    // at alpha 80; the maximum is 0.3 s at alpha 128.
    const float g = DamageRules::FlashStrength(healthTaken, health);
    const float duration = DamageRules::FlashDuration(g);
    const uint8_t alpha = DamageRules::FlashAlpha(g);
    ForEachSeat(owner, [&](Controllable* seat) {
        const int32_t player = SeatPlayerIndex(seat);
        if (player >= 0) StartScreenFlash(player, duration, kFlashRed, kFlashGreen, kFlashBlue, alpha);
    });
}

// Death sound when the owner died, else the hurt sound when `hurt`.
void PlayHitSound(GameObject* owner, bool alive, bool hurt, bool byCharacter) {
    if (owner == nullptr) return;
    if (!alive) {
        owner->PlayDeathSound();
    } else if (hurt) {
        owner->PlayHurtSound(byCharacter);
    }
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

Damageable::Damageable() = default;

Damageable::~Damageable() {
    // Works in a destructor because it touches only this class's members; AsGameObject would no
    // longer reach the derived object here.
    StopDamageEffects();
    for (SoundInstance& sound : damageSounds_) sound.Release();
}

DamageOwner& Damageable::GetCheckedLastDamage() {
    lastDamage_.ValidateObject();
    return lastDamage_;
}

KtlHandled* Damageable::GetDamageEffect(int i) {
    if (i < 0 || i >= kDamageEffects) return nullptr;
    return damageEffects_[i].Get();
}

void Damageable::ChangeHealth(float value, bool notify, const DamageOwner* owner) {
    // Keeps a client from reaching 0 by itself, so the death is left to the host.
    if (IsMultiplayerClient() && value <= 0.0f) value = 0.0001f;
    // Needed besides the test in SetHealth, because the line above can produce the current value:
    // a client already at 0.0001 that is given 0 stops here.
    if (value == health_) return;
    // Stored before the notification, so code that runs because of the change, including
    // OnDestroyed, finds the new cause.
    if (owner != nullptr) {
        lastDamage_ = *owner;
        lastDamage_.ValidateObject();
    }
    const float old = health_;
    health_ = value;
    if (notify) {
        OnHealthChanged(true, old - value);
    } else {
        // The qualified name bypasses overrides, so a silent change runs only this class's
        // reaction.
        Damageable::OnHealthChanged(false, 0.0f);
    }
}

void Damageable::SetShield(float value) {
    if (value == shield_) return;
    const float old = shield_;
    shield_ = value;
    OnShieldChanged(old - value);
}

void Damageable::Regenerate(float dt) {
    if (healthRegen_ != 0.0f && health_ < maxHealth_) {
        // A negative rate drains health. There is no lower limit here as there is for the shield,
        // so a drain to 0 or below goes through the normal death handling.
        const float next = health_ + healthRegen_ * dt;
        SetHealth(next < maxHealth_ ? next : maxHealth_, true);
    }
    if (shieldRegen_ != 0.0f && shield_ < maxShield_) {
        float next = shield_ + shieldRegen_ * dt;
        if (next < 0.0f) next = 0.0f;
        if (next > maxShield_) next = maxShield_;
        SetShield(next);
    }
    effectTimer_ = effectTimer_ - dt > 0.0f ? effectTimer_ - dt : 0.0f;
}

void Damageable::RestoreFull() {
    health_ = maxHealth_;
    shield_ = maxShield_;
    lastDamage_.Reset();
}

void Damageable::Revive() {
    if (IsAlive()) return;
    RestoreFull();
    // The flags are set before OnRestored so that the hook sees a live object. The removed bit
    // goes too, since MarkRemoved may be what ended it.
    flags_ = (flags_ | kFlagAlive) & ~kFlagRemoved;
    OnRestored();
}

void Damageable::MarkRegionDamageTime() { regionDamageTime_ = GetMissionTime(); }

bool Damageable::ApplyDamage(const DamageDesc* desc, uint32_t damageFlags) {
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    DealDamage(desc, damageFlags, false, &zero, GetDamageMultiplier(-1));
    return IsAlive();
}

bool Damageable::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition,
                            int32_t part, uint32_t damageFlags) {
    if (desc == nullptr) return IsAlive();
    DamageDesc d = *desc;
    const bool attackerHuman = IsHumanCharacter(d.owner.character);
    const float m = DamageRules::WeakSpotMultiplier(GetDamageMultiplier(part), GetDifficultyLevel(), attackerHuman);
    GameObject* attackerObject = d.owner.GetAttackingObject();
    // Read before DealDamage, which may clear the bit; the award step needs the state from before
    // and after the hit.
    const bool wasAlive = IsAlive();
    GameObject* owner = AsGameObject();

    // Asked from the attacker's side, while DealDamage looks up the relation from the target's
    // team, so one result cannot stand in for the other.
    const bool enemyAttacker =
        attackerObject != nullptr && owner != nullptr && attackerObject->GetTeamRelation(owner) < 0;
    // m is already cut for attackers that are not human: a part multiplier of 2 at difficulty 2
    // becomes 1 for a bot, so it gets neither the statistic nor the effect. The category test
    // excludes weapons that are weak against this target.
    if (m > 1.0f && enemyAttacker && d.CategoryMultiplier(GetDamageCategory()) >= 1.0f) {
        if (!IsMultiplayerClient() && d.owner.character != nullptr)
            if (CharacterStats* stats = d.owner.character->GetStats()) stats->RecordEnemyHit();
        if (hitPosition != nullptr) PlaceWeakSpotEffect(*hitPosition);
    }

    Vector3 hitPoint(0.0f, 0.0f, 0.0f);
    if (owner != nullptr) {
        Vector3 flat(direction != nullptr ? direction->x : 0.0f, 0.0001f, direction != nullptr ? direction->z : 0.0f);
        const float length = D3DXVec3Length(&flat);
        flat = flat / length;   // y = 0.0001 keeps the length above 0
        // This is a point 30 units back along the flattened direction, not hitPosition: a target
        // at x = 100 hit along +x gives about x = 70. Without a direction only the tiny y remains
        // and normalizes to straight up, so the point lies 30 below the target.
        hitPoint = owner->GetPosition() - flat * 30.0f;
    }
    DealDamage(&d, damageFlags, true, &hitPoint, m);

    const int16_t awardCategory = GetWeaponAwardCategory(d.owner.weapon);
    // Runs after DealDamage so that !IsAlive() can tell a kill from a hit. The attacking object is
    // asked for again, because the pointer fetched before the hit may be out of date by now.
    if (wasAlive && d.owner.weapon != nullptr && d.owner.character != nullptr && enemyAttacker &&
        d.owner.GetAttackingObject() != nullptr && awardCategory >= 0 && !IsMultiplayerClient()) {
        if (CharacterAwards* awards = d.owner.character->GetAwards())
            awards->AddProgress(awardCategory, !IsAlive(), m > 1.0f, GetDamageCategory(), false, false, 1);
    }
    return IsAlive();
}

void Damageable::DealDamage(const DamageDesc* desc, uint32_t damageFlags, bool notify, const Vector3* hitPoint,
                            float partMultiplier) {
    if (desc == nullptr || IsMissionOver()) return;
    if (IsMultiplayerClient()) {
        PredictDamage(desc, damageFlags, partMultiplier);
        return;
    }
    // A copy, because ValidateObject can change the owner record and the caller's description is
    // const.
    DamageDesc d = *desc;
    d.owner.ValidateObject();
    GameObject* owner = AsGameObject();
    Character* attacker = d.owner.character;
    const bool aliveAtEntry = IsAlive();
    // Counted before the formula runs, so hits that Compute then stops are included.
    if (attacker != nullptr && !IsIndestructible())
        if (CharacterStats* stats = attacker->GetStats()) stats->RecordHit();

    DamageSituation situation;
    situation.invincible = IsInvincible(owner);
    situation.spawnProtected = !situation.invincible && IsSpawnProtected(owner);
    // A target without a game object counts as relation 0, which means no friendly-fire scaling.
    situation.teamRelation = owner != nullptr ? GameObject::GetTeamRelationRow(owner->GetTeam(), d.owner.team) : 0;
    situation.attackerIsBot = attacker != nullptr && attacker->playerIndex < 0;
    situation.attackerIsHuman = IsHumanCharacter(attacker);
    situation.targetHeldByHuman =
        owner != nullptr && SeatPlayerIndex(owner->GetControllable()) >= 0;
    situation.friendlyFireScale = DamageRules::GetFriendlyFireScale();

    // Compute changes this copy; the members are written further down, and only for the parts that
    // were really hit.
    DamageState state;
    state.health = health_;
    state.maxHealth = maxHealth_;
    state.shield = shield_;
    state.maxShield = maxShield_;
    state.floorFraction = floorFraction_;
    state.flags = flags_;
    const DamageOutcome out = DamageRules::Compute(state, d, damageFlags, partMultiplier, situation);
    // Must come before the stop test: a friendly bot's hit is stopped but still recorded.
    if (out.recordLastDamage) lastDamage_ = d.owner;
    if (out.stop != DamageStop::None) return;

    // A death during this hit is reported after "ObjectDamage".
    const bool outerDealing = dealing_;
    // The previous value is kept because a notification can lead to damage on this same object.
    // The inner call then restores true and leaves OnDestroyed to the outer one.
    dealing_ = true;
    if (out.shieldHit) {
        // Written before the notification, because OnShieldChanged sends shield_ itself in the
        // event.
        shield_ = state.shield;
        OnShieldChanged(out.shieldTaken);
        ReportHit(&d, notify, hitPoint, 0.0f);
    }
    if (out.healthHit) {
        health_ = state.health;
        OnHealthChanged(false, out.healthTaken);
        ReportHit(&d, notify, hitPoint, out.healthTaken);
        if (out.large && IsAlive()) FlashLocalPlayers(owner, out.healthTaken, health_);
        // OnHealthChanged above has already cleared the alive bit if this hit killed, so IsAlive()
        // selects the death sound, while OnDestroyed is still waiting. A death sounds whatever the
        // flags; the hurt sound needs a large hit and its flag.
        PlayHitSound(owner, IsAlive(), out.large && (damageFlags & kDamageHurtSound) != 0, attacker != nullptr);
    }

    // The tally covers one target at a time, skips the attacker's own team and restarts at 0 when
    // the target changes.
    if (attacker != nullptr && owner != nullptr && VehicleTypeOf(owner) != kNoVehicleType &&
        owner->GetTeam() != d.owner.team) {
        if (attacker->lastDamagedObject == owner) {
            attacker->damageDealt += out.total;
        } else {
            attacker->lastDamagedObject = owner;
            attacker->damageDealt = 0.0f;
        }
    }

    // Hits on an object that was already dead raise no "ObjectDamage" and give no credit.
    if (aliveAtEntry && out.applied) {
        if (Character* last = lastDamage_.character) last->NoteDamageDealt(owner != nullptr ? owner->GetTeam() : 0, partMultiplier);
        if (owner != nullptr) FireObjectDamage(owner, &GetCheckedLastDamage());
    }
    // Has to be reached whenever dealing_ was set above, or a pending death would never be carried
    // out; an early return added in between would break this.
    EndDealing(outerDealing);
}

void Damageable::PredictDamage(const DamageDesc* desc, uint32_t damageFlags, float partMultiplier) {
    if (desc == nullptr) return;
    GameObject* owner = AsGameObject();
    const Character* attacker = desc->owner.character;
    float amount = desc->amount * partMultiplier * desc->owner.scale;
    // Friendly here means the same team number, not the relation table that DealDamage uses.
    if (owner != nullptr && desc->owner.team == owner->GetTeam()) {
        if (attacker != nullptr && attacker->playerIndex < 0 &&
            SeatPlayerIndex(owner->GetControllable()) >= 0)
            return;
        amount *= DamageRules::GetFriendlyFireScale();
    }
    if ((damageFlags & kDamageHealth) == 0 || IsIndestructible()) return;
    const float h = desc->CategoryMultiplier(GetDamageCategory()) * amount;
    // Compared with the health before the hit, as nothing is subtracted on a client. At 100
    // health, 2 damage is not enough here, though DealDamage would call it large against the
    // remaining 98. The shield is not considered either.
    if (!(h > 0.0f) || !(h > 0.02f * health_)) return;
    FlashLocalPlayers(owner, h, health_);
    PlayHitSound(owner, IsAlive(), (damageFlags & kDamageHurtSound) != 0, attacker != nullptr);
}

void Damageable::ReportHit(const DamageDesc* desc, bool notify, const Vector3* hitPoint, float applied) {
    if (desc == nullptr || desc->owner.character == nullptr) return;
    // Uses the plain amount, without part multiplier, owner scale or friendly-fire scale, so the
    // alert level reflects the weapon rather than the health lost.
    const float h = desc->CategoryMultiplier(GetDamageCategory()) * desc->amount;
    const float s = desc->shieldMultiplier * desc->amount;
    if (!(h > 1.0f) && !(s > 1.0f)) return;
    GameObject* owner = AsGameObject();
    // 30 damage against a maximum of 200 gives the victim 0.15 and the attacker a tenth of that,
    // 0.015.
    const float level = maxHealth_ > 0.0f ? Clamp01(h / maxHealth_) : 0.0f;
    if (owner != nullptr) {
        if (Character* victim = SeatCharacter(owner->GetControllable())) FeedAiAlert(victim, level);
    }
    FeedAiAlert(desc->owner.character, level * 0.1f);
    const Vector3 point = hitPoint != nullptr ? *hitPoint : Vector3(0.0f, 0.0f, 0.0f);
    ForEachSeat(owner, [&](Controllable* seat) {
        SendUnitHitMessage(seat, point, desc->owner.character, notify, applied);
    });
}

void Damageable::Kill(const DamageOwner* owner, bool checked) {
    if (IsAlive() && owner != nullptr) {
        lastDamage_ = *owner;
        lastDamage_.ValidateObject();
    }
    // Placed after the last-damage update, so a client records the cause of the kill but changes
    // nothing else.
    if (IsMultiplayerClient()) return;
    GameObject* self = AsGameObject();
    // A checked kill respects only the invincibility cheat; spawn protection does not stop it.
    if (checked && IsInvincible(self)) return;
    if (health_ > 0.0f) {
        if (self != nullptr) self->PlayDeathSound();
        health_ = 0.0f;
    }
    const bool outerDealing = dealing_;
    dealing_ = true;
    // Called even when health was already 0 or less, so that an object still marked alive gets its
    // death handled. The delta passed is the full maximum, not the health that was left.
    OnHealthChanged(true, maxHealth_);
    EndDealing(outerDealing);
}

void Damageable::EndDealing(bool outerDealing) {
    dealing_ = outerDealing;
    if (!dealing_ && destroyedPending_) {
        // Cleared before the call, so damage dealt from inside OnDestroyed cannot run it a second
        // time.
        destroyedPending_ = false;
        OnDestroyed();
    }
}

void Damageable::OnHealthChanged(bool, float) { ReactToHealthChange(); }

void Damageable::OnShieldChanged(float) {
    if (IsMultiplayerClient()) return;
    if (GameObject* owner = AsGameObject()) FireShieldChange(owner, shield_);
}

void Damageable::ReactToHealthChange() {
    // The alive test makes this happen once per life: later changes at 0 or below find the bit
    // cleared.
    if (health_ <= 0.0f && IsAlive()) {
        flags_ &= ~kFlagAlive;
        // OnDestroyed runs once, after the operation that caused the death.
        if (dealing_) {
            destroyedPending_ = true;
        } else {
            OnDestroyed();
        }
    }
    GameObject* owner = AsGameObject();
    if (!IsMultiplayerClient() && owner != nullptr) FireHealthChange(owner, health_);
    if (owner == nullptr || owner->GetObjectClass() == nullptr) return;
    // A client's minimum of 0.0001 is not below this limit, so its effects keep running until the
    // alive bit clears.
    if (health_ < 0.0001f || !IsAlive()) {
        StopDamageEffects();
        return;
    }
    UpdateDamageEffects(owner);
}

void Damageable::StopDamageEffect(int i) {
    if (KtlHandled* effect = damageEffects_[i].Get()) DeactivateDamageEffect(effect);
    // Cleared and silenced even if the effect has already gone by itself, so its sound does not
    // play on.
    damageEffects_[i].Clear();
    damageSounds_[i].Stop();
}

void Damageable::StopDamageEffects() {
    for (int i = 0; i < kDamageEffects; ++i) StopDamageEffect(i);
}

void Damageable::UpdateDamageEffects(GameObject* owner) {
    GameObjectClass* cls = owner->GetObjectClass();
    const float ratio = (IsAlive() && maxHealth_ > 0.0f) ? health_ / maxHealth_ : 0.0f;
    const bool destroyed = owner->IsDestroyedState();
    for (int i = 0; i < kDamageEffects; ++i) {
        const DamageEffectDef* def = cls->GetListEntry(i);
        // The definitions are read as an unbroken list; the first empty entry ends it.
        if (def == nullptr) break;
        // With upper 0.5 and lower 0.25 the effect runs at ratio 0.4 and stops both at 0.2 and
        // after healing to 0.6.
        const bool wanted = DamageRules::IsDamageEffectWanted(ratio, def->upperRatio, def->lowerRatio, destroyed);
        if (damageEffects_[i].Get() != nullptr) {
            if (!wanted) StopDamageEffect(i);
            // A running effect that is still wanted is left alone, so repeated health changes do
            // not restart it or its sound.
            continue;
        }
        damageEffects_[i].Clear();   // a stale reference
        if (!wanted) continue;
        KtlHandled* effect = CreateDamageEffect(def, owner);
        if (effect == nullptr) continue;   // tried again at the next health change
        damageEffects_[i].Set(effect);
        damageSounds_[i].Play(def->sound, &owner->GetPosition(), &owner->GetVelocity());
    }
}
