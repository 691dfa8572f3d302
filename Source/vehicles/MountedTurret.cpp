/*
 * Turns a weapon mount on an owner object from rider or bot input and makes its weapons fire where
 * it points. A step in Run goes from requests that may end it, through zoom and turning, to the
 * bone, the world frame and finally the aim point; each stage reads what the one before it left.
 * The angles pitch_ and yaw_ are the source, boneMatrix_ is their pose in the owner's space and
 * worldMatrix_ is the frame that cameras and aiming use. The owner's bone table refers to matrices
 * held in this object, so their lifetime is tied to the turret's. Net smoothing and drawing happen
 * outside Run, in RecordNetSamples, UpdateOwnerBones and ComputeSeatMatrix.
 */
#include "Source/vehicles/MountedTurret.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitStationaryController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/effects/SpaceDustEffect.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/SeatTargeting.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponDesc.h"
#include "base/MemoryPool.h"
#include "base/VectorMath.h"

namespace {

constexpr float kPi = 3.14159265f;
// The two bounds are deliberately uneven: a range of exactly -pi to pi passes the low test in Turn
// but fails the high one, so it wraps instead of being clamped.
constexpr float kLimitLow = -3.14169264f;    // below -pi - 0.0001: no limit
constexpr float kLimitHigh = 3.14149284f;    // above pi - 0.0001: no limit
// Written as the z of a bone's position row, which moves the bone out of sight while keeping its
// rotation and a valid matrix.
constexpr float kHiddenDepth = -1000.0f;
// At 1 the blend in Turn gives back the yaw speed itself: pitch speed 1 and yaw speed 2 give 1 +
// (2 - 1) * 1 = 2.
constexpr float kTurnSpeedBlend = 1.0f;
constexpr int32_t kFirstPersonSeat = 3;   // the first-person model's vehicle mode

// Elements have the size of this exact class, so operator new refuses a larger derived object.
MemoryPool s_pool("MountedTurret", sizeof(MountedTurret));

// Rows right, up, forward, position from a forward and an up that need not be orthogonal.
Matrix4 FrameFromForward(const Vector3& forward, const Vector3& upHint, const Vector3& position) {
    // A hint of nearly zero length carries no direction, so the world up takes its place.
    Vector3 up = D3DXVec3LengthSq(&upHint) > 1e-8f ? upHint : Vector3(0.0f, 1.0f, 0.0f);
    Vector3 right = Cross(up, forward);
    float lengthSq = D3DXVec3LengthSq(&right);
    // The cross product vanishes when forward runs along up. Crossing with -z still gives a usable
    // right: forward (0, 1, 0) yields right (1, 0, 0).
    if (lengthSq < 1e-8f) {
        right = Cross(Vector3(0.0f, 0.0f, -1.0f), forward);
        lengthSq = D3DXVec3LengthSq(&right);
    }
    if (lengthSq > 0.0f) right = right * (1.0f / std::sqrt(lengthSq));
    // Up is rebuilt from the other two rows, which makes it perpendicular to both even if the hint
    // was not. Forward is stored as given, so its length carries into the up and forward rows.
    up = Cross(forward, right);
    Matrix4 m;
    Matrix4::SetRows(&m, right, up, forward, position);
    return m;
}

// Zero angles look along +z, and yaw pi/2 looks along +x. The minus on y makes a positive pitch
// look down.
Vector3 ForwardOf(float pitch, float yaw) {
    return Vector3(std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
}

// FrameFromForward(ForwardOf(pitch, yaw), up, position); with the world up (or none) and the forward
// short of straight up or down the rows come straight from the angles.
Matrix4 FrameFromAngles(float pitch, float yaw, const Vector3& up, const Vector3& position) {
    // Sines and cosines are taken once, for both the forward row and the closed form below.
    const float sp = std::sin(pitch), cp = std::cos(pitch), sy = std::sin(yaw), cy = std::cos(yaw);
    const Vector3 forward(cp * sy, -sp, cp * cy);
    const bool worldUp = D3DXVec3LengthSq(&up) <= 1e-8f || (up.x == 0.0f && up.z == 0.0f && up.y > 0.0f);
    // The closed form divides out cos(pitch), so it holds only while that is positive. The negated
    // test also sends a NaN down the general path.
    if (!worldUp || !(cp > 1e-4f)) return FrameFromForward(forward, up, position);
    Matrix4 m;
    // This right row is up x forward with its length cos(pitch) removed, which is why yaw alone
    // decides it.
    Matrix4::SetRows(&m, Vector3(cy, 0.0f, -sy), Vector3(sp * sy, cp, sp * cy), forward, position);
    return m;
}

// Moves `rate` toward `wanted` by at most `step`.
float Approach(float rate, float wanted, float step) {
    // Lands exactly on the wanted value and never passes it: from 0 toward 1 with step 0.4 the
    // results are 0.4, 0.8 and 1.
    if (wanted > rate + step) return rate + step;
    if (wanted < rate - step) return rate - step;
    return wanted;
}

// A turning loop's fade per frame without turning, and the bus level below which it stops.
constexpr float kTurnFade = 0.6f;
// Compared with the product of both levels. From a product of 1, fading by 0.6 a frame gets below
// this on the 19th frame.
constexpr float kTurnSilent = 0.0001f;
// A share of the sound's own pitch value, so a fully faded loop needs about ten turning steps to
// recover.
constexpr float kTurnGrowth = 0.1f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An angle at the sounds' resolution.
int32_t Thousandths(float a) {
    // Rounds half away from zero, so 0.0126 gives 13 and -0.0126 gives -13. Values that are not
    // finite or would not fit an int32_t give 0, since casting them would be undefined.
    const float t = a * 1000.0f;
    return std::isfinite(t) && std::fabs(t) < 2.0e9f ? static_cast<int32_t>(t + (t < 0.0f ? -0.5f : 0.5f)) : 0;
}

}  // namespace

// A thread of its own, so that the sampling gets a priority separate from the one the turret's Run
// has.
bool MountedTurret::PostCollision::Run(float) {
    turret_->RecordNetSamples();
    return true;
}

// Gives null when the pool is full or the size does not fit. Being noexcept, it makes the new
// expression yield null without running the constructor, so whoever creates a turret must test the
// pointer.
void* MountedTurret::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void MountedTurret::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& MountedTurret::GetPool() { return s_pool; }

// Brings up frame and aim first, then per slot an aimer and the weapon that uses it, then the
// channels' current weapons, and last the entries in the bone table and the registry. Slots are
// built in rising order, which the ammo and heat sharing depends on.
MountedTurret::MountedTurret(GameObject* owner, MountedTurretClass* cls, BoneMatrixTable* ownerBones)
    : EntityEx(0, cls), Controllable(cls, -1), owner_(owner), class_(cls), ownerBones_(ownerBones) {
    // Start in the middle of a range that excludes 0.
    if (cls->yawMin > 0.0f || cls->yawMax < 0.0f) yaw_ = 0.5f * (cls->yawMin + cls->yawMax);
    // A pitch range of 0.2 to 0.6 starts at 0.4, while one of -0.5 to 0.5 contains 0 and leaves
    // the member's initial value alone.
    if (cls->pitchMin > 0.0f || cls->pitchMax < 0.0f) pitch_ = 0.5f * (cls->pitchMin + cls->pitchMax);
    // The owner's frame stands in until the first full Run builds the real one, so that the eye
    // point and aim below have something valid to start from.
    worldMatrix_ = owner != nullptr ? owner->GetMatrix() : Matrix4::Identity();
    boneMatrix_ = worldMatrix_;
    Vector3 eye;
    cls->aimSettings.GetEyePoint(&eye, worldMatrix_);
    SetAim(eye, worldMatrix_.Row(2));

    for (int i = 0; i < kMaxWeapons; ++i) {
        WeaponClass* wc = cls->weaponClasses[i];
        if (wc == nullptr) continue;
        // Without a bone the aimers are based on the owner's frame, or on none if there is no
        // owner; with one they are based on the turret's own world frame.
        const Matrix4* base = cls->bone == 0 ? (owner != nullptr ? &owner->GetMatrix() : nullptr) : &worldMatrix_;
        // The allocation may fail and leave null in the slot, so code that walks aimers_ tests
        // every entry.
        aimers_[i] = new (std::nothrow) Aimer(&cls->aimerDescs[i], this, base, ownerBones, nullptr);
        WeaponDesc d;
        d.owner = this;
        d.aimer = aimers_[i];
        const int32_t channel = cls->fireChannels[i];
        // Channel 1 listens to the second fire input; any other channel value falls back to the
        // first.
        d.fireButton = GetInputWord(channel == 1 ? kInputFire1 : kInputFire0);
        d.reloadButton = GetInputWord(kInputSlot7);
        const uint32_t word = cls->slotWords[i];
        // With the sharing flag set, the low bits name a slot instead of a clip size. The partner
        // must be a lower slot that already holds a weapon: slot 2 can share with slot 0, but slot
        // 0 naming slot 2 ends up with unlimited ammo.
        if ((word & MountedTurretClass::kShareAmmo) != 0) {
            const uint32_t other = word & MountedTurretClass::kCountMask;
            if (other < static_cast<uint32_t>(i) && weapons_[other] != nullptr)
                d.sharedAmmo = weapons_[other]->GetAmmoCounter();
            else
                d.clipCount = WeaponDesc::kUnlimited;
        } else if ((word & MountedTurretClass::kUnlimitedAmmo) != 0) {
            d.clipCount = WeaponDesc::kUnlimited;
        } else {
            d.clipCount = static_cast<int32_t>(word & MountedTurretClass::kCountMask);
        }
        if ((word & MountedTurretClass::kShareHeat) != 0) {
            // The heat partner sits in its own bit field, so a slot may share ammo with one weapon
            // and heat with another. Without a valid lower partner the descriptor's default stays.
            const uint32_t other = (word & MountedTurretClass::kHeatSlotMask) >> MountedTurretClass::kHeatSlotShift;
            if (other < static_cast<uint32_t>(i) && weapons_[other] != nullptr) d.sharedHeat = weapons_[other]->GetHeatBar();
        }
        weapons_[i] = wc->CreateWeapon(d);
        if (weapons_[i] != nullptr) {
            // The aimer exists before the weapon because the descriptor needs it; the link back
            // can be made only now.
            if (aimers_[i] != nullptr) aimers_[i]->AttachWeapon(weapons_[i]);
            weapons_[i]->Select(0, true);
        }
    }
    // The lowest filled slot of a channel becomes its current weapon. A channel without weapons
    // keeps its initial index, and users of that index go through GetWeapon or test for a negative
    // value.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kMaxWeapons; ++i)
            if (weapons_[i] != nullptr && cls->fireChannels[i] == c) {
                channelWeapons_[c] = i;
                break;
            }
    // The table entry refers to boneMatrix_ itself, so later changes to the matrix show through
    // it. DriveBone and the destructor compare addresses to see whether the entry is still this
    // one.
    if (!cls->noBoneDrive && ownerBones != nullptr && cls->bone != 0) ownerBones->AddBone(cls->bone, boneMatrix_);
    if (cls->aiRegistered && owner != nullptr) {
        AIVehicleRegistry::Add(owner);
        // Remembered so that the destructor removes the owner only if this turret added it.
        registered_ = true;
    }
}

MountedTurret::~MountedTurret() {
    if (registered_) AIVehicleRegistry::Remove(owner_);
    // The table must not keep pointers into this turret.
    if (ownerBones_ != nullptr && class_->bone != 0 && ownerBones_->Find(class_->bone) == &boneMatrix_)
        ownerBones_->SetBone(class_->bone, owner_ != nullptr ? owner_->GetMatrix() : worldMatrix_);
    // Weapons go before aimers, because each weapon was created with its aimer's pointer and
    // should not outlive it.
    for (int i = 0; i < kMaxWeapons; ++i) {
        delete weapons_[i];
        delete aimers_[i];
    }
    pitchVoice_.voice.Stop(true);
    yawVoice_.voice.Stop(true);
    mannedVoice_.Stop(true);
    // This thread calls back into the turret through turret_, so it has to be stopped before the
    // object goes.
    postCollision_.Stop();
}

// Goes over the weapons once more after construction: the team bonus is applied first, then each
// weapon is selected again.
void MountedTurret::Initialize() {
    for (Weapon* w : weapons_)
        if (w != nullptr) {
            w->ApplyTeamBonus();
            w->Select(0, true);
        }
}

void MountedTurret::StartThreads() {
    // The bone's depth shifts the priority: depth 0 gives -20 and depth 2 gives -22. DriveBone
    // reads its parent bone from the shared table, so the order among turrets on one chain of
    // bones matters.
    Thread::Start(-class_->boneDepth - 20, kThreadGroup);
    postCollision_.Start(kPostCollisionPriority, kThreadGroup);
    for (Aimer* a : aimers_)
        if (a != nullptr) a->StartChain();
}

// Undoes StartThreads in reverse order, with the turret's own thread last.
void MountedTurret::StopThreads() {
    for (Aimer* a : aimers_)
        if (a != nullptr) a->StopChain();
    postCollision_.Stop();
    Thread::Stop();
}

void MountedTurret::SetBoneMatrix(const Matrix4& matrix) {
    // A zero in the corner, as in an all-zero matrix, marks no usable transform; the previous
    // matrix is then kept.
    if (matrix(3, 3) != 0.0f) boneMatrix_ = matrix;
}

// Moves the turret's bone and the bones below it out of view. The table must not be null. Since it
// refers to matrices rather than copying them, the changed ones are kept in hiddenBones_, where
// they outlive this call.
void MountedTurret::HideTurretBones(BoneMatrixTable* bones) {
    boneMatrix_.Row(3) = Vector3(0.0f, 0.0f, kHiddenDepth);
    boneMatrix_(3, 3) = 1.0f;
    bones->SetBone(class_->bone, boneMatrix_);
    const ModelSkeleton* skeleton = bones->GetOwner();
    if (skeleton == nullptr) return;
    const int start = skeleton->FindBoneIndex(class_->bone);
    // A skeleton that lacks the bone has no descendants to walk, so just the turret's own entry is
    // hidden.
    if (start < 0) return;
    // Depth-first from the first child: descendants and the siblings that follow them.
    int stack[ModelSkeleton::kMaxBones];
    int top = 0, used = 0;
    // Starting at the first child instead of at the bone itself keeps the bone's own siblings out
    // of the walk, and so visible.
    if (skeleton->GetLinks(start).firstChild >= 0) stack[top++] = skeleton->GetLinks(start).firstChild;
    // Ends when hiddenBones_ is full; bones not reached by then keep their normal matrices.
    while (top > 0 && used < static_cast<int>(sizeof(hiddenBones_) / sizeof(hiddenBones_[0]))) {
        const int b = stack[--top];
        if (b < 0 || b >= static_cast<int>(skeleton->GetBoneCount())) continue;
        const ModelBoneLinks& links = skeleton->GetLinks(b);
        // The sibling is pushed before the child, so the child is popped first and a branch is
        // finished before its neighbour begins.
        if (links.nextSibling >= 0 && top < static_cast<int>(ModelSkeleton::kMaxBones)) stack[top++] = links.nextSibling;
        if (links.firstChild >= 0 && top < static_cast<int>(ModelSkeleton::kMaxBones)) stack[top++] = links.firstChild;
        const uint32_t name = skeleton->GetBoneName(static_cast<uint32_t>(b));
        const Matrix4* m = bones->Find(name);
        // The links were pushed above, so skipping a bone that has no entry still lets its
        // descendants be hidden. No hiddenBones_ element is used up here.
        if (m == nullptr || m == &boneMatrix_) continue;
        hiddenBones_[used] = *m;
        hiddenBones_[used].Row(3) = Vector3(0.0f, 0.0f, kHiddenDepth);
        bones->SetBone(name, hiddenBones_[used]);
        ++used;
    }
}

// For a riding player to whom the turret is invisible it reports the true matrix and hides the
// drawn bones. Otherwise it reports a smoothed matrix, republishes the raw one and refreshes
// aimers and turning sounds.
void MountedTurret::UpdateOwnerBones(float, BoneMatrixTable* bones, Matrix4* out) {
    if (out == nullptr) return;
    // Clears just the position; without a bone entry the caller's rotation rows come back
    // unchanged.
    out->Row(3) = Vector3(0.0f, 0.0f, 0.0f);
    const Matrix4* entry = bones != nullptr && class_->bone != 0 ? bones->Find(class_->bone) : nullptr;
    const int32_t player = GetPlayerIndex();
    if (player >= 0 && !IsVisibleTo(player)) {
        if (entry != nullptr) {
            // The rider's own look keeps the real matrix for the owner; the drawn bone is hidden.
            if (entry != &boneMatrix_) boneMatrix_ = *entry;
            *out = boneMatrix_;
            // Has to follow the copy into out, because it writes the hidden position into
            // boneMatrix_ itself.
            HideTurretBones(bones);
        }
        return;
    }
    if (!class_->noBoneDrive && entry != nullptr) {
        *out = boneMatrix_;
        // Smoothing touches the caller's copy alone; the table receives the unsmoothed matrix,
        // which RecordNetSamples also feeds from.
        SmoothBoneMatrix(out);
        bones->SetBone(class_->bone, boneMatrix_);
    }
    if (bones != nullptr && owner_ != nullptr) {
        Matrix4 inverse;
        // Gives the aimers the way from world space back into the owner's space, where the bones
        // live.
        D3DXMatrixInverse(&inverse, nullptr, &owner_->GetMatrix());
        for (Aimer* a : aimers_)
            if (a != nullptr) a->UpdateNodeMatrices(inverse, bones, true);
    }
    // The turning loops are placed at the bone and take the owner's velocity, so they travel with
    // the vehicle.
    if (entry != nullptr && owner_ != nullptr) {
        const Vector3 at = BonePosition();
        const Vector3 velocity = owner_->GetVelocity();
        for (TurnVoice* v : {&pitchVoice_, &yawVoice_})
            if (v->voice.IsActive()) v->voice.Update(v == &pitchVoice_ ? class_->pitchSound : class_->yawSound, &at, &velocity);
    }
}

// Gives the riding soldier's body, or null when the turret is empty, is its own occupant, is
// occupied through its owner, or has a rider of another kind.
GameObject* MountedTurret::SoldierRider() const {
    Controllable* rider = GetOccupant();
    GameObject* body = rider != nullptr && rider != this ? rider->GetEntity() : nullptr;
    return body != nullptr && body != owner_ && body->IsKindOf(HashName("EntitySoldier")) ? body : nullptr;
}

void MountedTurret::SmoothBoneMatrix(Matrix4* bone) const {
    // A slot below 0 means no sample has been fed yet. Here, as in each early return of this
    // method, the caller's matrix is left as it was.
    if (!IsMultiplayerClient() || smoothSlots_[0] < 0 || owner_ == nullptr) return;
    const GameObject* rider = SoldierRider();
    Vector3 forward;
    if (rider == nullptr || !NetSmoothedPosition(smoothSlots_[0], rider->GetHandleId(), &forward) || !IsFinite(forward) ||
        D3DXVec3LengthSq(&forward) < 1e-8f)
        return;
    *bone = FrameFromForward(Normalized(forward), bone->Row(1), bone->Row(3));
}

void MountedTurret::RecordNetSamples() {
    GameObject* rider = SoldierRider();
    if (rider == nullptr) return;
    // Comes before the network tests, so the centre follows the rider in a local game too. The
    // qualified call bypasses any override.
    rider->RedSceneObject::SetCenter(rider->GetPosition());
    if (GetNetFrameLock() || !IsNetworkGame() || !IsPresentingWorld() || owner_ == nullptr) return;
    // The rider's slot: a listening host's client world names it in its object table, a client holds it in a
    // view slot.
    const int index = rider->GetInterpolationSlot();
    if (NetCheckObjectIndex(index, rider) < 0 && !(IsMultiplayerClient() && GetViewSlotObject(index) == rider)) return;
    // The bone's aim (its forward row) and the first aimer's node position are what a client smooths, keyed by
    // the rider: a new rider starts afresh.
    const int32_t id = rider->GetHandleId();
    // The feed takes the old slot number and returns the one to use from now on, so the result
    // must be stored again.
    smoothSlots_[0] = NetFeedSmoothing(smoothSlots_[0], id, boneMatrix_.Row(2));
    for (Aimer* a : aimers_)
        if (a != nullptr) {
            // One aimer is enough: the loop leaves after the first one present, whichever slot it
            // sits in.
            smoothSlots_[1] = NetFeedSmoothing(smoothSlots_[1], id, a->GetMountMatrix().Row(3));
            break;
        }
}

// The bone matrix is in the owner's space, so the result is a world position only when there is an
// owner.
Vector3 MountedTurret::BonePosition() const {
    Vector3 at = boneMatrix_.Row(3);
    if (owner_ != nullptr) D3DXVec3TransformCoord(&at, &at, &owner_->GetMatrix());
    return at;
}

// Drives one turning loop. While the angle changes, the loop starts or follows the rate; when it
// stops changing, the loop fades out over several frames instead of breaking off.
void MountedTurret::StepTurnSound(TurnVoice& v, const SoundRef& sound, float floor, bool changed, float rate,
                                  float speed) {
    if (!v.voice.IsActive() && !sound.IsSet()) return;
    if (!changed) {
        // Still: the loop fades out and stops once silent.
        if (!v.voice.IsActive()) return;
        // With shown at 0.5 and second at 1, the gain goes 0.3, 0.18, 0.108 and so on. Shown stays
        // as it is, so second carries the whole fade.
        v.second *= kTurnFade;
        if (v.second * v.shown <= kTurnSilent) v.voice.Stop(true);
        else v.voice.SetGain(v.shown * v.second);
        return;
    }
    // Without a positive speed there is no share of it to compute, and the division below would be
    // invalid.
    if (!(speed > 0.0f) || !sound.IsPlayable()) return;
    const float f = Clamp(std::fabs(rate) / speed, 0.0f, 1.0f);
    const float pitch = sound.GetPitch();
    // Turning again during a fade climbs back in steps: with pitch 1 and second at 0.36 the next
    // values are 0.46 and 0.56, capped at 1.
    if (v.second < pitch) v.second = std::fmin(v.second + kTurnGrowth * pitch, pitch);
    if (!v.voice.IsActive()) {
        const Vector3 at = BonePosition();
        const Vector3 velocity = owner_ != nullptr ? owner_->GetVelocity() : Vector3(0.0f, 0.0f, 0.0f);
        v.voice.Play(sound, &at, &velocity, true);
        v.level = sound.GetGain();
        // A loop that has just started begins at its full second level, so the gradual climb
        // applies only when a fading loop is resumed.
        v.second = pitch;
    }
    // The level rises from the floor with the turn rate; the second level follows the rate alone.
    const float lo = std::fmin(floor, v.level), hi = std::fmax(floor, v.level);
    // With floor 0.2, level 1 and half speed this is (0.5 * 0.2 + 0.5) * 1 = 0.6. The clamp
    // matters for lower levels: at level 0.5 and no speed the product 0.1 is raised to the floor,
    // 0.2.
    v.shown = Clamp(((1.0f - f) * floor + f) * v.level, lo, hi);
    v.voice.SetGain(v.shown * Clamp(v.second * f, 0.0f, 1.0f));
}

void MountedTurret::UpdateRiderSounds() {
    Character* rider = GetCharacter();
    // Nothing to do when the rider is the same, no loop runs and none is wanted. This spares an
    // idle turret the position work below.
    if (rider == lastRider_ && !mannedVoice_.IsActive() && (rider == nullptr || !class_->mannedSound.IsSet())) return;
    const Vector3 at = BonePosition();
    const Vector3 velocity = owner_ != nullptr ? owner_->GetVelocity() : Vector3(0.0f, 0.0f, 0.0f);
    // One rider directly replacing another plays just the enter sound, and a manned loop that is
    // already running carries on.
    if (rider != lastRider_) {
        (rider != nullptr ? class_->enterSound : class_->leaveSound).Play(&at, &velocity, true);
        lastRider_ = rider;
    }
    if (rider == nullptr) {
        if (mannedVoice_.IsActive()) mannedVoice_.Stop(true);
    } else if (!mannedVoice_.IsActive()) {
        mannedVoice_.Play(class_->mannedSound, &at, &velocity, true);
    } else {
        mannedVoice_.Update(class_->mannedSound, &at, &velocity);
    }
}

// Gives -1 unless the rider is a player shown on this machine; callers use a negative result to
// skip view and interface work.
int32_t MountedTurret::GetLocalView() const {
    if (!IsPlayerRidden() || !PresentsLocalPlayers()) return -1;
    return GetLocalPlayerIndex(GetPlayerIndex());
}

// The order of the stages matters: an early return leaves the later ones at their previous values,
// so bone, world frame and aim point stay consistent with each other.
bool MountedTurret::Run(float timeStep) {
    if (owner_ != nullptr && NetSkipObjectUpdate(owner_, timeStep)) return true;
    Controllable::Run(timeStep);
    // A bad time step would spread into the rates and angles and stay there, so the step ends
    // before any of them are touched.
    if (!std::isfinite(timeStep) || timeStep < 0.0f) return true;
    const int32_t localView = GetLocalView();
    UpdateTargeting(localView);
    UpdateViewEffects(localView);
    // A true result means the rider has left or changed seats, so the remaining stages would work
    // for an occupant who is gone.
    if (GetOccupant() != nullptr && !IsSelfControlledKind() && !IsMultiplayerClient() && HandleRiderRequests(localView))
        return true;
    // Input 0 serves two purposes: it cycles weapons on a vehicle with one seat and changes seats
    // on one with several, which HandleRiderRequests deals with.
    if (owner_ != nullptr && owner_->GetSeatList().Count() == 1) CycleWeapons();
    // From here on owner_ is known to be set. PoseRider, BuildWorldFrame and its helpers use it
    // without a test.
    if (owner_ == nullptr || !owner_->IsActive()) return true;
    // Comes before Turn, which slows the turret by the zoom state settled here.
    UpdateZoom(timeStep);
    Turn(timeStep);
    UpdateRiderSounds();
    // With bone driving off, DriveBone is not called at all and the world frame is built from the
    // angles.
    const bool boneIsFrame = !class_->noBoneDrive && DriveBone();
    PoseRider(timeStep);
    BuildWorldFrame(boneIsFrame);
    ComputeAimPoint();
    const int32_t c0 = channelWeapons_[0];
    // Takes the aim point just computed into account by running last. It applies to the first
    // channel's current weapon.
    if (c0 >= 0 && class_->autoFire[c0]) UpdateButtonState(GetInputWord(kInputFire0), timeStep, true);
    return true;
}

void MountedTurret::UpdateTargeting(int32_t localView) {
    if (!IsPlayerRidden()) return;
    Weapon* w0 = GetWeapon(channelWeapons_[0]);
    // The first channel's weapon decides what can be locked; the second channel's counts only when
    // the first has none.
    Weapon* weapon = w0 != nullptr ? w0 : GetWeapon(channelWeapons_[1]);
    const WeaponClass* wc = weapon != nullptr ? weapon->GetClass() : nullptr;
    if (localView >= 0) {
        if (GetActiveWeapon() == nullptr) {
            // Without an active weapon, target, tracker lock and lock mode are dropped together,
            // so none of them lingers without the others.
            ClearTarget();
            ReleaseTrackerLock(localView);
            SetLockMode(0);
            return;
        }
        SetLockMode(wc != nullptr ? wc->trackKindMask : 0u);
        // A result other than kNone means the tracker has dealt with the target this step, so the
        // check at the end must not override it.
        if (UpdateSeatTracker(localView, wc, GetInput(kInputSlot12)) != SeatLockAction::kNone) return;
    } else {
        if (IsMultiplayerClient()) return;
        // A remote player's seat on the host: no tracker here, the lock class comes from its weapon.
        SetLockMode(wc != nullptr ? wc->trackKindMask : 0u);
    }
    // A target the lock class would drop gives way to its vehicle, or none.
    if (!IsMultiplayerClient()) KeepSeatTarget(this, owner_, GetLockMode());
}

void MountedTurret::UpdateViewEffects(int32_t localView) {
    if (localView < 0 || owner_ == nullptr) return;
    if (LooksThrough()) {
        SpaceDustEffect::DisableForView(localView);
    } else {
        const Vector3 velocity = owner_->GetVelocity();
        // The dot product measures speed along the owner's forward row; sideways or backward
        // motion does not switch the dust on.
        if (Dot(velocity, owner_->GetMatrix().Row(2)) > kSpaceDustSpeed) SpaceDustEffect::EnableForView(localView);
    }
    // A shot is recorded on the press of the button for the local view's rider, without asking
    // whether a weapon fired.
    if (ButtonPressed(GetInput(kInputFire0)))
        if (Character* c = GetCharacter(); c != nullptr)
            if (CharacterStats* stats = c->GetStats()) stats->RecordShot();
}

// Returns true when the rider has left or changed seats. The caller must make sure there is an
// occupant, since it is used without a test.
bool MountedTurret::HandleRiderRequests(int32_t localView) {
    Controllable* rider = GetOccupant();
    const int32_t player = GetPlayerIndex();
    // Modes 1 and 2 fix the view, as GetViewFlags reports, so toggling is refused for them.
    if (player >= 0 && ButtonPressed(GetInput(kInputSlot6)) && CanToggleFirstPerson() &&
        class_->firstPersonMode != 1 && class_->firstPersonMode != 2)
        ToggleFirstPerson(player);
    const GameObject* riderObject = rider->GetEntity();
    // Boarding gives the owner the rider's team; a rider whose team no longer matches is put out.
    const bool teamLost = riderObject != nullptr && owner_ != nullptr && riderObject != owner_ &&
                          riderObject->GetTeam() != owner_->GetTeam();
    if (ButtonPressed(GetInput(kInputUse)) || (owner_ != nullptr && owner_->GetEffectTimer() > 0.0f) || teamLost) {
        // A flyer lets its riders out only once it has landed.
        if (GetControlKind() != kControlRemote && owner_ != nullptr && owner_->IsKindOf(EntityFlyer::kTypeId) &&
            static_cast<const EntityFlyer*>(owner_)->GetFlightState() != EntityFlyer::kFlightLanded)
            return false;
        // Consumed before the rider is moved, so the same press is not acted on a second time.
        ConsumeInput(kInputUse);
        if (localView >= 0) SpaceDustEffect::DisableForView(localView);
        if (GetControlKind() == kControlRemote) rider->EndRemoteControl();
        else rider->LeaveVehicle(true, true);
        return true;
    }
    const float cycle = GetInputValue(0);
    if (owner_ != nullptr && owner_->GetSeatList().Count() > 1 && cycle != 0.0f) {
        rider->ChangeSeat(cycle > 0.0f);
        return true;
    }
    return false;
}

void MountedTurret::CycleWeapons() {
    // Bounded by the array size, so a larger count in the class cannot index past weapons_.
    const int32_t count = class_->weaponCount < kMaxWeapons ? class_->weaponCount : kMaxWeapons;
    for (int c = 0; c < 2; ++c) {
        const int32_t current = channelWeapons_[c];
        const float value = GetInputValue(c);
        if (current < 0 || value == 0.0f || count <= 0 || !std::isfinite(value)) continue;
        int32_t i = current;
        do {
            // Adding count before the modulo keeps the index from going negative: with 3 weapons,
            // stepping back from 0 gives (0 - 1 + 3) % 3 = 2.
            i = value < 0.0f ? (i - 1 + count) % count : (i + 1) % count;
        } while (i != current && !(weapons_[i] != nullptr && class_->fireChannels[i] == c));
        // The search came round to its start, so the channel has no other weapon; the local player
        // hears that and the selection stays.
        if (i == current) {
            if (GetLocalView() >= 0 && owner_ != nullptr) PlayNoWeaponSoundAt(owner_->GetPosition());
            continue;
        }
        if (weapons_[current] != nullptr) weapons_[current]->Deselect(c, 0);
        channelWeapons_[c] = i;
        weapons_[i]->Select(c, false);
        // The zoom belonged to the weapon just put away.
        zoomed_ = false;
    }
}

void MountedTurret::UpdateZoom(float timeStep) {
    const int32_t local = GetLocalView();
    if (local < 0) return;
    Weapon* w0 = GetWeapon(channelWeapons_[0]);
    // Two kinds of zoom are served: a press toggles zoomed_, while a weapon with a zoom rate is
    // also driven by how long the button is held.
    if (w0 != nullptr && w0->GetZoomFactor() > 1.0f) {
        const uint32_t zoom = GetInput(kInputSlot5);
        if (ButtonPressed(zoom)) zoomed_ = w0->ToggleZoom(zoomed_);
        if (w0->GetZoomRate() != 0.0f) w0->UpdateZoom(ButtonDown(zoom) ? 1.0f : 0.0f, timeStep);
    }
    SetFirstPersonModel(local, kFirstPersonSeat, class_->firstPersonModel, this, 0);
}

// Turns the turret's angles into three animation values for the seated rider. All three stay at -1
// when the class has no animation bank; a remote operator is not posed.
void MountedTurret::PoseRider(float timeStep) {
    Controllable* rider = GetOccupant();
    if (rider == nullptr || GetControlKind() == kControlRemote) return;
    float a = -1.0f, b = -1.0f, c = -1.0f;
    if (class_->animationBank != -1) {
        // Maps a range onto -1 to 1: for -0.5 to 1.5 the value 1.0 gives 2 * 1.5 / 2 - 1 = 0.5. An
        // empty range gives 0 instead of a division by zero.
        const auto place = [](float v, float lo, float hi) {
            return hi > lo ? std::clamp(2.0f * (v - lo) / (hi - lo) - 1.0f, -1.0f, 1.0f) : 0.0f;
        };
        const float p = class_->pitchMax > class_->pitchMin ? place(pitch_, class_->pitchMin, class_->pitchMax) : 0.5f;
        float y = place(yaw_, class_->yawMin, class_->yawMax);
        // Over a yaw range of 1.5 pi or more, or none, the position says little about the pose, so
        // the share of the top turn rate is used instead.
        if (!(class_->yawMax > class_->yawMin) || class_->yawMax - class_->yawMin >= 1.5f * kPi)
            y = class_->yawSpeed > 0.0f ? yawRate_ / class_->yawSpeed : yawRate_;
        // The offsets keep the value bands apart. With y at 0.5 and p at -0.25 the results are a =
        // 4.5, b = 1.5 and c = 0.25; with p at 0.25, b becomes 7.5.
        a = y + 4.0f;
        b = p <= 0.0f ? y + 1.0f : y + 7.0f;
        c = std::fabs(p);
    }
    Vector3 velocity = owner_->GetVelocity();
    class_->UpdateSeatWeapons(rider, ownerBones_, owner_->GetMatrix(), &velocity, timeStep, a, b, c);
}

void MountedTurret::Turn(float dt) {
    const bool player = IsPlayerRidden();
    float z = 1.0f;
    Weapon* w0 = GetWeapon(channelWeapons_[0]);
    // Zooming slows the turret in proportion: a zoom of 4 leaves a quarter of the speed. An
    // unusable zoom value leaves it at full speed.
    if (zoomed_ && w0 != nullptr && w0->GetZoom() > 0.0f && std::isfinite(w0->GetZoom())) z = 1.0f / w0->GetZoom();
    // A player's pitch speed in the alternative input mode is the yaw speed; its yaw speed is blended from
    // the pitch speed by the seat's turn-speed blend, which no controller lowers from 1.
    float pitchSpeed = class_->pitchSpeed, yawSpeed = class_->yawSpeed;
    if (player && IsPlayerInputModeSet(GetPlayerIndex())) pitchSpeed = yawSpeed;
    else if (player) yawSpeed = pitchSpeed + (yawSpeed - pitchSpeed) * kTurnSpeedBlend;
    pitchSpeed *= z;
    yawSpeed *= z;
    const float pitchInput = GetPitchInput();
    const float yawInput = GetYawInput();
    // A non-finite input leaves the turret where it is.
    if (!std::isfinite(pitchInput) || !std::isfinite(yawInput)) return;
    // The sign is reversed, so positive pitch input lowers the angle and raises the barrel.
    // Acceleration times dt bounds how far the rate can move in one step.
    pitchRate_ = Approach(pitchRate_, -(pitchInput * pitchSpeed), class_->pitchAcceleration * dt);
    yawRate_ = Approach(yawRate_, -(yawInput * yawSpeed), class_->yawAcceleration * dt);
    // Rates never exceed the speeds (the inputs are not bounded).
    const float ps = std::fabs(pitchSpeed), ys = std::fabs(yawSpeed);
    // Zooming in lowers the limit, and a rate above it is cut at once instead of braking at the
    // acceleration.
    pitchRate_ = pitchRate_ > ps ? ps : (pitchRate_ < -ps ? -ps : pitchRate_);
    yawRate_ = yawRate_ > ys ? ys : (yawRate_ < -ys ? -ys : yawRate_);
    if (player && owner_ != nullptr) {
        // Re-read the angles from the world forward in the owner's frame.
        Matrix4 inverse;
        // worldMatrix_ still holds the last built frame while the owner may have turned since.
        // Reading the angles back through the owner's current frame holds a player's aim steady in
        // the world; a bot's angles stay relative to the owner.
        D3DXMatrixInverse(&inverse, nullptr, &owner_->GetMatrix());
        Vector3 f;
        D3DXVec3TransformNormal(&f, &worldMatrix_.Row(2), &inverse);
        if (IsFinite(f) && D3DXVec3LengthSq(&f) > 1e-8f) {
            f = Normalized(f);
            yaw_ = std::atan2(f.x, f.z);
            // Rounding can push y slightly past 1, where asin gives NaN, hence the clamp.
            pitch_ = -std::asin(f.y > 1.0f ? 1.0f : (f.y < -1.0f ? -1.0f : f.y));
            // atan2 jumps from pi to -pi in the middle of a rear range. With limits 2.5 to 3.8, a
            // reading of -3.0 becomes about 3.28 and stays inside instead of being clamped to 2.5.
            if (class_->rearYawRange && yaw_ < 0.0f) yaw_ += 2.0f * kPi;
        }
    }
    // The turning loops compare the angles at their resolution; a turret without them skips it.
    const bool pitchSounds = pitchVoice_.voice.IsActive() || class_->pitchSound.IsSet();
    const bool yawSounds = yawVoice_.voice.IsActive() || class_->yawSound.IsSet();
    // Taken after the re-reading above, so the owner's own turning is not heard as the turret
    // turning.
    const int32_t pitchBefore = pitchSounds ? Thousandths(pitch_) : 0, yawBefore = yawSounds ? Thousandths(yaw_) : 0;
    pitch_ += pitchRate_ * dt;
    yaw_ += yawRate_ * dt;
    if (class_->pitchMin > kLimitLow && class_->pitchMax < kLimitHigh)
        pitch_ = pitch_ < class_->pitchMin ? class_->pitchMin : (pitch_ > class_->pitchMax ? class_->pitchMax : pitch_);
    else
        pitch_ = WrapAngle(pitch_);
    // A rear range reaches past pi and would fail the upper test, so its flag forces the clamp.
    if (class_->rearYawRange || (class_->yawMin > kLimitLow && class_->yawMax < kLimitHigh))
        yaw_ = yaw_ < class_->yawMin ? class_->yawMin : (yaw_ > class_->yawMax ? class_->yawMax : yaw_);
    else
        yaw_ = WrapAngle(yaw_);
    // The comparison uses the angle after limiting, so a turret pushed against its stop counts as
    // still and its loop fades even though the rate is not zero.
    if (pitchSounds)
        StepTurnSound(pitchVoice_, class_->pitchSound, class_->pitchSoundFloor, Thousandths(pitch_) != pitchBefore,
                      pitchRate_, std::fabs(pitchSpeed));
    if (yawSounds)
        StepTurnSound(yawVoice_, class_->yawSound, class_->yawSoundFloor, Thousandths(yaw_) != yawBefore, yawRate_,
                      std::fabs(yawSpeed));
}

// Poses the bone from the angles and tells the caller whether that pose can also serve as the
// turret's local frame.
bool MountedTurret::DriveBone() {
    Vector3 offset = class_->boneOffset;
    Vector3 up = class_->boneUp;
    bool throughParent = false;
    if (ownerBones_ != nullptr && class_->parentBone != 0)
        if (const Matrix4* parent = ownerBones_->Find(class_->parentBone); parent != nullptr) {
            // The offset is a point and takes the parent's translation; the up vector is a
            // direction and takes just its rotation and scale.
            D3DXVec3TransformCoord(&offset, &class_->boneOffset, parent);
            D3DXVec3TransformNormal(&up, &class_->boneUp, parent);
            throughParent = true;
        }
    // The drive factors scale each angle before it reaches the bone: 0 keeps that axis still, and
    // -1 turns it the other way.
    boneMatrix_ = FrameFromAngles(pitch_ * class_->pitchDrive, yaw_ * class_->yawDrive, up, offset);
    // The entry made at construction stays ours unless something replaced it.
    if (ownerBones_ != nullptr && class_->bone != 0 && ownerBones_->Find(class_->bone) != &boneMatrix_)
        ownerBones_->SetBone(class_->bone, boneMatrix_);
    // Undriven angles and untransformed offsets: the bone matrix is the turret's own local frame.
    return !throughParent && class_->pitchDrive == 1.0f && class_->yawDrive == 1.0f;
}

void MountedTurret::BuildWorldFrame(bool boneIsFrame) {
    if (boneIsFrame && !class_->pilotRelativeAim) {
        // Reuses the bone pose, which then equals what the angles would give, and spares the
        // trigonometry. Bone first, then owner, since vectors are rows here.
        D3DXMatrixMultiply(&worldMatrix_, &boneMatrix_, &owner_->GetMatrix());
    } else {
        BuildWorldFrameFromAngles();
    }
    Vector3 eye;
    // The eye depends on the finished world frame, so the aim can be set only after either branch.
    class_->aimSettings.GetEyePoint(&eye, worldMatrix_);
    SetAim(eye, worldMatrix_.Row(2));
}

void MountedTurret::BuildWorldFrameFromAngles() {
    if (!class_->pilotRelativeAim) {
        // Uses the full angles and the untransformed offset, so neither the drive factors nor the
        // parent bone affect where the weapons aim.
        const Matrix4 local = FrameFromAngles(pitch_, yaw_, class_->boneUp, class_->boneOffset);
        D3DXMatrixMultiply(&worldMatrix_, &local, &owner_->GetMatrix());
        return;
    }
    Vector3 forward = ForwardOf(pitch_, yaw_);
    {
        // Relative to the owner's pilot seat: turned by the inverse of that seat's frame in the owner.
        if (Controllable* pilot = owner_->GetControllable(); pilot != nullptr && pilot != this) {
            Matrix4 toOwner, inverse;
            D3DXMatrixInverse(&inverse, nullptr, &owner_->GetMatrix());
            // Pilot frame times inverse owner frame gives the pilot seat within the owner;
            // inverting that gives the turn to apply to the forward.
            D3DXMatrixMultiply(&toOwner, &pilot->GetMatrix(), &inverse);
            D3DXMatrixInverse(&inverse, nullptr, &toOwner);
            Vector3 turned;
            D3DXVec3TransformNormal(&turned, &forward, &inverse);
            // A degenerate result is dropped and the unturned forward is kept.
            if (IsFinite(turned) && D3DXVec3LengthSq(&turned) > 1e-8f) forward = Normalized(turned);
        }
    }
    const Matrix4 local = FrameFromForward(forward, class_->boneUp, class_->boneOffset);
    D3DXMatrixMultiply(&worldMatrix_, &local, &owner_->GetMatrix());
}

// Finds the world point the weapons converge on. Bots that aim by themselves get a distance
// without a ray; the other cases cast one ray, either for a lock or along the player's view.
void MountedTurret::ComputeAimPoint() {
    Weapon* w0 = GetWeapon(channelWeapons_[0]);
    if (w0 == nullptr) return;
    const Vector3 eye = GetAimOrigin();
    const Vector3 dir = GetAimDirection();
    if (!IsFinite(eye) || !IsFinite(dir)) return;
    GameObject* ignore = owner_;
    if (!IsPlayerRidden() || GetController() == nullptr) {
        GameObject* target = w0->GetLockedTarget();   // null once its handle is stale
        const float range = w0->GetClass() != nullptr ? w0->GetClass()->lockRange : 0.0f;
        if (class_->aiRegistered || !(range > 0.0f)) {
            // A bot's aimers turn by its own aim: no ray.
            float reach = kAimReach;
            if (target != nullptr) {
                // The position is the fallback in case no part point is filled in. Only the
                // distance to it is used, so the aim point stays on the aim line rather than
                // jumping to the target.
                Vector3 part = target->GetPosition();
                target->GetPartPoint(part, eye, eye + dir, w0->GetLockedTargetPart());
                const Vector3 d = part - eye;
                if (IsFinite(d)) reach = D3DXVec3Length(&d);
            }
            SetAimPoint(eye + dir * reach);
            return;
        }
        CollisionObject* hit = nullptr;
        ++aimRays_;
        const float f = CollisionRayCast(eye, dir, range, &hit, nullptr, &ignore, 1, 0, false);
        // The ray's hit becomes the lock, and a ray that meets no game object clears the old one.
        w0->SetLockedTarget(hit != nullptr ? hit->AsGameObject() : nullptr, -1);
        // The ray gives a fraction of its length: range 500 and 0.4 put the point 200 away. A
        // value that is not finite counts as the full range.
        SetAimPoint(eye + dir * (range * (std::isfinite(f) ? f : 1.0f)));
        return;
    }
    Vector3 origin = eye;
    if (!LooksThrough()) {
        // From the camera's eye brought onto the aim line, so the shot goes where the chase camera looks.
        Matrix4 camera;
        const Matrix4& frame = class_->ownerFrameView ? owner_->GetMatrix() : worldMatrix_;
        class_->aimSettings.ComputeEyeMatrix(&camera, frame, dir);
        const Vector3 along = camera.Row(3) - eye;
        // Projects the camera's eye onto the aim line: an eye 10 behind and 3 above gives t = -10,
        // so the ray starts 10 behind on the line itself. The owner is ignored, so it does not
        // block that stretch.
        const float t = Dot(along, dir);
        if (std::isfinite(t)) origin = eye + dir * t;
    }
    CollisionObject* hit = nullptr;
    ++aimRays_;
    const float f = CollisionRayCast(origin, dir, kAimReach, &hit, nullptr, &ignore, 1, kAimRayMask, false);
    SetAimPoint(origin + dir * (kAimReach * (std::isfinite(f) ? f : 1.0f)));
}

void MountedTurret::HandleDeath() {
    if (const int32_t local = GetLocalView(); local >= 0) ResetFirstPersonModel(local, true);
    pitchVoice_.voice.Stop(true);
    yawVoice_.voice.Stop(true);
    Controllable::HandleDeath();
}

// Does nothing if a controller exists. A bot gets one only where the game is not a multiplayer
// client and a character is seated.
void MountedTurret::CreateController() {
    if (GetController() != nullptr) return;
    const int32_t player = GetPlayerIndex();
    if (player < 0) {
        if (GetCharacter() != nullptr && !IsMultiplayerClient())
            if (auto* ai = new (std::nothrow) UnitStationaryController(this)) SetController(ai, true);
    } else if (Controller* controller = CreatePlayerController(this, player); controller != nullptr) {
        SetController(controller, false);
        BecomeViewOf(player);
    }
    // Runs even when no controller could be made, so input left from before does not go on turning
    // or firing the turret.
    ClearInput();
}

// Tests any player, not just a local one, so that aiming on the host can follow a remote player's
// view as well.
bool MountedTurret::LooksThrough() const {
    const int32_t player = GetPlayerIndex();
    return player >= 0 && (zoomed_ || IsFirstPersonView(player));
}

void MountedTurret::ComputeCameraMatrix(Matrix4* out, int32_t, float timeStep) {
    if (out == nullptr || owner_ == nullptr) return;
    if (owner_->IsActive() && LooksThrough()) {
        *out = FrameFromForward(-GetAimDirection(), worldMatrix_.Row(1), GetAimOrigin());
        // The matrix drives the first-person model, which is left alone while zoomed.
        if (const int32_t local = GetLocalView(); local >= 0 && !zoomed_) SetFirstPersonViewMatrix(local, *out);
        return;
    }
    const Matrix4& frame = class_->ownerFrameView ? owner_->GetMatrix() : worldMatrix_;
    UpdateChaseCamera(class_->aimSettings, this, out, frame, GetAimDirection(), timeStep, 1.0f, 1.0f, owner_);
}

// Gives the same view as ComputeCameraMatrix, but takes no time step and does not touch the
// first-person view.
void MountedTurret::ComputeViewMatrix(Matrix4* out) {
    if (out == nullptr || owner_ == nullptr) return;
    if (owner_->IsActive() && LooksThrough()) {
        *out = FrameFromForward(-GetAimDirection(), worldMatrix_.Row(1), GetAimOrigin());
        return;
    }
    class_->aimSettings.ComputeEyeMatrix(out, class_->ownerFrameView ? owner_->GetMatrix() : worldMatrix_,
                                         GetAimDirection());
}

void MountedTurret::UpdateView(float) {
    const int32_t local = GetLocalView();
    // Places the first-person model only for a local player looking through the turret without
    // zoom.
    if (local < 0 || zoomed_ || !LooksThrough() || owner_ == nullptr || !owner_->IsActive()) return;
    SetFirstPersonModelMatrix(local, FrameFromForward(-GetAimDirection(), worldMatrix_.Row(1), GetAimOrigin()));
}

// A zoomed local rider should not see the turret in front of the lens; UpdateOwnerBones relies on
// this answer to hide the bones.
bool MountedTurret::IsVisibleTo(int32_t playerIndex) {
    if (playerIndex >= 0 && playerIndex == GetPlayerIndex() && GetLocalView() >= 0 && zoomed_) {
        const Weapon* w0 = GetWeapon(channelWeapons_[0]);
        if (w0 != nullptr && w0->ZoomsInFirstPerson()) return false;
    }
    return Trackable::IsVisibleTo(playerIndex);
}

uint32_t MountedTurret::GetViewFlags() const {
    if (class_->firstPersonMode == 2) return kViewFirstPerson;
    if (class_->firstPersonMode == 1) return kViewThirdPerson;
    return 0;
}

// Places the seat by its fire-point bone, combining offset, bone and owner from left to right.
// Without that bone the owner's frame is the answer.
void MountedTurret::ComputeSeatMatrix(const Matrix4& ownerMatrix, Matrix4* out) {
    if (out == nullptr) return;
    const Matrix4* seat = class_->firePointBone != 0 && ownerBones_ != nullptr ? ownerBones_->Find(class_->firePointBone)
                                                                                : nullptr;
    if (seat == nullptr) {
        *out = ownerMatrix;
        return;
    }
    // Works on a copy, so that smoothing does not alter the table's entry.
    Matrix4 bone = *seat;
    if (class_->firePointBone == class_->bone) SmoothBoneMatrix(&bone);
    if (owner_ != nullptr && IsMultiplayerClient()) {
        Matrix4 inverse;
        D3DXMatrixInverse(&inverse, nullptr, &owner_->GetMatrix());
        for (Aimer* a : aimers_)
            if (a != nullptr) a->UpdateNodeMatrices(inverse, ownerBones_, true);
    }
    *out = class_->byName ? bone * ownerMatrix : class_->firePointMatrix * bone * ownerMatrix;
}

void MountedTurret::GetZoom(float* out) {
    if (out == nullptr) return;
    // A factor of 1 means no zoom and is also the answer when the weapon is absent or its zoom
    // value is unusable.
    const Weapon* w0 = zoomed_ ? const_cast<MountedTurret*>(this)->GetWeapon(channelWeapons_[0]) : nullptr;
    *out = w0 != nullptr && w0->GetZoom() > 0.0f && std::isfinite(w0->GetZoom()) ? w0->GetZoom() : 1.0f;
}

void MountedTurret::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    const int32_t player = GetPlayerIndex();
    *out = player >= 0 && IsFirstPersonView(player) ? class_->secondFieldOfView : class_->fieldOfView;
}

// Lets the bot act through the same look input a player uses, so Turn applies the same limits to
// both. Fire buttons are settled before the aim is worked out.
void MountedTurret::UpdateAI(float timeStep) {
    if (GetCharacter() == nullptr) return;
    UnitController* ai = UnitController::Cast(GetController());
    if (ai == nullptr) return;
    AIUnitControl& control = ai->GetControl();
    if (!control.ApplyPendingActions()) return;
    control.UpdateFireButtons(timeStep);
    float turn = 0.0f, pitch = 0.0f;
    GetAimRequestPoint(this, SteerMoveRequest{}, timeStep, control.GetAimRequest(), class_->yawSpeed, &turn, 1.0f,
                       &pitch, true);
    // An unusable request leaves the previous look input in place.
    if (std::isfinite(turn) && std::isfinite(pitch)) SetLookInput(turn, pitch);
}

int32_t MountedTurret::GetWeaponCount() const { return class_->weaponCount; }

int32_t MountedTurret::GetWeaponIndex(int32_t channel) const {
    return channel == 0 || channel == 1 ? channelWeapons_[channel] : -1;
}

Weapon* MountedTurret::GetWeapon(int32_t slot) { return slot >= 0 && slot < kMaxWeapons ? weapons_[slot] : nullptr; }

Aimer* MountedTurret::GetAimer(int32_t slot) { return slot >= 0 && slot < kMaxWeapons ? aimers_[slot] : nullptr; }

void MountedTurret::SetWeaponIndex(int32_t channel, int32_t slot) {
    // Accepts -1 for no weapon; other channels and slots are ignored. A slot may be empty, which
    // GetWeapon reports as null.
    if ((channel == 0 || channel == 1) && slot >= -1 && slot < kMaxWeapons) channelWeapons_[channel] = slot;
}

ControllableClass* MountedTurret::GetControllableClass() { return class_; }

const ControllableClass* MountedTurret::GetControllableClass() const { return class_; }

bool MountedTurret::GetTurretLimits(float* pitchMin, float* pitchMax, float* yawMin, float* yawMax) {
    // Each pointer may be null, so a caller can ask for just the limits it needs.
    if (pitchMin != nullptr) *pitchMin = class_->pitchMin;
    if (pitchMax != nullptr) *pitchMax = class_->pitchMax;
    if (yawMin != nullptr) *yawMin = class_->yawMin;
    if (yawMax != nullptr) *yawMax = class_->yawMax;
    return true;
}

CameraSettings* MountedTurret::GetCameraSettings() { return &class_->aimSettings; }
