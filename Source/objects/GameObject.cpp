/*
 * Implements the state and behaviour shared by objects that have a team, health and seats. A
 * constructor copies the class's limits into the object and announces its creation; the destructor
 * empties the seats, clears the markers and announces the deletion before releasing the sound.
 * Team questions combine the packed team word with one file-wide relation table, which fills
 * itself with defaults on first use. Damage from a blast is scaled by distance and handed to
 * ApplyDamage, and the last recorded damage later decides who earns points for a destroyed
 * vehicle. Lifecycle events are withheld on multiplayer clients. Much of the code accepts a null
 * class, since a bare owner has none.
 */
#include "Source/objects/GameObject.h"

#include "Source/hud/MapDisplayServices.h"

#include <cstdio>

#include "Source/ai/TeamUnitServices.h"
#include "Source/control/Controller.h"
#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/script/GameEventServices.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropObjectMesh.h"
#include "base/NameHash.h"

#include <cmath>
#include <cstring>

namespace {

enum LifeEvent { kCreate, kInit, kDelete };

int8_t s_relations[16][16];
// False until the first read, write or reset of the table, each of which makes sure the defaults
// are in place.
bool s_relationsSet = false;

void DefaultRelations() {
    // With these defaults [3][3] is 1, [1][2] is -1, and everything in row or column 0 is 0.
    for (int t = 0; t < 16; ++t)
        for (int u = 0; u < 16; ++u) s_relations[t][u] = (t == 0 || u == 0) ? 0 : (t == u ? 1 : -1);
    s_relationsSet = true;
}

}  // namespace

GameObject::GameObject(GameObjectClass* objectClass, const EntityDesc& desc, uint32_t collisionClass, void* sceneOwner)
    : EntityGeometry(objectClass, desc, collisionClass, sceneOwner) {
    creationTime_ = GetMissionTime();
    // Clears team, disguise and spawn team but keeps the lock-on nibble, which the class value
    // replaces below if there is a class.
    teamWord_ &= ~0xFFFu;
    const GameObjectClass* c = objectClass;
    // FLT_MAX stands for no finite maximum, so such an object, or one without a class, does not
    // get kFlagFiniteHealth.
    const float maxHealth = c != nullptr ? c->maxHealth : FLT_MAX;
    flagWord_ = maxHealth < FLT_MAX ? kFlagFiniteHealth : 0u;
    SetMaxHealth(maxHealth);
    SetHealth(maxHealth, false, nullptr);
    if (c != nullptr) {
        // Under the hero rules a hero class regenerates only as they say.
        const bool heroRules = AreSessionHeroRulesOn() && (c->classFlags & GameObjectClass::kClassFlagHero) != 0;
        if (!heroRules) SetHealthRegen(c->healthRegen);
        SetShield(c->maxShield);
        SetMaxShield(c->maxShield);
        if (!heroRules) SetShieldRegen(c->shieldRegen);
        SetDamageCategory(static_cast<uint32_t>(c->damageCategory));
        SetLockOnCategory(c->lockOnCategory);
    }
    // Comes last so that handlers find health, shield and categories set. The derived part of the
    // object is not constructed yet, so virtual calls made from here reach the versions of this
    // class or its bases.
    FireEvent(kCreate);
}

// Fires no creation event, and the destructor matches this by skipping the deletion event when
// there is no class.
GameObject::GameObject(uint32_t typeId) : EntityGeometry(nullptr, EntityDesc{}, 0, nullptr), bareTypeId_(typeId) {
    flagWord_ = 0;
}

GameObject::~GameObject() {
    if (IsAlive()) {
        // Every seat is left; the object's own controllable goes with it.
        constexpr int kMaxSeats = 32;
        // The occupants are gathered first and notified afterwards, so the seat list is not being
        // walked while OnSeatChange runs. At most 32 are collected.
        Controllable* occupants[kMaxSeats];
        int n = 0;
        for (SeatList::Iterator it(seats_); it.Get() != nullptr && n < kMaxSeats; it.Next())
            if (it.Get() != controllable_) occupants[n++] = it.Get();
        for (int i = 0; i < n; ++i) occupants[i]->OnSeatChange(nullptr);
    }
    ClearMapMarkers();
    if (class_ != nullptr) FireEvent(kDelete);
    SetDisplayable(false);
    if (IsRegistered()) Unregister();   // leaves its team's unit registry while still a GameObject
    timedEffect_.Clear();
    sound_.Release();
}

GameObjectClass* GameObject::GetObjectClass() const { return static_cast<GameObjectClass*>(class_); }

// Records the contact just when this object has a controllable and the other side resolves to a
// game object.
void GameObject::NoteContact(CollisionObject* other) {
    GameObject* owner = AsGameObject();
    if (owner != nullptr && owner->GetControllable() != nullptr) {
        if (GameObject* otherOwner = other->AsGameObject(); otherOwner != nullptr) {
            owner->GetControllable()->SetLastContact(otherOwner);
        }
    }
}

bool GameObject::TestsWalkableShotBodies() const {
    const GameObject* owner = AsGameObject();
    return owner != nullptr && (owner->GetOwnerFlags() & 2u) != 0;
}

bool GameObject::TestsEveryOverlap() const {
    // IsKindOf also matches a bare owner created with this type id, so such an owner tests every
    // overlap as well.
    static constexpr uint32_t kMineType = HashName("EntityMine");
    const GameObject* owner = AsGameObject();
    return owner != nullptr && owner->IsKindOf(kMineType);
}

// The client check here covers creation, initialisation and deletion; OnDestroyed and OnRestored
// make their own.
void GameObject::FireEvent(int which) {
    if (IsMultiplayerClient()) return;
    switch (which) {
        case kCreate: FireObjectCreate(this); break;
        case kInit: FireObjectInit(this); break;
        default: FireObjectDelete(this); break;
    }
}

void GameObject::Initialize() { FireEvent(kInit); }

void GameObject::OnDestroyed() {
    // The kill event goes out before the markers are removed and the object is hidden, so its
    // handlers run with both still in place.
    if (!IsMultiplayerClient()) FireObjectKill(this, &GetCheckedLastDamage());
    ClearMapMarkers();
    SetDisplayable(false);
}

void GameObject::OnRestored() {
    if (!IsMultiplayerClient()) FireObjectRespawn(this);
}

float GameObject::GetDamageMultiplier(int32_t part) {
    const GameObjectClass* c = GetObjectClass();
    return c != nullptr ? c->GetPartMultiplier(part) : 1.0f;
}

void GameObject::ClearMapMarkers() { RemoveMapMarker(this, nullptr, 0xFFFFFFFFu); }

bool GameObject::IsActive() const { return IsAlive(); }

const MovementClassData* GameObject::GetMovementClassData() const {
    static const MovementClassData s_zero;
    return &s_zero;
}

GameObject* GameObject::CreateClientTwin() { return IsSessionSharedWorld() ? this : nullptr; }

// Copies the bit patterns unchanged, 16 words of 32 bits or 512 in all, so the values arrive
// exactly. ReadNetTransform must keep the same row and column order.
void GameObject::WriteNetTransform(BitStream& stream) const {
    const Matrix4& m = GetMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            uint32_t bits = 0;
            std::memcpy(&bits, &m.m[r][c], sizeof bits);
            stream.WriteBits(bits, 32);
        }
}

void GameObject::ReadNetTransform(BitStream& stream) {
    Matrix4 m;
    bool finite = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const uint32_t bits = stream.ReadBits(32);
            std::memcpy(&m.m[r][c], &bits, sizeof bits);
            // A non-finite value does not end the loop: all 512 bits have to be consumed, or
            // whatever follows in the stream would be read from the wrong position.
            finite = finite && std::isfinite(m.m[r][c]);
        }
    if (finite) SetMatrix(m);
}

GameObject* GameObject::GetCarriedFlag() const {
    const Controllable* c = GetControllable();
    const Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    return character != nullptr ? character->GetCarriedFlag() : nullptr;
}

// A character among the last damage takes precedence and is credited through its own stats;
// otherwise an attacking object earns points for its team. A recorded team of 0 counts as missing,
// and the attacker's current team is used instead. Either way, nothing is awarded when that team
// equals the spawn team.
void GameObject::AwardVehicleKillPoints(int32_t kind, bool empty) {
    DamageOwner& last = GetCheckedLastDamage();
    const int32_t spawnTeam = GetSpawnTeam();
    if (Character* character = last.character) {
        const int32_t team = last.team != 0 ? last.team : character->GetTeamIndex();
        if (team == spawnTeam) return;
        CharacterStats* stats = character->GetStats();
        if (stats == nullptr) return;
        if (empty) stats->AddPoints(13, nullptr);
        else stats->RecordVehicleDestroyed(kind);
        return;
    }
    if (last.object == nullptr) return;
    GameObject* attacker = last.GetAttackingObject();   // a stale handle is cleared
    if (attacker == nullptr) return;
    const int32_t team = last.team != 0 ? last.team : attacker->GetTeam();
    if (team == spawnTeam) return;
    int32_t code = 13;
    if (!empty) {
        // Starts at 9, which ParseVehicleType gives for unknown types, and stays there if the
        // attacker has no controllable or class.
        int32_t type = 9;
        if (attacker->GetControllable() != nullptr)
            if (const GameObjectClass* cls = attacker->GetObjectClass()) type = cls->GetVehicleType();
        // Kind 8 gives code 12 whatever the attacker. For attacker types 1 to 3 the comparison
        // decides: type 3 against kind 2 gives 9, type 2 against kind 2 gives 6. Other attackers,
        // such as type 4 or the default 9, give 5.
        if (kind == 8) code = 12;
        else if (type >= 1 && type <= 3) code = type > kind ? 9 : 6;
        else code = 5;
    }
    AddTeamActionPoints(team, code);
}

void GameObject::UpdatePropArea() {
    const PropObjectMesh* prop = FindPropAtPoint(GetPosition());
    const PropModelMesh* d = prop != nullptr ? prop->GetDefinition() : nullptr;
    // The sound needs a change of prop, so standing still inside one does not repeat it. Because
    // prop_ is also updated to null outside, leaving and coming back plays it again.
    if (prop != nullptr && prop != prop_ && d != nullptr) PlayPropEnterSound(d->GetEnterSound(), GetPosition(), GetVelocity());
    const Controllable* c = GetControllable();
    if (Controller* controller = c != nullptr ? c->GetController() : nullptr) {
        // A prop without a definition is treated like open ground here, though it is still
        // remembered in prop_.
        if (d != nullptr) controller->SetAreaValues(d->GetFactor(0), d->GetFactor(1));
        else controller->SetAreaValues(0.8f, 1.0f);
    }
    prop_ = prop;
}

void GameObject::SetTeam(int32_t team) {
    const uint32_t bits = static_cast<uint32_t>(team) & 0xFu;
    // Compares the stored nibbles, so -1 and 15 are the same team. Remove has to run while the
    // word still holds the old team and Add once it holds the new one; changing the word first
    // would leave Remove with the wrong team. Setting the same team again does not touch the
    // registry.
    if (IsRegistered() && static_cast<int32_t>(bits) != (static_cast<int32_t>(teamWord_) & 0xF)) {
        TeamUnitRegistry::Remove(this);
        teamWord_ = (teamWord_ & ~0xFu) | bits;
        TeamUnitRegistry::Add(this);
        return;
    }
    teamWord_ = (teamWord_ & ~0xFu) | bits;
}

void GameObject::SetTeamRelation(int32_t team, int32_t other, int8_t relation) {
    // Without this, the first later read would fill in the defaults and wipe out the relation just
    // set. The entry is one-way: setting [1][2] leaves [2][1] alone.
    if (!s_relationsSet) DefaultRelations();
    s_relations[team & 0xF][other & 0xF] = relation;
}

int8_t GameObject::GetTeamRelationRow(int32_t team, int32_t other) {
    if (!s_relationsSet) DefaultRelations();
    return s_relations[team & 0xF][other & 0xF];
}

void GameObject::ResetTeamRelations() { DefaultRelations(); }

int32_t GameObject::GetClaimPlaces(int32_t /*team*/, int32_t kind) {
    constexpr int32_t kSeatKind = 1, kFormationKind = 3, kBlastKind = 4;
    constexpr int32_t kFormationPlaces = 4, kBlastPlaces = 2;
    switch (kind) {
    case kSeatKind: {
        int32_t seats = 0;
        // Counts every control seat, occupied or not, so an object with an empty list offers no
        // places.
        for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) ++seats;
        return seats;
    }
    case kFormationKind: return kFormationPlaces;
    case kBlastKind: return kBlastPlaces;
    default: return 1;
    }
}

int8_t GameObject::GetTeamRelation(const GameObject* other) const {
    if (other == nullptr) return 0;
    const int8_t truth = GetTeamRelationRow(GetTeam(), other->GetTeam());
    const int8_t disguised = GetTeamRelationRow(GetTeam(), other->GetDisguiseTeam());
    // Real friendship wins, so a disguise cannot turn a friend into an enemy. For the rest, under
    // the default relations, a team 2 object disguised as team 1 looks like a friend (1) to team
    // 1, while a character who witnessed the disguise still gets -1.
    if (truth > 0) return truth;
    // The disguise counts unless this object's character saw the other's put it on.
    const Controllable* mine = GetControllable();
    const Controllable* theirs = other->GetControllable();
    const Character* me = mine != nullptr ? mine->GetCharacter() : nullptr;
    const Character* them = theirs != nullptr ? theirs->GetCharacter() : nullptr;
    if (me != nullptr && them != nullptr && them->IsDisguiseWitness(me)) return truth;
    return disguised;
}

void GameObject::AddRegenerationSteps(int32_t n) {
    const GameObjectClass* c = GetObjectClass();
    if (c == nullptr) return;
    // Adds to the current rate, so calls accumulate and a negative n takes steps back. With
    // maximum health 200 and a step of 0.01, n = 2 adds 4.
    SetHealthRegen(GetHealthRegen() + static_cast<float>(n) * GetMaxHealth() * c->regenStep);
}

void GameObject::UpdateTimedEffect() {
    // The effect-class table is not built: no effect instance can be held.
    if (GetEffectTimer() > 0.0f && IsAlive()) return;
    timedEffect_.Clear();
}

void GameObject::PlayDeathSound() {
    const GameObjectClass* c = GetObjectClass();
    if (c == nullptr) return;
    // The object has a single sound instance, so a death sound cuts off whatever is playing;
    // PlayHurtSound does the same.
    if (sound_.IsActive()) sound_.Stop();
    sound_.Play(c->deathSound, &GetPosition(), &GetVelocity());
}

void GameObject::PlayHurtSound(bool byCharacter) {
    const GameObjectClass* c = GetObjectClass();
    if (c == nullptr) return;
    if (sound_.IsActive()) sound_.Stop();
    sound_.Play(byCharacter ? c->hurtSoundCharacter : c->hurtSound, &GetPosition(), &GetVelocity());
}

void GameObject::PlayNamedSound(uint32_t keyHash) {
    const GameObjectClass* c = GetObjectClass();
    // Named sounds give way instead: while the instance is active the request is dropped, not
    // queued.
    if (c == nullptr || sound_.IsActive()) return;
    if (const GameObjectClass::NamedSound* entry = c->FindNamedSound(keyHash))
        sound_.Play(entry->sound, &GetPosition(), &GetVelocity());
}

void GameObject::ApplyAreaDamage(const Vector3& point, float innerRadius, float outerRadius, const DamageDesc& desc) {
    if (IsPreGameCountdownActive()) return;
    const Vector3 d = point - GetBoundCenter();
    const float distance = D3DXVec3Length(&d);
    const float factor = ComputeAreaDamageFactor(this, distance, innerRadius, outerRadius);
    if (factor <= 0.0f) return;
    // Scales a copy, because the caller's description is const and may serve for other objects in
    // the same blast.
    DamageDesc scaled = desc;
    scaled.amount *= factor;
    ApplyDamage(&scaled, kDamageShieldAndHealth);
}

void GameObject::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return;
    float f = 0.0f;
    int i = 0;
    // Both readings are tried up front and each case uses the one it needs. Text such as "2.5"
    // reads as 2 for the integer properties, and text that is no number leaves the property
    // unchanged.
    const bool isFloat = std::sscanf(value, "%f", &f) == 1;
    const bool isInt = std::sscanf(value, "%d", &i) == 1;
    switch (nameHash) {
        case kInstMaxHealth: if (isFloat) SetMaxHealth(f); return;
        case kInstHealthRegen: if (isFloat) SetHealthRegen(f); return;
        case kInstMaxShield: if (isFloat) SetMaxShield(f); return;
        case kInstShieldRegen: if (isFloat) SetShieldRegen(f); return;
        case kInstEffectTimer: if (isFloat) SetEffectTimer(f); return;
        case kInstHealth: if (isFloat) SetHealth(f, true, nullptr); return;
        case kInstShield: if (isFloat) SetShield(f); return;
        case kInstTeam:
            if (!isInt) return;
            SetTeam(i);
            // The disguise follows the team; otherwise GetTeamRelation would go on judging the
            // object by its former disguise. A separate disguise property therefore has to be
            // applied after the team.
            SetDisguiseTeam(i);
            return;
        case kInstDisguise: if (isInt) SetDisguiseTeam(i); return;
        case kInstActive:
            if (!isInt) return;
            if (i != 0) Activate();
            else Deactivate();
            return;
        default: EntityGeometry::SetInstanceProperty(nameHash, value); return;
    }
}

float ComputeAreaDamageFactor(const GameObject* object, float distance, float innerRadius, float outerRadius) {
    float d = distance;
    if (object != nullptr) {
        const GameObjectClass* c = object->GetObjectClass();
        const float size = c != nullptr ? c->areaDamageSizeFactor : 1.0f;
        // Brings the distance closer to the object's surface. With distance 12, bound radius 4 and
        // size factor 1, d is 10; radii 5 and 15 then give (15 - 10) / 10 = 0.5.
        d -= 0.5f * object->GetBoundRadius() * size;
    }
    if (d < innerRadius) return 1.0f;
    // Equal radii cannot divide by zero: any d that gets past the first test is then not below the
    // outer radius either.
    if (d < outerRadius) return (outerRadius - d) / (outerRadius - innerRadius);
    return 0.0f;
}

int32_t ParseVehicleType(const char* text) {
    if (text == nullptr) return 9;
    const uint32_t h = HashName(text);
    if (h == HashName("light")) return 1;
    if (h == HashName("medium")) return 2;
    if (h == HashName("remoteterminal")) return 7;
    static const struct {
        uint32_t hash;
        int32_t type;
    } kTypes[] = {{HashName("scout"), 0},     {HashName("heavy"), 3}, {HashName("fighter"), 4},
                  {HashName("transport"), 5}, {0xE5264E25u, 6},       {0x2078F3ADu, 8}};
    // Compares hashes only, and text that matches no entry ends at the same 9 as a null pointer.
    for (const auto& t : kTypes)
        if (t.hash == h) return t.type;
    return 9;
}
