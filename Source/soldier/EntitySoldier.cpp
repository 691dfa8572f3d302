/*
 * Creates soldiers in a capped pool, equips and registers them, switches their states and takes
 * them apart again. The constructor places the body first, because collision, eye point and aim
 * are derived from its matrix, and the destructor undoes the registrations and frees what was
 * built. Initialize and Run follow construction, with Run ending a removed soldier over two steps.
 * TryStand and StartMeleeCombo change state through SetState, which resets the state's clock and
 * posture, and then add their own control locks. Weapons sit in slots, and channelWeapon_ names
 * the current slot of each of the two channels. Position changes go through FollowMatrix, so that
 * bounds and scene centre stay with the body.
 */
#include "Source/soldier/EntitySoldier.h"

#include <cmath>
#include <initializer_list>

#include "Graphics/PC/RedShadingPose.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/PlayerController.h"
#include "Source/hud/HudMapServices.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SkarrowData.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierAnimatorLowRes.h"
#include "Source/soldier/TentacleSimulator.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/Log.h"
#include "Source/weapons/WeaponDesc.h"
#include "Source/soldier/CappedPool.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {


// Blocks of exactly one EntitySoldier; Create, operator new and operator delete all work on this
// pool.
CappedPool s_pool("EntitySoldier", sizeof(EntitySoldier));

CollisionPrimitive SpherePrimitive(float radius) {
    CollisionPrimitive p;
    p.SetSphere(radius);
    return p;
}

// Upright at the placement's position, facing its forward row; a vertical
// forward row faces the placement's up row flattened, else world +z.
Matrix4 UprightPlacement(const Matrix4& placement) {
    // Flattening drops the y part: a placement looking straight down, forward (0, -1, 0), leaves a
    // zero vector and moves on to the up row. The negated comparisons send NaN on to the next
    // choice as well.
    Vector3 hint(placement.m[2][0], 0.0f, placement.m[2][2]);
    if (!(D3DXVec3LengthSq(&hint) > 1e-8f)) hint = Vector3(placement.m[1][0], 0.0f, placement.m[1][2]);
    if (!(D3DXVec3LengthSq(&hint) > 1e-8f)) hint = Vector3(0.0f, 0.0f, 1.0f);
    return MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), placement.Row(3), hint);
}

// A landing ends these states.
bool IsLandingState(SoldierState s) {
    // TryStand picks the landing lock by this test and PlayStandUpCues the landing sounds, so a
    // state added here changes both.
    return s == SoldierState::Jump || s == SoldierState::Fall || s == SoldierState::JetJump ||
           s == SoldierState::JetHover || s == SoldierState::AirTumble || s == SoldierState::Combo;
}


}  // namespace

// Gives 0 for upright, 1 for crouched and 2 for lying states. With -1 SetState leaves the posture
// as it was, so an air tumble keeps the one it began with.
int32_t PostureOfState(SoldierState state) {
    switch (state) {
    case SoldierState::Crouch:
    case SoldierState::Roll:
    case SoldierState::Tumble:
    case SoldierState::GetUp:
    case SoldierState::DeadHero: return 1;
    case SoldierState::Prone:
    case SoldierState::Dead: return 2;
    case SoldierState::AirTumble:
    case SoldierState::Reserved: return -1;
    default: return 0;
    }
}

// Goes by state and not by posture: Roll and Crouch share posture 1 but give 3.0 and 1.5, and
// Sprint gives 2.0 although its posture is 0.
float EntitySoldier::GetPostureFactor() const {
    switch (state_) {
    case SoldierState::Crouch: return 1.5f;
    case SoldierState::Prone:
    case SoldierState::Sprint:
    case SoldierState::Jump: return 2.0f;
    case SoldierState::Roll: return 3.0f;
    default: return 1.0f;
    }
}

// A larger derived type doesn't fit a block and gets null. Because this operator is noexcept, the
// new expression then skips the constructor and yields null itself.
void* EntitySoldier::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntitySoldier) ? s_pool.Allocate() : nullptr;
}

void EntitySoldier::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t EntitySoldier::GetPoolInUse() { return s_pool.Pool().GetInUse(); }

// Null for a null class or a full pool, so callers must test the result. The class is checked here
// because the constructor's initializers already read through it.
EntitySoldier* EntitySoldier::Create(EntitySoldierClass* cls, const EntityDesc& desc) {
    if (cls == nullptr) return nullptr;
    if (s_pool.IsFull()) return nullptr;
    return new (std::nothrow) EntitySoldier(cls, desc);
}

EntitySoldier::EntitySoldier(EntitySoldierClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc,
                 (cls->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0 ? COLLISION_CLASS_VEHICLE
                                                                                : COLLISION_CLASS_UNIT,
                 nullptr),
      Controllable(cls, desc.characterIndex),
      PlayableEntitySounds(cls),
      VehicleEngine(cls),
      soldierClass_(cls),
      aimer_(cls->GetAimerDesc(), this, &GameObject::GetMatrix(), nullptr, nullptr),
      headPrimitive_(HashName("coll_head"), Matrix4::Identity(), 0, SpherePrimitive(0.17f)),
      torsoPrimitive_(HashName("coll_torso"), Matrix4::Identity(), 0, SpherePrimitive(0.4f)) {
    lodInfo = &cls->Lod;   // the class's character record, not the model's
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    SetRadius(GetBoundingSphere().radius + 1.0f);
    // Set before anything that reads the matrix: the aimer, the collision primitives and the eye
    // point below.
    SetMatrix(UprightPlacement(desc.placement));
    aimer_.SetAimPoints(GetMatrix().Row(3), GetMatrix().Row(2));
    if (!IsInScene()) AddToScene();
    // Starts equal to the current matrix, so the two show no movement before the first step.
    previousMatrix_ = GetMatrix();
    energy_ = EnergyBar::Create(&cls->Energy);
    // The destructor's two Release calls answer to Create and to this AddRef; dropping one side
    // means changing the other.
    if (energy_ != nullptr) energy_->AddRef();   // reference word 2
    localHeroMusic_ = cls->LocalHeroMusic;
    otherHeroMusic_ = cls->OtherHeroMusic;
    drownTimer_ = cls->DrownDelay;
    // A class whose fuel recharges starts at 0.5, any other at 0.
    jetFuel_ = cls->JetFuelRecharge > 0.0f ? 0.5f : 0.0f;
    BuildWeapons();
    MapAddTarget(this, false);
    mapTarget_ = true;
    ClearInput();
    BuildCollision();
    // Sprint has an aim set of its own, number 3, beside the three postures. The sets are two
    // entries apart in PostureAim, so standing reads entry 0, crouching 2, lying 4 and sprinting
    // 6.
    eyePosture_ = state_ == SoldierState::Sprint ? 3 : GetPosture();
    Vector3 eye = cls->PostureAim[2 * eyePosture_].trackCentre;
    D3DXVec3TransformCoord(&eyePoint_, &eye, &GetMatrix());
    SetAim(eyePoint_, GetMatrix().Row(2));
    // Must be set before BuildCloths, which makes cloths for this model too.
    lowDetailModel_ = cls->Model;
    NetRegisterObject(this);
    BuildCloths(desc);
    SetDisplayable(true);
    if (pvs::Manager* visibility = pvs::GetManager()) visibility->AddDisplayable(this);
    // Read after AddDisplayable; the destructor takes the soldier out of the visibility manager
    // only when this is set.
    inPvs_ = GetSector() != nullptr;
    // Bone chains: flag bits 7-9 chains, 10-13 bones per chain, 14-15 collision mode.
    if (const int32_t chains = static_cast<int32_t>((cls->SoldierFlags >> 7) & 7u); chains != 0)
        tentacles_ = TentacleSimulator::Create(chains, static_cast<int32_t>((cls->SoldierFlags >> 10) & 15u),
                                               static_cast<int32_t>((cls->SoldierFlags >> 14) & 3u));
    if ((cls->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0) {
        skarrowData_ = SkarrowData::Create();
        if (skarrowData_ != nullptr) skarrowData_->Bind(cls->Skeleton);
    }
}

// Creates the weapons in slot order, since a slot can share ammunition or heat only with a lower
// one, then picks the first weapon of each channel. A slot without a class or whose weapon can't
// be created is passed over in that choice.
void EntitySoldier::BuildWeapons() {
    EntitySoldierClass* cls = soldierClass_;
    for (int i = 0; i < cls->WeaponCount && i < kMaxWeapons; ++i) {
        WeaponClass* wc = cls->WeaponClasses[i];
        if (wc == nullptr) continue;
        const uint32_t word = cls->WeaponAmmo[i];
        WeaponDesc d;
        d.owner = this;
        d.aimer = &aimer_;
        const int32_t channel = cls->WeaponChannel[i];
        // Bit 0 of viewFlags_ is set further down, once a channel 0 melee weapon has been made. It
        // therefore affects only channel 1 weapons in later slots, which then fire from the slot 7
        // input instead of the second fire button.
        const bool secondaryMelee = channel == 1 && (viewFlags_ & 1) != 0;
        d.fireButton = secondaryMelee ? GetInputWord(kInputSlot7) : GetInputWord(channel == 1 ? kInputFire1 : kInputFire0);
        d.reloadButton = GetInputWord(kInputSlot7);
        // The ammunition and heat of an earlier slot's weapon, shared; else clips of its own.
        if ((word & EntitySoldierClass::kAmmoShareCounter) != 0) {
            // The low 24 bits are a slot number here but a clip count in the last branch. Slot 4
            // may name slot 2, while slot 1 naming slot 2 fails the test, as that weapon isn't
            // built yet. Testing against i also keeps the index inside the array.
            const uint32_t other = word & 0xFFFFFFu;
            if (other < static_cast<uint32_t>(i) && weapons_[other] != nullptr)
                d.sharedAmmo = weapons_[other]->GetAmmoCounter();
            else
                SK_LOG(LOG_VERBOSE, "soldier class %s: weapon slot %d shares the ammunition of slot %u, which holds no weapon",
                       cls->GetNameText(), i, other);
        } else if ((word & EntitySoldierClass::kAmmoUnlimited) != 0) {
            d.clipCount = WeaponDesc::kUnlimited;
        } else {
            d.clipCount = static_cast<int32_t>(word & 0xFFFFFFu);
        }
        if ((word & EntitySoldierClass::kAmmoShareHeat) != 0) {
            // The heat slot has its own five bits, 24 to 28, so a weapon can share heat with one
            // slot and ammunition with another, or just one of the two.
            const uint32_t other = (word >> 24) & 31u;
            if (other < static_cast<uint32_t>(i) && weapons_[other] != nullptr)
                d.sharedHeat = weapons_[other]->GetHeatBar();
            else
                SK_LOG(LOG_VERBOSE, "soldier class %s: weapon slot %d shares the heat of slot %u, which holds no weapon",
                       cls->GetNameText(), i, other);
        }
        weapons_[i] = wc->CreateWeapon(d);
        if (weapons_[i] != nullptr && channel == 0 && weapons_[i]->IsMelee()) viewFlags_ |= 1;
    }
    // The lowest slot that holds a weapon wins its channel; a channel with none stays at -1, which
    // StartAnimation and StopAnimation skip.
    for (int c = 0; c < 2; ++c) {
        channelWeapon_[c] = -1;
        for (int i = 0; i < kMaxWeapons; ++i)
            if (weapons_[i] != nullptr && cls->WeaponChannel[i] == c) {
                channelWeapon_[c] = static_cast<int8_t>(i);
                break;
            }
    }
    weaponSelect_ = static_cast<uint8_t>(weaponSelect_ & ~0x30);   // channel 0
    SetCurrentSlot(channelWeapon_[0]);
    if (channelWeapon_[0] >= 0) aimer_.AttachWeapon(weapons_[channelWeapon_[0]]);
}

void EntitySoldier::BuildCollision() {
    const float K = soldierClass_->Scale;
    CollisionPrimitive head;
    // The head sphere grows with the scale but doesn't shrink below 0.17: scale 2 gives radius
    // 0.34 at height 3.3, scale 0.5 still 0.17 at height 0.825. The torso below scales both ways.
    head.SetSphere((K > 1.0f ? K : 1.0f) * 0.17f);
    headPrimitive_.SetShape(At(Vector3(0.0f, 1.65f * K, 0.16f)), 0, head);
    CollisionPrimitive torso;
    torso.SetSphere(0.4f * K);
    torsoPrimitive_.SetShape(At(Vector3(0.0f, 1.15f * K, 0.0f)), 0, torso);
    // The model holds the soldier's own primitives and the class's bodies: it never deletes them.
    collisionModel_.AddBody(&headPrimitive_);
    collisionModel_.AddBody(&torsoPrimitive_);
    const CollisionModel& stand = soldierClass_->PostureCollision[0];
    // Starts at 2 because the soldier's own head and torso, added just above, take the place of
    // the class model's first two bodies.
    for (int i = 2; i < stand.GetBodyCount(); ++i) collisionModel_.AddBody(stand.GetBody(i));
    for (uint32_t kind : {COLLISION_CLASS_TERRAIN, COLLISION_CLASS_STATIC, COLLISION_CLASS_VEHICLE, COLLISION_CLASS_UNIT,
                          COLLISION_KIND_SHOT})
        collisionModel_.SetKindMask(kind, stand.GetKindMask(kind));
    // Model and bounds are in place before the soldier is registered for collision.
    SetModel(&collisionModel_);
    UpdateBounds();
    // Creatures collide as vehicles, every other soldier as a unit.
    if ((soldierClass_->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0)
        RegisterAsVehicle();
    else
        RegisterAsUnit();
}

EntitySoldier::~EntitySoldier() {
    // A local player looking through this soldier's eyes loses its first-person model.
    if (!IsNetworkGame() || IsMultiplayerClient()) {
        if (const int32_t view = GetFirstPersonPlayerIndex(); view >= 0) {
            ResetFirstPersonModel(view, false);
            SetFirstPersonModel(view, 0, -2, nullptr, 0);
        }
    }
    NetUnregisterObject(this);
    // A character still bound to the soldier (a client's replica) lets it go.
    if (Character* c = GetCharacter(); c != nullptr && c->GetUnit() == this) c->SetUnit(nullptr);
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    if (mapTarget_) MapRemoveTarget(this);
    // The aimer lets go of its weapon before the loop below deletes it.
    aimer_.AttachWeapon(nullptr);
    for (Weapon*& w : weapons_) {
        delete w;
        w = nullptr;
    }
    StopEffects();
    delete shadingPose_;
    shadingPose_ = nullptr;
    for (Entity*& cloth : cloths_) {
        delete cloth;
        cloth = nullptr;
    }
    // The object is parted from the model before the model is emptied. Clear(false) just drops the
    // bodies: two are members of this soldier and the others belong to the class, whose other
    // soldiers still use them.
    SetModel(nullptr);
    collisionModel_.Clear(false);
    // The animator may have passed to another soldier by now; its owner is cleared only while that
    // is still this one.
    if (animator_ != nullptr && animator_->GetOwner() == this) animator_->SetOwner(nullptr);
    animator_ = nullptr;
    // The dying or combo member it holds (found by owner: the sets may be gone already).
    ReleaseLowResAnimators(this);
    lowResAnimator_ = nullptr;
    TentacleSimulator::Destroy(tentacles_);
    tentacles_ = nullptr;
    if (pvs::Manager* visibility = pvs::PeekManager(); inPvs_ && visibility != nullptr) visibility->RemoveDisplayable(this);
    if (energy_ != nullptr) {
        energy_->Release();
        energy_->Release();
        energy_ = nullptr;
    }
    SkarrowData::Destroy(skarrowData_);
    skarrowData_ = nullptr;
    // The voices are members of the soldier, so they are stopped before their storage goes.
    for (SoundInstance* voice : {&lowHealthLoop_, &foleyVoice_, &breathLoop_, &comboLoop_}) voice->Stop();
    localHeroMusic_.Stop();
    otherHeroMusic_.Stop();
}

void EntitySoldier::Initialize() {
    // With the flag left set, the first Run would take the removal path instead of updating.
    SetDamageFlags(GetDamageFlags() & ~kFlagRemoved);
    GameObject::Initialize();
    for (Weapon* w : weapons_)
        if (w != nullptr) w->ApplyTeamBonus();
    if (!IsMultiplayerClient()) {
        // The soldier put itself into its seat list in the constructor, so this loop reaches it
        // along with any other seat. Multiplayer clients create no controllers here.
        for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) it.Get()->CreateController();
    }
    // Hero music: a local player's theme or the others'.
    if (IsHeroMusicEnabled())
        (::GetLocalPlayerIndex(GetPlayerIndex()) >= 0 ? localHeroMusic_ : otherHeroMusic_).Play();
    // The hero voice plays without a position; a class with one no longer
    // gives its later soldiers the class's death sound.
    if (IsHeroVoiceOverEnabled()) {
        soldierClass_->HeroVoice.Play(nullptr, nullptr);
        if (soldierClass_->HeroVoice.IsSet()) soldierClass_->deathSound = SoundRef();
    }
}

// False tells the caller that the soldier is finished. dead_ makes HandleDeath run once on the
// removal path; a soldier already marked dead when the flag appears goes straight to Unregister.
bool EntitySoldier::Run(float timeStep) {
    if ((GetDamageFlags() & kFlagRemoved) != 0) {
        // Removed without a death: the character lets it go, and the next step ends the soldier.
        if (dead_) {
            Unregister();
            return false;
        }
        dead_ = true;
        HandleDeath();
        return true;
    }
    return Update(timeStep);
}

const BoneMatrixTable* EntitySoldier::GetPose() const { return skarrowData_ != nullptr ? skarrowData_->GetPose() : nullptr; }

ControllableClass* EntitySoldier::GetControllableClass() { return soldierClass_; }
const ControllableClass* EntitySoldier::GetControllableClass() const { return soldierClass_; }
int32_t EntitySoldier::GetWeaponCount() const { return soldierClass_->WeaponCount; }
int32_t EntitySoldier::GetWeaponIndex(int32_t channel) const { return GetChannelWeapon(channel); }

// Changes only the channel's record, without selecting or deselecting a weapon; channels other
// than 0 and 1 are ignored.
void EntitySoldier::SetWeaponIndex(int32_t slot, int32_t channel) {
    if (channel == 0 || channel == 1) channelWeapon_[channel] = static_cast<int8_t>(slot);
}

int32_t EntitySoldier::GetCurrentWeaponSlot() const {
    // Bit 3 of the low nibble means no slot: 2 gives slot 2, while 8 or 15 gives -1. The bits
    // above hold other selections and are masked off.
    const int32_t nibble = weaponSelect_ & 0xF;
    return (nibble & 0x8) != 0 ? -1 : nibble;
}

Weapon* EntitySoldier::GetCurrentWeapon() {
    const int32_t slot = GetCurrentWeaponSlot();
    return slot >= 0 ? weapons_[slot] : nullptr;
}

// A weapon that is held but not selected can't deflect, so both tests come before TryDeflect.
bool EntitySoldier::WeaponQuery(Ordnance* shot, const Vector3& point, const Vector3& direction) {
    Weapon* w = GetCurrentWeapon();
    return w != nullptr && w->IsSelected() && w->TryDeflect(shot, point, direction);
}

float EntitySoldier::GetMaxTurnRate() const {
    // A soldier without a player index may turn four times as fast as a player's.
    return GetPlayerIndex() < 0 ? 4.0f * soldierClass_->MaxTurnRate : soldierClass_->MaxTurnRate;
}

// Pitch limits come from the class, while the yaw limits are the same for every soldier. A null
// pointer skips that limit.
void EntitySoldier::GetAimLimits(float* pitchMin, float* pitchMax, float* yawMin, float* yawMax) {
    if (pitchMin != nullptr) *pitchMin = soldierClass_->PitchMin;
    if (pitchMax != nullptr) *pitchMax = soldierClass_->PitchMax;
    if (yawMin != nullptr) *yawMin = -0.5497787f;
    if (yawMax != nullptr) *yawMax = 0.5497787f;
}

// Returns false, with nothing changed, for the current state and for a soldier in either death
// state, so death can't be left through here. Callers must test the result before acting on the
// new state.
bool EntitySoldier::SetState(SoldierState newState) {
    if (newState == state_ || state_ == SoldierState::Dead || state_ == SoldierState::DeadHero) return false;
    if (GameObject* on = standingOn_.Get()) {
        if (!on->IsAlive()) {
            standingOn_.Clear();
        } else {
            // Leaping off or being thrown adds the carrier's velocity: on one moving at 5 along x,
            // a soldier at rest leaves with 5 along x and isn't left behind. The second group lets
            // go without that gain, and states in neither group stay on the carrier.
            switch (newState) {
            case SoldierState::Jump:
            case SoldierState::JetJump:
            case SoldierState::Thrown:
                velocity_ += on->GetVelocity();
                standingOn_.Clear();
                break;
            case SoldierState::Dead:
            case SoldierState::Fall:
            case SoldierState::DeadHero:
            case SoldierState::Tumble:
            case SoldierState::GetUp:
            case SoldierState::JetHover: standingOn_.Clear(); break;
            default: break;
            }
        }
    }
    // A local player thrown or tumbling in first person sees the body: the view model goes until it ends.
    if (newState == SoldierState::Thrown || newState == SoldierState::Tumble) {
        if (const int32_t view = GetFirstPersonPlayerIndex(); view >= 0) {
            ResetFirstPersonModel(view, false);
            controlFlags_ |= 0x80;
        }
    }
    if (state_ != SoldierState::Combo && comboLoop_.IsActive()) comboLoop_.Stop();
    if (state_ != SoldierState::Seated) {
        specialAnimation_ = -1;
        comboAnimation_ = 0;
    }
    // The clock restarts with each change, so a caller that needs the time spent in the old state
    // must read it beforehand.
    previousState_ = state_;
    state_ = newState;
    stateTime_ = 0.0f;
    const int32_t posture = PostureOfState(newState);
    if (posture >= 0) SetPostureBits(posture);
    return true;
}

// Stands the soldier up from any state that SetState lets go: checks headroom, changes state,
// locks the controls for a time that depends on the state left, plays the cues and levels the
// body. A false result can still mean a change, to Crouch from Prone or to Stand on the way to
// death.
bool EntitySoldier::TryStand() {
    const SoldierState from = state_;
    if (from == SoldierState::Crouch || from == SoldierState::Prone) {
        // Headroom: a ray straight up from the crouched or lying head to 1.9 m against vehicles and statics.
        const float h = from == SoldierState::Crouch ? 1.6f : 0.55f;
        const Vector3& p = GetMatrix().Row(3);
        CollisionObject* hit = nullptr;
        // The ray covers just the missing height, 0.3 from a crouch and 1.35 from lying. A result
        // near 1 means that it met nothing; anything lower blocks standing, and a lying soldier
        // then tries to crouch instead.
        const float f = CollisionRayCast(Vector3(p.x, p.y + h, p.z), Vector3(0.0f, 1.0f, 0.0f), 1.9f - h, &hit,
                                         nullptr, nullptr, 0, COLLISION_CLASS_VEHICLE | COLLISION_CLASS_STATIC, false);
        if (f <= 0.9999f) return from == SoldierState::Prone ? TryCrouch() : false;
    }
    // Saved first, because SetState sets stateTime_ to zero and the long-fall test below needs the
    // old value.
    const float timeInState = stateTime_;
    if (!SetState(SoldierState::Stand)) return false;
    // The landing lock, by the state left: movement, action and fire (bits 2-4) or action buttons only (bit 3).
    constexpr uint8_t kAll = 0x1C, kAction = 0x08, kHeavy = 0x20;
    uint8_t lock = 0;
    float time = 0.0f;
    if (IsLandingState(from)) {
        // The order matters: jet states are tested before the time, so a long jet flight still
        // gets the short lock unless the heavy bit is set. A plain fall of 2 s locks everything
        // for 0.5 s, one of 1 s only the action buttons for 0.3 s.
        if (from == SoldierState::AirTumble || from == SoldierState::Combo || (controlFlags_ & kHeavy) != 0) {
            lock = kAll;
            time = 0.5f;
        } else if (from == SoldierState::JetJump || from == SoldierState::JetHover) {
            lock = kAction;
            time = 0.3f;
        } else if (timeInState > 1.5f) {   // a long fall
            lock = kAll;
            time = 0.5f;
        } else {
            lock = kAction;
            time = 0.3f;
        }
    } else {
        switch (from) {
        case SoldierState::Roll:
            lock = kAction;
            time = 0.3f;
            break;
        case SoldierState::Prone:
            lock = kAll;
            // The lock lasts as long as the get-up animation; a length of 0 sets no lock at all,
            // by the test below.
            time = GetAnimationSeconds("prone_getup_stand");
            break;
        case SoldierState::Thrown:
        case SoldierState::Tumble:
        case SoldierState::GetUp:
            if (!IsAlive()) {   // passes through Stand to its death
                OnDestroyed();
                return false;
            }
            lock = kAll;
            time = GetAnimationSeconds("stand_getupfront");
            break;
        default: break;
        }
    }
    if (lock != 0 && time > 0.0f) {
        // The mask 0x3C clears the old lock and also the heavy landing bit 0x20, so that bit
        // counts for one landing only.
        controlFlags_ = static_cast<uint8_t>((controlFlags_ & ~0x3C) | lock);
        staggerTime_ = time;
    }
    PlayStandUpCues(from);
    // Level the body: world up, the forward direction flattened.
    const Matrix4& m = GetMatrix();
    // The up row's y is 1 only for an upright body and falls with any tilt. Row 3 goes into the
    // new frame, so levelling turns the body without moving it.
    if (from == SoldierState::Prone || m.m[1][1] < 1.0f) {
        Vector3 forward(m.m[2][0], 0.0f, m.m[2][2]);
        if (!(D3DXVec3LengthSq(&forward) > 1e-8f)) forward = Vector3(m.m[1][0], 0.0f, m.m[1][2]);
        if (!(D3DXVec3LengthSq(&forward) > 1e-8f)) forward = Vector3(0.0f, 0.0f, 1.0f);
        SetMatrix(MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), m.Row(3), forward));
    }
    return true;
}

// Only a standing or crouching soldier enters the combo. A lying one just tries to get up, and one
// already in a combo has its clock restarted but keeps its combo index. The reversed direction is
// stored in every case, whatever the state.
void EntitySoldier::StartMeleeCombo(const Vector3& direction, int32_t combo) {
    if (state_ == SoldierState::Stand || state_ == SoldierState::Crouch) {
        // SetState clears comboAnimation_ when leaving these two states, so the combo's own values
        // must be set after it.
        SetState(SoldierState::Combo);
        comboIndex_ = combo;
        comboAnimation_ = combo == -1 ? kComboAnimationDefault : 0;   // the extra animations are not loaded yet
        staggerTime_ = 0.5f;
        controlFlags_ |= 0x1C;
    } else if (state_ == SoldierState::Prone) {
        TryStand();
        controlFlags_ |= 0x1C;
    } else if (state_ == SoldierState::Combo) {
        stateTime_ = 0.0f;
    }
    meleeDirection_ = -direction;
}

void EntitySoldier::BuildCloths(const EntityDesc& desc) {
    // The geometry model's cloth names, then the low-detail model's; at most eight in all.
    int n = 0;
    // Each model writes behind the cloths already made and gets only the space left: after 5 from
    // the first, the second starts at entry 5 with room for 3.
    for (const GameModel* model : {GetGeometry(), lowDetailModel_})
        if (model != nullptr) n += CreateModelCloths(*model, desc, cloths_ + n, kMaxCloths - n);
}

void EntitySoldier::StopEffects() {
    StopAllEffects();
    // The effect may have ended on its own, in which case Get gives null and only the handle is
    // cleared. Cleared handles make a second StopEffects harmless for these effects.
    auto stop = [](KtlHandleRef<OvEffectObject>& handle) {
        if (OvEffectObject* effect = handle.Get()) effect->Remove();
        handle.Clear();
    };
    for (auto& h : wakeEffects_) stop(h);
    stop(meleeTrailEffect_);
}

// Weapons already selected are passed over, so a repeated call doesn't select them again.
// StopAnimation mirrors this and puts the weapons away before it stops the soldier itself.
void EntitySoldier::StartAnimation() {
    Controllable::Start(0, 2);
    postCollision_.Start(-15, 2);
    for (int c = 0; c < 2; ++c) {
        const int32_t slot = channelWeapon_[c];
        if (slot >= 0 && weapons_[slot] != nullptr && !weapons_[slot]->IsSelected()) weapons_[slot]->Select(c, false);
    }
}

void EntitySoldier::StopAnimation() {
    for (int c = 0; c < 2; ++c) {
        const int32_t slot = channelWeapon_[c];
        if (slot >= 0 && weapons_[slot] != nullptr && weapons_[slot]->IsSelected()) weapons_[slot]->Deselect(c, 0);
    }
    Controllable::Stop();
    postCollision_.Stop();
}

void EntitySoldier::SetMatrix(const Matrix4& matrix) {
    matrix_ = matrix;
    FollowMatrix();
}

void EntitySoldier::SetPosition(const Vector3& position) {
    matrix_.Row(3) = position;
    // The row assignment covers x, y and z only; the fourth element must be 1 for the matrix to
    // move points.
    matrix_.m[3][3] = 1.0f;
    FollowMatrix();
}

// Both setters end here. Code that writes matrix_ directly must call it too, or the collision
// bounds and the scene centre stay at the old place.
void EntitySoldier::FollowMatrix() {
    UpdateBounds();   // the collision centre and box by posture
    RedSceneObject::SetCenter(Transform(GetGeometryBounds(GetGeometry()).centre, matrix_));
}

FoleyFXSoldier* EntitySoldier::GetSoldierFoley() const {
    // The cast relies on the type id passed to the lookup. The result can be null, which
    // PlayStandUpCues tests.
    return static_cast<FoleyFXSoldier*>(GetFoleyFX(FoleyFXSoldier::kTypeId));
}

// Takes the state that was left, since state_ is already Stand when TryStand calls it. States that
// neither rise from a low posture nor land return before any cue, so the -1 defaults aren't
// played.
void EntitySoldier::PlayStandUpCues(SoldierState from) {
    int foley = -1;
    int32_t weaponSound = -1;
    FirstPersonMotion motion = FirstPersonMotion::kNone;
    if (from == SoldierState::Crouch || from == SoldierState::Prone) {
        foley = FoleyFXSoldier::kStand;
        weaponSound = 9;
        motion = FirstPersonMotion::kStandUp;
    } else if (IsLandingState(from)) {
        foley = FoleyFXSoldier::kLand;
        weaponSound = 5;
        motion = FirstPersonMotion::kLanding;
        footFlags_ |= kFootLanded;
    } else {
        return;
    }
    // The three cues are independent: without a foley set, a current weapon or a local player,
    // only that one is left out.
    if (const FoleyFXSoldier* set = GetSoldierFoley()) set->Get(foley).Play(&GetMatrix().Row(3), &velocity_);
    if (Weapon* w = GetCurrentWeapon()) w->PlayClassSound(weaponSound);
    if (const int32_t view = GetLocalPlayerIndex(); view >= 0) StartFirstPersonMotion(view, motion);
}

void EntitySoldier::SoldierStep() {
    // The motion state starts over: no velocity, no inputs, no foot events.
    velocity_ = Vector3();
    ClearInput();
    footFlags_ = 0;
}

void EntitySoldier::VisitReferences(VisitFn visit, int32_t depth, void* user) {
    // A player's soldier pulls the item it carries and its target after it.
    if (visit == nullptr || GetController() == nullptr || !GetController()->IsKindOf(PlayerController::kTypeId)) return;
    if (GameObject* item = GetCarriedFlag()) visit(item, depth + 1, user);
    if (GameObject* target = GetTarget()) visit(target, depth + 1, user);
}
