// GameObject: every object that takes part in the fight (soldiers, vehicles,
// turrets, buildings, command posts, mines, items, flags, destructible
// props). It joins the placed, colliding, drawn EntityGeometry with
// Damageable (health, shields, damage) and KtlHandled (the handle id by
// which scripts, events and weak references name it), and adds a team word,
// a list of control seats and the class-side sounds and effects.
//
//   GameObject* o = static_cast<GameObject*>(cls->CreateObject(desc));
//   o->SetTeam(2);                          // moves it between team registries when registered
//   if (o->IsEnemyOf(other)) ...            // team relation, with disguise
//   o->PlayNamedSound(HashName("alarm"));
//
// Construction fires "ObjectCreate", Initialize "ObjectInit", the
// destructor "ObjectDelete", a kill "ObjectKill" and a restore
// "ObjectRespawn" (ObjectEvents.h; never on a multiplayer client).
//
// A bare owner (GameObject(typeId)) has no class: it answers IsKindOf for
// that type id too, and serves collision objects that only need an owner.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/EntityGeometry.h"
#include "base/KtlHandleRef.h"
#include "base/KtlHandled.h"
#include "base/KtlList.h"
#include "base/NameHash.h"

class BitStream;
class Controllable;
struct NetObjState;
class ExplosionClass;
class GameObjectClass;
class Ordnance;
class PropObjectMesh;

// The movement data of a class; GameObject yields the shared all-zero record.
struct MovementClassData {
    float values[8] = {};
};

class GameObject : public EntityGeometry, public Damageable, public KtlHandled {
public:
    static constexpr uint32_t kTypeId = HashName("GameObject");
    static constexpr const char* kTypeName = "GameObject";

    // Instance property hashes.
    static constexpr uint32_t kInstMaxHealth = 0x19971F1Bu;
    static constexpr uint32_t kInstHealthRegen = 0x3F9AB262u;
    static constexpr uint32_t kInstMaxShield = 0xDA3491BCu;
    static constexpr uint32_t kInstShieldRegen = 0xBAD94C15u;
    static constexpr uint32_t kInstEffectTimer = HashName("disableTime");
    static constexpr uint32_t kInstHealth = 0xF2BF9D5Fu;
    static constexpr uint32_t kInstShield = 0xCBBAFA80u;
    static constexpr uint32_t kInstTeam = HashName("Team");
    static constexpr uint32_t kInstDisguise = 0x52A9EF0Fu;
    static constexpr uint32_t kInstActive = 0xB54CDD84u;

    // Flag word bit 0: the class has a finite maximum health.
    static constexpr uint32_t kFlagFiniteHealth = 1u;

    using SeatList = KtlList<Controllable>;

    GameObject(GameObjectClass* objectClass, const EntityDesc& desc, uint32_t collisionClass, void* sceneOwner);
    // Bare owner without a class (see the header comment).
    explicit GameObject(uint32_t typeId = 0);
    ~GameObject() override;

    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || (typeId != 0 && typeId == bareTypeId_) || EntityGeometry::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    GameObject* AsGameObject() override { return this; }
    const GameObject* AsGameObject() const override { return this; }
    // Collision operations: the controllable keeps the other game object of a
    // contact; bit value 2 of the owner flags makes a walkable model test its
    // shot bodies; mines test every overlap.
    void NoteContact(CollisionObject* other) override;
    bool TestsWalkableShotBodies() const override;
    bool TestsEveryOverlap() const override;

    // Damageable part.
    void OnDestroyed() override;
    void OnRestored() override;
    float GetDamageMultiplier(int32_t part) override;

    virtual void ClearMapMarkers();
    virtual bool IsDestroyedState() const { return false; }
    virtual float GetMaxSpeed() const { return 0.0f; }
    virtual float GetMaxStrafeSpeed() const { return 0.0f; }
    // The controllable's aim-assist record (vehicles and turrets that fill one), null by default.
    virtual void* GetAimAssistRecord() { return nullptr; }
    virtual void* GetVehicleEngine() { return nullptr; }
    virtual Controllable* GetControllable() { return controllable_; }
    virtual const Controllable* GetControllable() const { return controllable_; }
    virtual float GetStanceFactor() const { return 0.0f; }
    virtual bool IsActive() const;
    virtual void ApplyAreaDamage(const Vector3& point, float innerRadius, float outerRadius, const DamageDesc& desc);
    virtual void SetTeam(int32_t team);
    virtual bool CanAffect(GameObject*) { return true; }
    virtual bool IsObstacle() const { return true; }
    virtual int32_t GetLevel(int32_t /*kind*/) const { return 1; }
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual uint32_t GetCategoryMask() const { return 0; }
    virtual bool IsWaiting() const { return false; }
    virtual int32_t GetObjectKind() const { return 22; }
    virtual bool IsTargetable() const { return true; }
    // A damage region (by its region id) just hurt the object.
    virtual void OnRegionDamage(uint32_t /*regionId*/) {}
    // The places of a claim kind (the AI's claim registry) the object offers a team: a seat each for kind 1,
    // four formation places round it for kind 3, two blast-weapon users for kind 4, one unit for any other.
    virtual int32_t GetClaimPlaces(int32_t team, int32_t kind);
    // A vehicle's seize progress, which the repair weapon raises on an occupied
    // enemy vehicle; objects that are not vehicles answer 0 and ignore the writes.
    virtual float GetSeizeProgress() const { return 0.0f; }
    virtual void SetSeizeProgress(float /*progress*/) {}
    virtual void ResetSeizeTimer() {}
    // After a seize threw the crew out: the seconds the vehicle stays seized (ignored by non-vehicles).
    virtual void SetSeizeEjectTimer(float /*seconds*/) {}
    // The local point at which a carrier holds the object.
    virtual Vector3 GetCarryPoint() const { return Vector3(0, 0, 0); }
    // The explosion of the object destroyed in the air (null: none).
    virtual ExplosionClass* GetAirExplosion() const { return nullptr; }
    // Start and stop the object's own tasks (nothing for objects without any).
    virtual void StartThreads() {}
    virtual void StopThreads() {}
    virtual float GetThrottle() const { return 0.0f; }
    virtual void SetThrottle(float) {}
    virtual void ResetThrottle() {}
    // The object's current matrix (moving kinds yield their own).
    virtual const Matrix4& GetCurrentMatrix() const { return GetMatrix(); }
    virtual void* GetSounds() { return nullptr; }
    virtual const void* GetSounds() const { return nullptr; }
    // A blast at `point` pushes the object: full strength inside the inner
    // radius, none beyond the outer (`set`: the push replaces its velocity).
    // Objects that cannot be pushed do nothing.
    virtual void ApplyBlastPush(const Vector3& /*point*/, float /*innerRadius*/, float /*outerRadius*/,
                                float /*strength*/, bool /*set*/) {}
    // A hit or blast pushes the object: velocity set to or added by direction x magnitude.
    virtual void ApplyImpulse(const Vector3& /*direction*/, float /*magnitude*/, bool /*set*/) {}
    virtual const MovementClassData* GetMovementClassData() const;
    // Seven hooks (index 0-6) that only soldiers fill.
    virtual void SoldierHook(int32_t /*index*/) {}
    virtual void SetNextActionTime(float /*seconds*/) {}
    // A shot reaching the object at `point` along `direction`: true when the
    // object takes it itself (a deflecting blade): no damage, no effects.
    virtual bool WeaponQuery(Ordnance* /*shot*/, const Vector3& /*point*/, const Vector3& /*direction*/) {
        return false;
    }
    virtual void* GetSquadronData() { return nullptr; }
    // Further replicated state (items, mines, flags, asteroids) and the state every replicated kind writes.
    virtual void WriteExtraNetState(BitStream& /*stream*/) {}
    virtual void ReadExtraNetState(BitStream& /*stream*/) {}
    virtual void WriteNetState(BitStream& /*stream*/, uint32_t /*flags*/) {}
    virtual void ReadNetState(BitStream& /*stream*/, uint32_t /*flags*/) {}
    virtual void SoldierStep() {}
    virtual void ReservedHook(int32_t /*value*/) {}
    // Calls visit(object, depth + 1, user) for every referenced object still alive.
    using VisitFn = void (*)(GameObject* object, int32_t depth, void* user);
    virtual void VisitReferences(VisitFn /*visit*/, int32_t /*depth*/, void* /*user*/) {}

    // Replication. Every write has a read twin that consumes exactly its bits.
    // The class's own part of a creation record, after the common fields.
    virtual void WriteNetCreate(BitStream& /*stream*/) {}
    virtual void ReadNetCreate(BitStream& /*stream*/) {}
    // One object entry of a client's update; baseline: what that client was last
    // told of the object (null for level-placed kinds and new objects).
    virtual void WriteNetUpdate(BitStream& /*stream*/, NetObjState* /*baseline*/) {}
    virtual void ReadNetUpdate(BitStream& /*stream*/, NetObjState* /*baseline*/) {}
    virtual void ResetNetMotion() {}
    // A client's view-slot object that the last game update did not carry.
    virtual void OnNetUpdateMissed(NetObjState* /*state*/) {}
    // The client world's copy made at level load: this object when host and
    // client view keep one world, else null.
    virtual GameObject* CreateClientTwin();
    // Calls add(object, position + 1, user) for each object that must be ranked right after this one.
    using NetDependentFn = void (*)(GameObject* object, int32_t position, void* user);
    virtual void AddNetDependents(NetDependentFn /*add*/, int32_t /*position*/, void* /*user*/) {}
    // The matrix to draw, aim from and mirror at: the collision matrix unless a class shows another.
    virtual const Matrix4& GetDisplayMatrix() const { return GetMatrix(); }
    // The host tick history's form: the collision matrix, 16 floats as 32-bit
    // words in row order (a matrix with a non-finite value read is not applied).
    virtual void WriteNetTransform(BitStream& stream) const;
    virtual void ReadNetTransform(BitStream& stream);

    // Team word: bits 0-3 team, 4-7 disguise team (both signed 4-bit), 8-11
    // team of the spawn that made the object, 12-15 lock-on category.
    int32_t GetTeam() const { return SignedNibble(teamWord_); }
    int32_t GetDisguiseTeam() const { return SignedNibble(teamWord_ >> 4); }
    void SetDisguiseTeam(int32_t team) { teamWord_ = (teamWord_ & ~0xF0u) | ((static_cast<uint32_t>(team) & 0xFu) << 4); }
    int32_t GetSpawnTeam() const { return static_cast<int32_t>((teamWord_ >> 8) & 0xFu); }
    void SetSpawnTeam(int32_t team) { teamWord_ = (teamWord_ & ~0xF00u) | ((static_cast<uint32_t>(team) & 0xFu) << 8); }
    int32_t GetLockOnCategory() const { return static_cast<int32_t>((teamWord_ >> 12) & 0xFu); }
    void SetLockOnCategory(int32_t c) { teamWord_ = (teamWord_ & ~0xF000u) | ((static_cast<uint32_t>(c) & 0xFu) << 12); }
    uint32_t GetTeamWord() const { return teamWord_; }

    // 1 friend, 0 neutral, -1 enemy.
    int8_t GetTeamRelation(const GameObject* other) const;
    bool IsFriendOf(const GameObject* other) const { return GetTeamRelation(other) > 0; }
    bool IsEnemyOf(const GameObject* other) const { return GetTeamRelation(other) < 0; }

    SeatList& GetSeatList() { return seats_; }
    // The flag item carried by the character in this object, else null.
    GameObject* GetCarriedFlag() const;
    // Health regeneration += n x maximum health x the class's regeneration step.
    void AddRegenerationSteps(int32_t n);
    void UpdateTimedEffect();
    void PlayDeathSound();
    void PlayHurtSound(bool byCharacter);
    void PlayNamedSound(uint32_t keyHash);
    // Points for destroying this vehicle (of vehicle type `kind`; `empty`: no
    // one sat in it), to the last attacker unless it is of the spawn's team.
    void AwardVehicleKillPoints(int32_t kind, bool empty);
    // Per frame (soldiers): the scenery prop the object stands in plays its
    // enter sound when it changes and hands its factor pair to the controller
    // (0.8 and 1.0 outside every prop).
    void UpdatePropArea();
    // The sound of a sound region newly entered at the object's position plays.
    void UpdateSoundRegion();
    SoundInstance& GetSoundInstance() { return sound_; }

    GameObjectClass* GetObjectClass() const;
    int32_t GetInterpolationSlot() const { return interpolationSlot_; }
    void SetInterpolationSlot(int32_t slot) { interpolationSlot_ = slot; }
    uint32_t GetKindWord() const { return kindWord_; }
    void SetKindWord(uint32_t word) { kindWord_ = word; }
    float GetCreationTime() const { return creationTime_; }
    // Mission time of the creation (an object restored or made in a test may be given its own).
    void SetCreationTime(float seconds) { creationTime_ = seconds; }
    uint32_t GetFlagWord() const { return flagWord_; }

    // Owner side that the collision code reads: the kind word (bit value 2
    // makes a walkable model test its shot bodies) and the controllable.
    uint32_t GetOwnerFlags() const { return kindWord_; }
    void SetOwnerFlags(uint32_t flags) { kindWord_ = flags; }
    void SetControllable(Controllable* controllable) { controllable_ = controllable; }

    // Team relation rows: row[t][u] is how team t regards team u (indices 0-15
    // of the signed team bits, negative ones by their low nibble). Default: a
    // team is friend to itself, enemy of other non-neutral teams, neutral to 0.
    static void SetTeamRelation(int32_t team, int32_t other, int8_t relation);
    static int8_t GetTeamRelationRow(int32_t team, int32_t other);
    static void ResetTeamRelations();

private:
    static int32_t SignedNibble(uint32_t v) {
        const int32_t n = static_cast<int32_t>(v & 0xFu);
        return n >= 8 ? n - 16 : n;
    }
    void FireEvent(int which);

    SeatList seats_;
    int32_t interpolationSlot_ = -1;
    uint32_t kindWord_ = 0;
    SoundInstance sound_;
    KtlHandleRef<KtlHandled> timedEffect_;
    float creationTime_ = 0.0f;
    uint32_t teamWord_ = 0x8000u;
    uint32_t flagWord_ = 0;
    Controllable* controllable_ = nullptr;
    uint32_t bareTypeId_ = 0;
    const PropObjectMesh* prop_ = nullptr;   // compared only, never read
};

// Area-damage falloff: 1 inside the inner radius, linear to 0 at the outer,
// after the distance is reduced by half the object's current bound radius
// times its class's area-damage size factor.
float ComputeAreaDamageFactor(const GameObject* object, float distance, float innerRadius, float outerRadius);
// Vehicle type keyword: "light" 1, "medium" 2, "remoteterminal" 7, ...; 9 for anything else.
int32_t ParseVehicleType(const char* text);
// Sound-region checks made and the object of the last one (tests).
uint32_t GetSoundRegionCheckCount();
const GameObject* GetLastSoundRegionCheck();
void ResetSoundRegionChecks();
