// The life cycle of a character: its frame step, waiting for spawn waves, spawning its unit at a post, the
// unit's death with its points and messages, the out-of-bounds countdown and the in-place class change.
#include <cmath>
#include <cstdio>

#include "Source/ai/AICharacterServices.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/HudGameEvents.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/objects/UnitRelease.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/GameEventServices.h"
#include "Source/shell/ShellServices.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/vehicles/CommandFlyerSeats.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/world/LevelBoundary.h"
#include "base/Log.h"

namespace {

constexpr float kHeroDrainPerSecond = 10.0f;
constexpr float kDeathAlert = 0.2f;
constexpr float kKillerAlert = 0.05f;
constexpr uint32_t kEntitySoldierType = HashName("EntitySoldier");
constexpr uint32_t kPortableTurretType = HashName("EntityPortableTurret");

GameObject* EntityOf(Controllable* c) { return c != nullptr ? c->GetEntity() : nullptr; }

// The counter of a weapon the character may use (its class's required award,
// if any, active and its replacing award not) with a finite maximum; else null.
AmmoCounter* UsableAmmo(const CharacterAwards* awards, Weapon* weapon) {
    if (weapon == nullptr) return nullptr;
    const bool usable =
        CharacterAwards::AllowsWeapon(awards, GetWeaponAwardRequirement(weapon), GetWeaponAwardReplacement(weapon));
    AmmoCounter* ammo = weapon->GetAmmoCounter();
    // Written as a negated comparison so that a NaN maximum is refused too; callers divide by this
    // maximum.
    if (!usable || ammo == nullptr || ammo->IsUnlimited() || !(ammo->GetMaximum() > 0.0001f)) return nullptr;
    return ammo;
}

// Negative is hostile, positive friendly. A team that does not exist counts as neutral.
int32_t RelationOf(int32_t from, int32_t to) {
    const Team* t = Team::GetByIndex(from);
    return t != nullptr ? t->GetRelation(to) : 0;
}

}  // namespace

// One step per frame with two paths. While a unit exists, the step records statistics, drains
// heroes, counts down out of bounds and returns. Without one, it runs down the respawn timer,
// resets the character once, picks a spawn post and finally tries to spawn there. Choosing a post
// and spawning at it happen in different steps.
bool Character::Run(float dt) {
    if (awards_ != nullptr) awards_->UpdateActive();
    if (!IsMultiplayerClient()) {
        if (CharacterStats* stats = GetStats()) {
            if (unit_ != nullptr) {
                if (class_ != nullptr) stats->RecordUnitTime(class_, dt);
                if (const GameObject* e = unit_->GetEntity()) {
                    const float maximum = e->GetMaxHealth();
                    // A maximum of 0 (or NaN) records full health.
                    stats->RecordHealth(maximum > 0.0f ? e->GetHealth() / maximum : 1.0f);
                }
            }
            if (Controllable* c = GetControllable()) {
                stats->RecordPosition(c->GetMatrix().Row(3), dt);
                const int32_t weapon = c->GetWeaponIndex(0);
                if (Weapon* w = weapon >= 0 ? c->GetWeapon(weapon) : nullptr)
                    stats->RecordWeaponTime(GetLiveWeaponClass(w), dt);
                // A controllable other than the unit is the vehicle or the remote-controlled
                // object, so its time is recorded under that object's class.
                if (c != unit_)
                    if (const GameObject* vehicle = c->GetEntity())
                        stats->RecordVehicleTime(static_cast<const EntityClass*>(vehicle->GetObjectClass()), dt);
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (hitIndicators_[i] <= 0.0f) continue;
        hitIndicators_[i] -= dt;
        if (hitIndicators_[i] <= 0.0f) {
            hitIndicators_[i] = 0.0f;
            // An expired indicator returns to strength 1, so an old hit's strength does not carry
            // over to the next one.
            hitStrengths_[i] = 1.0f;
        }
    }
    if (unit_ != nullptr) {
        GameObject* e = unit_->GetEntity();
        // Only a player's hero is drained, and only as a soldier; a bot hero keeps its health. At
        // 10 per second, 200 health lasts 20 seconds without other changes.
        if (IsHuman() && e != nullptr && e->IsKindOf(kEntitySoldierType) && AreHeroesEnabled() && IsHero()) {
            e->SetHealth(e->GetHealth() - kHeroDrainPerSecond * dt, true);
            if (e->GetHealth() <= 0.0f && vehicle_ != nullptr) unit_->LeaveVehicle(true, true);
        }
        // Clearing the flag during life is what makes the first step after the respawn delay go
        // through ResetForRespawn.
        SetReadyToSpawn(false);
        UpdateOutOfBounds(dt);
        if (IsHuman()) LogPlayerMove();
        return true;
    }
    // A client does not spawn bots, so the task of a bot without a unit stops here.
    if (!IsHuman() && IsMultiplayerClient()) {
        Thread::Stop();
        return true;
    }
    respawnTimer_ -= dt;
    if (respawnTimer_ > 0.0f) return true;
    // For a bot this picks class, post and wave and normally sets the flag. A player stays not
    // ready, so the reset repeats each step until the flag is set elsewhere.
    if (!readyToSpawn_) ResetForRespawn();
    if (CommandPost* post = GetValidCommandPost(capturePost_)) {
        GameObject* held = EntityOf(GetControllable());
        if (held != nullptr && !post->IsObjectInRegion(held)) {
            capturePost_ = nullptr;
            captureEntryTime_ = 0.0f;
        }
    }
    Team* t = GetTeam();
    if (!IsHuman()) {
        if (SpawnManager::IsNoBotSpawn()) return true;
        // Units in play already account for the remaining reinforcements: with 10 left and 10 in
        // play no further bot spawns. Players are not held back here.
        if (t != nullptr && t->GetReinforcements() <= t->GetUnitsInPlay()) return true;
        // A bot on an overfull team changes sides, 3 - team swapping 1 and 2. Its post is dropped
        // first because it was chosen for the old team.
        if (t != nullptr && t->GetMemberCount() > t->GetCapacity()) {
            SetSpawnPost(nullptr);
            ChangeTeam(3 - team);
            return true;
        }
    }
    SpawnManager* manager = SpawnManager::Get();
    if (readyToSpawn_ && GetSpawnPost() != nullptr) {
        TrySpawnAtPost();
    } else {
        // The awaited wave moves along while the character has no post or is not ready, so its
        // wait counts from the moment both are settled. With wave 4 current it will wait for wave
        // 5.
        if (IsNetworkGame() && !IsPreGameCountdownActive() && manager != nullptr)
            waveToWaitFor_ = manager->GetWaveNumber(team) + 1;
        if (manager != nullptr) SetSpawnPost(manager->ChooseSpawnPost(GetSpawnPost(), this));
        if (GetSpawnPost() == nullptr && readyToSpawn_)
            SK_LOG(LOG_VERBOSE, "character %d of team %d waits: no spawn post", index_, team);
    }
    return true;
}

// A player's controlled object is logged each time it has gone a metre from
// where it was logged last (the first time at the spawn).
void Character::LogPlayerMove() {
    Controllable* c = GetControllable();
    if (c == nullptr) return;
    const Vector3 at = c->GetMatrix().Row(3);
    const Vector3 d = at - loggedPosition_;
    // Squared length against 1 is the one-metre test without a square root. Spawn clears
    // positionLogged_, so each new life logs its first position at once.
    if (positionLogged_ && D3DXVec3LengthSq(&d) < 1.0f) return;
    positionLogged_ = true;
    loggedPosition_ = at;
    SK_LOG(LOG_INFORM, "character %d at (%.1f, %.1f, %.1f)", index_, at.x, at.y, at.z);
}

// Passes the wave gate, then the bot limits, then the network unit count, and spawns at the post's
// matrix. Any return before that leaves the character waiting, and Run tries again in a later
// step. Run calls it only after GetSpawnPost gave a post, which the matrix call at the end relies
// on.
void Character::TrySpawnAtPost() {
    if (IsMultiplayerClient()) return;
    SpawnManager* manager = SpawnManager::Get();
    if (manager == nullptr) return;
    // A player outside a network game spawns without waiting for a wave. Everyone else needs both
    // the awaited wave and a spacing timer that has run out.
    if (IsNetworkGame() || !IsHuman()) {
        if (manager->GetWaveNumber(team) < waveToWaitFor_ || manager->GetSpacingTimer(team) > 0.0f) return;
        // Restarting the timer spaces the team's bots apart. It happens before the limits below
        // are checked, so an attempt they refuse also uses up the interval.
        if (!IsNetworkGame()) manager->RestartSpacingTimer(team);
    }
    const Team* t = GetTeam();
    int32_t alivePlayers = 0, aliveBots = 0, waitingPlayers = 0;
    Character* firstBot = nullptr;
    for (int32_t i = 0; t != nullptr && i < t->GetMemberCount(); ++i) {
        Character* m = t->GetMember(i);
        // Waiting players are counted, waiting bots are not. A player trying to spawn is therefore
        // part of waitingPlayers itself.
        if (m->IsHuman()) {
            (m->unit_ != nullptr ? alivePlayers : waitingPlayers)++;
        } else if (m->unit_ != nullptr) {
            ++aliveBots;
            if (firstBot == nullptr) firstBot = m;
        }
    }
    // Heroes are exempt from the bot limits. At the per-team maximum the bot pauses for
    // kBotLimitWait; the second limit, for teams above 2, sets no pause and is tested again in the
    // next step.
    if (!IsHuman() && !lockedSpecial_ && !SpawnManager::IsBotLimitOverridden()) {
        if (!GetUberMode() && aliveBots >= SpawnManager::GetMaxBotsPerTeam()) {
            respawnTimer_ = kBotLimitWait;
            return;
        }
        if (team > 2 && aliveBots >= manager->GetSupportedLocalUnits()) return;
    }
    // Waiting players reserve places against bots: with a unit count of 10, 3 living players, 5
    // bots and 2 waiting players already make 10, so a bot stays out. A player in the same
    // position has the first living bot released, and gives up only when there is no bot and
    // living players alone fill the count.
    if (IsNetworkGame() && waitingPlayers + aliveBots + alivePlayers >= manager->GetUnitCount(team)) {
        if (!IsHuman()) return;
        if (firstBot != nullptr) {
            ReleasePlayerUnit(firstBot);
        } else if (alivePlayers >= manager->GetUnitCount(team)) {
            return;
        }
        if (NetIsSpawnBlocked(playerIndex)) return;
    }
    CommandPost* post = GetSpawnPost();
    GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    // The host may belong to another team; GetSpawnMatrix is told so.
    const bool allyPost = host != nullptr && host->GetTeam() != team;
    Matrix4 frame;
    post->GetSpawnMatrix(&frame, allyPost);
    Spawn(frame);
}

// Used for wave spawns and for the in-place class change. It may return without a unit, so callers
// must look at unit_ afterwards. A character that already has a unit is left as it is.
void Character::Spawn(const Matrix4& matrix) {
    if (unit_ != nullptr) return;
    if (CommandPost* post = GetSpawnPost()) {
        GameObject* host = post->GetHost();
        // The post may have changed hands since it was chosen. A neutral or hostile host cancels
        // the spawn, and the reset lets a bot choose again at once.
        if (host != nullptr && RelationOf(team, host->GetTeam()) <= 0) {
            SetSpawnPost(nullptr);
            ResetForRespawn();
            return;
        }
    }
    Team* t = GetTeam();
    if (!IsHuman() && t != nullptr && !t->IsAISpawnAllowed()) return;
    spawnTime = GetNetTime();
    if (IsHuman() && IsNetworkGame()) {
        NetSetPlayerAwaitingSpawn(playerIndex, false);
        if (!NetIsClient()) SetSpectatedSlot(playerIndex, -1);
    }
    const int32_t local = GetLocalPlayerIndex(playerIndex);
    // Only a player on this machine gets the HUD event; local player 0 fires "player1.spawn".
    if (IsHuman() && local >= 0) {
        char name[32];
        std::snprintf(name, sizeof name, "player%d.spawn", local + 1);
        FireHudEvent(name, 1.0f);
        if (!IsLocalPlayerPaused(local)) SetLocalPlayerPaused(local, false);
    }
    EntityDesc desc;
    desc.placement = matrix;
    desc.characterIndex = playerIndex;   // the placement's owner: the player (-1 for a bot)
    // Run already holds bots back while bot spawning is off, but the pre-game countdown stops them
    // only here.
    if (!IsHuman() && (IsPreGameCountdownActive() || SpawnManager::IsNoBotSpawn())) return;
    if (class_ == nullptr) return;
    // Class 0 is the fallback and is not checked. SetClass(0) replaces a refused class, and
    // creation continues with it instead of the spawn being cancelled.
    if (IsHuman() && classIndex_ != 0) {
        // A class the player has not unlocked, or a hero class of a player who is not the team's designated hero.
        if (const CharacterStats* stats = GetStats(); stats != nullptr && !stats->IsClassUnlocked(classIndex_))
            SetClass(0);
        else if (IsNetworkGame() && IsHeroClass(class_) && GetDesignatedHeroCharacter(team) != index_)
            SetClass(0);
    }
    Entity* made = class_ != nullptr ? class_->CreateObject(desc) : nullptr;
    // If the chosen class makes nothing, class 0 gets one try before the spawn is given up.
    if (made == nullptr && classIndex_ != 0) {
        SetClass(0);
        made = class_ != nullptr ? class_->CreateObject(desc) : nullptr;
    }
    GameObject* object = made != nullptr ? made->AsGameObject() : nullptr;
    Controllable* unit = object != nullptr ? object->GetControllable() : nullptr;
    if (unit == nullptr) {
        delete made;   // a class that makes no controllable object cannot carry a character
        return;
    }
    // Team, disguise team and character are set before Initialize, so initialization finds them in
    // place.
    unit_ = unit;
    object->SetTeam(team);
    object->SetDisguiseTeam(team);
    unit->SetCharacter(this);
    object->Initialize();
    // Remembers what this life was counted as. OnUnitDied and ChangeClassInPlace test this flag
    // rather than the class to decide whether to take the unit out of play again, so AddUnitInPlay
    // below and RemoveUnitInPlay stay paired.
    lockedSpecial_ = IsHeroClass(class_);
    // The bonus adds a quarter of the maximum on top: a unit at 100 of 100 is set to 125.
    if (BonusManager::IsBonusActive(team, BonusManager::kCombatShielding))
        object->SetHealth(object->GetHealth() + 0.25f * object->GetMaxHealth(), false);
    if (!lockedSpecial_) {
        if (t != nullptr) t->AddUnitInPlay();
        if (IsHuman()) {
            if (playerIndex == GetActiveHeroPlayer(team)) NetOnHeroPlayerSpawned(team);
            NetOnPlayerSpawned(team, playerIndex);
        }
    } else if (!IsMultiplayerClient()) {
        // A player's hero offer goes by player index, a bot's by character index, and a bot
        // accepts only when it is the pending candidate.
        if (IsHuman()) NetAcceptHeroOffer(team, playerIndex);
        else if (index_ == GetPendingHeroCandidate(team)) NetAcceptHeroOffer(team, index_);
        NetOnHeroSpawned(team);
    }
    if (CommandPost* post = GetSpawnPost()) post->RemoveSpawnChoice(IsHuman(), true);
    spawnPoint_ = -1;
    if (IsHuman() && local >= 0) PlaySpawnCue();
    // A command flyer at the post takes the soldier aboard; else the spawn effect.
    GameObject* host = GetSpawnPost() != nullptr ? GetSpawnPost()->GetHost() : nullptr;
    if (host != nullptr && object->IsKindOf(kEntitySoldierType) && CommandFlyerCanTakeAboard(host, object))
        static_cast<EntitySoldier*>(object)->EnterSeat(CommandFlyerGetSpawnSeat(host));
    else
        CreateSpawnEffect(object);
    SK_LOG(LOG_INFORM, "character %d spawned: team %d, class %d", index_, team, classIndex_);
    positionLogged_ = false;
    FireCharacterSpawn(this);
    if (IsHuman() && IsNetworkGame() && !IsMultiplayerClient()) {
        // The stamp is taken again just before the clients are told of the spawn.
        spawnTime = GetNetTime();
        NetSendCharacterSpawned(this);
    }
    SetReadyToSpawn(false);
}

// Prepares the next life. A player only loses the old unit, vehicle and flag, and must be made
// ready again from elsewhere. A bot is also given to the AI and gets a class, a post and the next
// wave.
void Character::ResetForRespawn() {
    unit_ = nullptr;
    SetVehicle(nullptr);
    carriedFlag_ = nullptr;
    if (IsHuman()) {
        SetReadyToSpawn(false);
        return;
    }
    AIAssignCharacter(this);
    const Team* t = GetTeam();
    // Without a team, or when no class can be picked, the result is negative: the bot stays not
    // ready and Run repeats this reset in the next step.
    const int32_t pick = t != nullptr ? t->PickClassForAI(this) : -1;
    SetClass(pick);
    SetReadyToSpawn(pick >= 0);
    if (SpawnManager* m = SpawnManager::Get()) {
        SetSpawnPost(m->ChooseSpawnPost(GetSpawnPost(), this));
        // The wave under way does not count: during wave 7 the bot waits for wave 8.
        waveToWaitFor_ = m->GetWaveNumber(team) + 1;
    }
}

namespace {

// The flag this character carries leaves it where it died.
void DropCarriedFlags(const Character* carrier) {
    // Searches all flags by carrier instead of using carriedFlag_, so a flag that names this
    // character is dropped even if that pointer does not show it.
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        FlagItem* flag = FlagItem::Get(i);
        if (flag != nullptr && flag->GetCarrier() == carrier) flag->Drop();
    }
}

// The two class words of a kill message: the attacking object's class and
// the weapon's class, each as its class serial + 1 (0 for none), so that
// they mean the same on every machine.
uint32_t KillerClassWord(const DamageOwner& owner) {
    const auto* cls = static_cast<const GameObjectClass*>(owner.source);
    return cls != nullptr ? cls->GetSerial() + 1 : 0;
}
uint32_t KillerWeaponWord(const DamageOwner& owner) {
    const int32_t serial = GetLiveWeaponClassSerial(owner.weapon);
    return serial >= 0 ? static_cast<uint32_t>(serial) + 1 : 0;
}

}  // namespace

// Handles a death on the host in a fixed order: the last damage is read and the events that need
// the unit are raised, then unit and vehicle are cleared, then the team's count is corrected, and
// last come log, script event, statistics and points. A unit that was merely removed leaves before
// that last group.
void Character::OnUnitDied() {
    if (IsMultiplayerClient()) return;
    DropCarriedFlags(this);
    carriedFlag_ = nullptr;
    if (awards_ != nullptr) awards_->OnDeath();
    // Kept in locals because unit_ is cleared below, while the removal test and AwardDeath still
    // need the object.
    Controllable* unit = unit_;
    GameObject* entity = EntityOf(unit);
    DamageOwner owner = entity != nullptr ? entity->GetCheckedLastDamage() : DamageOwner();
    respawnTimer_ = kRespawnAfterDeath;
    // A bot forgets its post and chooses afresh for the next life; a player keeps the chosen one.
    if (!IsHuman()) spawnPost_ = nullptr;
    RaiseCharacterAlertLevel(this, kDeathAlert);
    if (owner.character != nullptr && owner.character->IsHuman() && entity != nullptr)
        PlayUnitChatter(8, entity, nullptr, nullptr);
    if (owner.character != nullptr && entity != nullptr)
        ReportDeathToAI(entity->GetPosition(), team, owner.team);
    // Has to come before unit_ and vehicle_ are cleared, since it asks whether the character still
    // controls something.
    if (GetControllable() != nullptr) FireHudDeathEvents(GetLocalPlayerIndex(playerIndex));
    if (AreHeroesEnabled() && IsTeamHeroEnabled(team) && unit != nullptr && lockedSpecial_) {
        const int32_t designated = GetDesignatedHeroCharacter(team);
        const int32_t hero = designated >= 0 ? designated : GetPendingHeroCandidate(team);
        // Counts as the loss of the team's hero only if this character is the designated hero or,
        // when none is designated, the pending candidate. A hero that killed itself leaves the
        // last hero killer unchanged.
        if (hero == index_) {
            Character* killer = owner.character;
            if (killer != nullptr && killer != this) NetSetLastHeroKiller(killer->team, killer->playerIndex);
            NetOnHeroKilled(team);
        }
    }
    ++unitDeaths_;
    unit_ = nullptr;
    SetVehicle(nullptr);
    Team* t = GetTeam();
    if (!lockedSpecial_ && t != nullptr) t->RemoveUnitInPlay();
    if (entity != nullptr && (entity->GetDamageFlags() & GameObject::kFlagRemoved) != 0) {
        // The tiny delay runs out in the next ordinary frame, so a released character can go
        // straight on to respawning instead of waiting 4 seconds.
        respawnTimer_ = kRespawnAfterRemoval;   // a removal is no death
        return;
    }
    SK_LOG(LOG_INFORM, "character %d died: killer %d, weapon %s", index_,
           owner.character != nullptr ? owner.character->GetIndex() : -1, GetLiveWeaponClassName(owner.weapon));
    // A player's death reaches the clients as its kill line; a bot's is sent for their logs alone.
    if (!IsHuman()) SendDeathLogEvent(this, owner.character, KillerWeaponWord(owner));
    FireCharacterDeath(this, &owner);
    if (CharacterStats* stats = GetStats()) stats->RecordDeath();
    AwardDeath(owner, entity);
}

// Credits the killer if there is one, and otherwise the killing team. The two paths are exclusive:
// a kill with a known character adds no team action points here.
void Character::AwardDeath(DamageOwner& owner, GameObject* victimObject) {
    const int32_t otherTeam = 3 - team;
    Character* killer = owner.character;
    GameObject* source = owner.GetAttackingObject();
    // A portable turret may deal damage with no character named; whoever controls the turret then
    // takes the kill.
    if (killer == nullptr && source != nullptr && source->IsKindOf(kPortableTurretType)) {
        const Controllable* c = source->GetControllable();
        killer = c != nullptr ? c->GetCharacter() : nullptr;
    }
    if (killer != nullptr) {
        // The relation is seen from the killer's side. A neutral pair records neither a kill nor a
        // team kill.
        const int32_t r = RelationOf(killer->team, team);
        CharacterStats* stats = killer->GetStats();
        if (stats != nullptr && r < 0) stats->RecordKill(this, victimObject);
        if (stats != nullptr && r > 0) stats->RecordTeamKill(this);
        RaiseCharacterAlertLevel(killer, kKillerAlert);
        // Message kinds: 0 for killing oneself, 1 for a member of the same team, 2 for the rest.
        // Kind 3 below is a death without a killer.
        const int32_t kind = killer == this ? 0 : (killer->team == team ? 1 : 2);
        // A player's death is announced in every mode. A bot's is announced only outside network
        // games, and only when a player or a hero killed it.
        const bool announce = IsHuman() || (!IsNetworkGame() && (killer->IsHuman() || killer->lockedSpecial_));
        if (announce)
            SendGameMessageEvent(kind, this, killer, KillerClassWord(owner), KillerWeaponWord(owner), otherTeam, 0);
        return;
    }
    // The damage's own team comes first, then the attacking object's; 0 means that no team can be
    // credited.
    const int32_t killingTeam = owner.team != 0 ? owner.team : (source != nullptr ? source->GetTeam() : 0);
    if (killingTeam == 0) {
        if (CharacterStats* stats = GetStats()) stats->AddPoints(3, nullptr);
    } else if (const int32_t r = RelationOf(killingTeam, team); r < 0) {
        // A hostile team gets 20 for a hero, 1 for a player and 0 for an ordinary bot. The victim
        // object's class is tested as well, so a hero unit counts even when lockedSpecial_ is not
        // set.
        const bool heroVictim = lockedSpecial_ || (victimObject != nullptr && IsHeroClass(victimObject->GetClass()));
        AddTeamActionPoints(killingTeam, heroVictim ? 20 : (IsHuman() ? 1 : 0));
    } else if (r > 0) {
        AddTeamActionPoints(killingTeam, 4);
    }
    if (IsHuman())
        SendGameMessageEvent(3, this, nullptr, KillerClassWord(owner), KillerWeaponWord(owner), otherTeam, 0);
}

// Runs one countdown for the unit, vehicle and remote-controlled object together. It starts when
// the first of them is outside and is cancelled only when all are back inside.
void Character::UpdateOutOfBounds(float dt) {
    Controllable* objects[3] = {unit_, vehicle_, remote_};
    bool counted[3] = {};
    bool any = false, isShort = false;
    for (int i = 0; i < 3; ++i) {
        Controllable* c = objects[i];
        if (c == nullptr) continue;
        const GameObject* e = c->GetEntity();
        counted[i] = LevelBoundary::IsOutside(c->GetMatrix().Row(3)) || IsFlyerFlaggedOutOfBounds(e);
        any = any || counted[i];
        // Asked of everything the character holds, not just of what is outside.
        if (HasShortOutOfBoundsCountdown(e)) isShort = true;
    }
    if (!any) {
        outOfBoundsTimer_ = -1.0f;
        return;
    }
    // A negative timer means not running, so the length is chosen only at the start; taking a
    // short-countdown vehicle later does not shorten it. After the kill the timer is negative
    // again, and anything still outside starts a new countdown.
    if (outOfBoundsTimer_ < 0.0f) outOfBoundsTimer_ = isShort ? kShortOutOfBoundsSeconds : kOutOfBoundsSeconds;
    outOfBoundsTimer_ -= dt;
    if (outOfBoundsTimer_ >= 0.0f) return;
    for (int i = 0; i < 3; ++i) {
        // Only what is outside is destroyed: a soldier who stays inside survives the loss of a
        // remote object beyond the boundary.
        if (!counted[i] || objects[i] == nullptr) continue;
        if (GameObject* e = objects[i]->GetEntity()) {
            DamageOwner none;
            e->Kill(&none, false);
        }
    }
}

// Replaces the living unit with one of another class at the same place, carrying over health and
// ammunition as ratios. The old unit is deleted before the new one is made, so if Spawn refuses,
// the character is left without a unit and goes on through Run's waiting path.
void Character::ChangeClassInPlace(int32_t classIndex) {
    if (IsMultiplayerClient() || unit_ == nullptr) return;
    if (Controllable* r = remote_) {
        SetRemoteControlled(nullptr);
        delete r->GetEntity();
    }
    // Copied by value, because the unit it comes from is deleted before Spawn uses it.
    const Matrix4 placement = unit_->GetMatrix();
    // Ratios of 1 stand when nothing can be measured, so a unit that is no soldier or has no
    // countable ammunition is followed by a full one.
    float healthRatio = 1.0f;
    // The running average of the ammunition ratios per weapon channel.
    float ammoRatio[2] = {1.0f, 1.0f};
    int32_t ammoSamples[2] = {0, 0};
    GameObject* e = unit_->GetEntity();
    if (e != nullptr && e->IsKindOf(kEntitySoldierType)) {
        auto* soldier = static_cast<EntitySoldier*>(e);
        if (e->GetMaxHealth() > 0.0001f) healthRatio = e->GetHealth() / e->GetMaxHealth();
        for (int32_t i = 0; i < soldier->GetWeaponCount(); ++i) {
            const AmmoCounter* ammo = UsableAmmo(awards_, soldier->GetWeapon(i));
            if (ammo == nullptr) continue;
            const int32_t c = soldier->GetChannelOfWeapon(i);
            // Stock and clip count together: 60 in stock and 20 in the clip of a maximum of 160
            // give 0.5.
            const float ratio = (ammo->GetStock() + ammo->GetClip()) / ammo->GetMaximum();
            // Weapons of one channel share an average: 0.5 followed by 1.0 gives (0.5 * 1 + 1.0) /
            // 2 = 0.75.
            ammoRatio[c] = ammoSamples[c] == 0 ? ratio : (ammoRatio[c] * ammoSamples[c] + ratio) / (ammoSamples[c] + 1);
            ++ammoSamples[c];
        }
    }
    unit_->SetCharacter(nullptr);
    // Spawn does nothing while unit_ is set, so it must be cleared first.
    unit_ = nullptr;
    // The old unit leaves play before the new one enters it.
    if (Team* t = GetTeam(); t != nullptr && !lockedSpecial_) t->RemoveUnitInPlay();
    delete e;
    SetClass(classIndex);
    Spawn(placement);
    GameObject* made = EntityOf(unit_);
    if (made == nullptr || !made->IsKindOf(kEntitySoldierType)) return;
    // Tests class_, not the requested index, since Spawn may have fallen back to class 0. A hero
    // starts full.
    if (IsHeroClass(class_)) healthRatio = ammoRatio[0] = ammoRatio[1] = 1.0f;
    if (made->GetMaxHealth() > 0.0001f) made->SetHealth(healthRatio * made->GetMaxHealth(), false);
    auto* soldier = static_cast<EntitySoldier*>(made);
    for (int32_t i = 0; i < soldier->GetWeaponCount(); ++i) {
        AmmoCounter* ammo = UsableAmmo(awards_, soldier->GetWeapon(i));
        if (ammo == nullptr) continue;
        const float total = ammoRatio[soldier->GetChannelOfWeapon(i)] * ammo->GetMaximum();
        // The whole part goes to the stock and the fraction to the clip, so their sum is still the
        // total: 0.75 of 150 is 112.5, stored as 112 and 0.5 before Reload.
        const float whole = std::floor(total);
        ammo->SetStock(whole);
        ammo->SetClip(total - whole);
        ammo->Reload();
    }
}

void MarkUnitReleased(Controllable* unit) {
    if (GameObject* object = unit != nullptr ? unit->GetEntity() : nullptr) object->MarkRemoved();
}

// Takes a character's unit out of the game without a killer; despite the name, TrySpawnAtPost uses
// it on bots. Remote control and vehicle are given up first, while the unit is still unmarked.
// OnUnitDied treats a unit flagged as removed as no death.
void ReleasePlayerUnit(Character* character) {
    Controllable* unit = character != nullptr ? character->GetUnit() : nullptr;
    if (unit == nullptr) return;
    if (character->GetRemoteControlled() != nullptr) unit->EndRemoteControl();
    if (character->GetVehicle() != nullptr) unit->LeaveVehicle(true, true);
    MarkUnitReleased(unit);
}
