/*
 * Runs a building that supplies the units inside a region at a steady period and moves its model
 * to show it. Run drives everything once the station is built: it keeps the loop sound going,
 * counts time towards the next tick, and lets the result of SupplyRegion choose the animation
 * state. Animate then fills the bone table and turns the drawn matrix, and Render uses both as
 * Animate last left them. The region comes from an instance property; without one the ticks go on
 * but supply nothing.
 */
#include "Source/posts/PowerupStation.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/PowerupItem.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RegionRecord.h"
#include "base/RandomGenerator.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kTipHealth = 15, kTipAmmo = 16, kTipVehicle = 17;
constexpr uint32_t kGatherClasses = 0x1Au;   // units, vehicles, statics

// The matrix turned about the world axis by the angle, its position kept.
Matrix4 Turned(const Matrix4& m, float angle, int axis) {
    Matrix4 rotation;
    if (axis == 0) D3DXMatrixRotationX(&rotation, angle);
    else if (axis == 1) D3DXMatrixRotationY(&rotation, angle);
    else D3DXMatrixRotationZ(&rotation, angle);
    Matrix4 out = m * rotation;
    // The product also swings the translation row about the world origin; putting the row back
    // makes the model turn on the spot.
    out.Row(3) = m.Row(3);
    out.m[3][3] = 1.0f;
    return out;
}

// Null when the object has no geometry or its geometry has no model, so callers must test the
// result.
RedModel* ModelOf(const GameObject* o) {
    const GameModel* g = o->GetGeometry();
    return g != nullptr ? g->firstModel : nullptr;
}

bool IsPilotedVehicle(const GameObject* o) {
    return o->IsKindOf(HashName("EntityHover")) || o->IsKindOf(HashName("EntityWalker")) ||
           o->IsKindOf(HashName("EntityFlyer"));
}

}  // namespace

PowerupStation::PowerupStation(PowerupStationClass* cls, const EntityDesc& desc)
    : EntityBuilding(cls, desc), stationClass_(cls), turnMatrix_(desc.placement) {
    boneTable_.Clear();
    Thread::Start(0, 1);
    NetRegisterObject(this);
}

PowerupStation::~PowerupStation() {
    NetUnregisterObject(this);
    Thread::Stop();
    loopVoice_.Stop();
}

void PowerupStation::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    switch (nameHash) {
        case kInstRadius: {
            float r = 0.0f;
            // A radius counts only when it is positive and no region is set yet; the negated
            // comparison also turns away NaN.
            if (!ParsePropertyFloat(value, &r) || !(r > 0.0f) || region_ != nullptr) return;
            RegionRecord record;
            record.typeHash = HashName("sphere");
            record.radius = r;
            record.size = Vector3(r, r, r);
            // The sphere is placed by the station's matrix as it stands when the property is set.
            record.matrix = GetMatrix();
            record.id = GetObjectId();
            ownRegion_ = std::make_unique<RedRegion>();
            ownRegion_->ConstructFromRecord(record);
            region_ = ownRegion_.get();
            return;
        }
        // A named region replaces a sphere made earlier, which ownRegion_ goes on holding; region_
        // itself owns nothing. A failed lookup that yields null leaves the station without a
        // region.
        case kInstRegion: region_ = FindRegionById(HashName(value)); return;
        default: GameObject::SetInstanceProperty(nameHash, value); return;
    }
}

bool PowerupStation::SupplyRegion() {
    if (region_ == nullptr) return false;
    const PowerupStationClass& c = *stationClass_;
    GameObject* found[kMaxGathered];
    // The gather is a coarse pass by radius, limited to kMaxGathered objects; ContainsPoint below
    // decides by each object's position.
    const int count = CollisionGatherInRadius(region_->GetCentre(), found, region_->GetRadius(), kMaxGathered, this,
                                              kGatherClasses);
    bool supplied = false;
    Character* local = GetLocalPlayerCharacter(0);
    const bool tips = ToolTipsDisplay::CanShowTip(kTipHealth) || ToolTipsDisplay::CanShowTip(kTipAmmo) ||
                      ToolTipsDisplay::CanShowTip(kTipVehicle);
    for (int i = 0; i < count; ++i) {
        GameObject* o = found[i];
        if (o == nullptr || !region_->ContainsPoint(o->GetPosition())) continue;
        Controllable* seat = o->GetControllable();
        // Gathered objects without a Controllable, such as plain statics, get nothing.
        if (seat == nullptr) continue;
        const uint32_t category = o->GetDamageCategory() & 7u;
        if (SupplyByCategory(o, c.health, c.ammo, c.energy, c.effects, false)) {
            c.supplySound.Play(&GetPosition(), nullptr);
            supplied = true;
        }
        // Independent of the supply result: the local player's unit brings up the tip even when it
        // needed nothing.
        if (tips && local != nullptr && seat->GetCharacter() == local) {
            if (IsPilotedVehicle(o)) {
                ToolTipsDisplay::RequestTip(kTipVehicle);
            } else {
                if (c.health[category] != 0.0f) ToolTipsDisplay::RequestTip(kTipHealth);
                if (c.ammo[category] != 0.0f) ToolTipsDisplay::RequestTip(kTipAmmo);
            }
        }
    }
    return supplied;
}

bool PowerupStation::Run(float dt) {
    // Before the built state there is no sound, no tick and no animation, yet the object keeps
    // running.
    if (NetSkipObjectUpdate(this, dt) || GetState() != kBuilt) return true;
    const SoundRef& loop = stationClass_->loopSound;
    if (!loopVoice_.IsActive()) loopVoice_.Play(loop, &GetPosition(), nullptr);
    else loopVoice_.Update(loop, &GetPosition(), nullptr);
    tickTimer_ += dt;
    // One tick per frame at most: a period of 0 or less never loops.
    if (tickTimer_ >= stationClass_->period) {
        // The overshoot is carried over so ticks do not drift: with a period of 1 s, a timer at
        // 1.03 goes on from 0.03.
        tickTimer_ = stationClass_->period > 0.0f ? tickTimer_ - stationClass_->period : 0.0f;
        ++ticks_;
        const bool supplied = SupplyRegion();
        if (supplied) {
            ++supplies_;
            // A tick that supplied selects the active state, and one that did not ends it. Idle
            // and turning are left alone here because Animate alternates between them by its own
            // timer.
            if (animState_ != kActive) animState_ = kActive;
        } else if (animState_ != kTurning && animState_ != kIdle) {
            animState_ = kIdle;
        }
    }
    // Only the animation depends on the view. Its timers stand still while the station is out of
    // sight, but supplying goes on.
    if (IsPointInAnyCameraView(GetPosition(), 60.0f, 70.0f)) Animate(dt);
    return true;
}

// Copies a bone's collected matrix into a slot the caller may edit; the edit reaches the pose in
// the loop that ends Animate. Null for a zero name, a bone the table lacks, or when the slots are
// used up.
Matrix4* PowerupStation::TakeBone(uint32_t bone) {
    if (bone == 0 || slotsUsed_ >= kMaxBoneSlots) return nullptr;
    const Matrix4* model = boneTable_.Find(bone);
    if (model == nullptr) return nullptr;
    boneSlotNames_[slotsUsed_] = bone;
    Matrix4* slot = &boneSlots_[slotsUsed_++];
    *slot = *model;
    return slot;
}

void PowerupStation::Animate(float dt) {
    const PowerupStationClass& c = *stationClass_;
    // The order matters: TakeBone reads from the table, so it must be emptied and collected anew
    // before the first bone is taken.
    boneTable_.Clear();
    slotsUsed_ = 0;
    if (RedModel* model = ModelOf(this)) model->CollectBoneMatrices(boneTable_);
    Matrix4* head = TakeBone(c.headBone);
    if (head != nullptr) *head = c.headRest;
    switch (animState_) {
        case kIdle:
            animTimer_ -= dt;
            if (animTimer_ < 0.0f) {
                animState_ = kTurning;
                // Successive turns go opposite ways.
                spinSign_ = static_cast<int8_t>(-spinSign_);
                if (c.spinRate > 0.0001f) {
                    // The time is chosen so the turn covers about half a circle at any rate: a
                    // random value of 0.5 makes the factor 1, so a spin rate of 1 turns for 3.14
                    // s, or pi radians.
                    animTimer_ = (RandomFloat() * 0.5f + 0.75f) * kPi / c.spinRate;
                    // The constant is 12 pi, so the head makes six full swings during the turn and
                    // its sine is zero at both ends.
                    if (c.headBone != 0) wobbleRate_ = 37.699112f / animTimer_;
                } else {
                    animTimer_ = 0.0f;
                }
            }
            break;
        case kTurning: {
            animTimer_ -= dt;
            bool idled = false;
            if (animTimer_ < 0.0f) {
                // Clamped so that the turn's last frame evaluates the sine at zero and leaves the
                // head straight.
                animTimer_ = 0.0f;
                animState_ = kIdle;
                idled = true;
            }
            turnMatrix_ = Turned(turnMatrix_, spinSign_ * c.spinRate * dt, 1);
            if (head != nullptr) {
                *head = Turned(Matrix4::Identity(), c.headAmplitude * std::sin(wobbleRate_ * animTimer_), 2);
                head->Row(3) = c.headRest.Row(3);
                TakeBone(c.armBoneA);
                TakeBone(c.armBoneB);
            }
            // Set only after the head has been posed; storing the idle time earlier would feed it
            // to the sine and jerk the head.
            if (idled) animTimer_ = c.idleTime;
            break;
        }
        case kActive: {
            animTimer_ -= dt;
            if (head != nullptr) {
                *head = Matrix4::Identity();
                head->Row(3) = c.headRest.Row(3);
                // Lowers the head by between 0 and headAmplitude once a second: with 0.4, a timer
                // at 0.25 gives 0.2 and at 0.5 gives 0.4. Here the amplitude is a distance, while
                // in the turning state it is an angle in radians.
                head->m[3][1] -= (1.0f - std::cos(2.0f * kPi * animTimer_)) * c.headAmplitude * 0.5f;
                for (uint32_t arm : {c.armBoneA, c.armBoneB})
                    if (Matrix4* slot = TakeBone(arm)) slot->m[3][1] = 0.0f;
            }
            for (int i = 0; i < 4; ++i)
                if (Matrix4* slot = TakeBone(c.wobbleBones[i]))
                    *slot = Turned(*slot, 0.15f * std::sin(2.0f * kPi * (animTimer_ - static_cast<float>(i))), 0);
            // Swings up to half a circle either way, once a second.
            if (Matrix4* slot = TakeBone(c.swingBone)) *slot = Turned(*slot, kPi * std::sin(2.0f * kPi * animTimer_), 2);
            break;
        }
        default: break;
    }
    // The slots override their bones in the pose the model is drawn with.
    for (int i = 0; i < slotsUsed_; ++i) boneTable_.SetBone(boneSlotNames_[i], boneSlots_[i]);
}

void PowerupStation::Render(int, float alpha, uint32_t passFlags) {
    RedModel* model = ModelOf(this);
    if (model == nullptr) return;
    // Clamped before the cast so the value fits the top byte: alpha 0.5 becomes 127 and the colour
    // 0x7FFFFFFF.
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 1.0f ? 255.0f : alpha * 255.0f);
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a) << 24);
    // An empty table is passed as a null pose, as before the first Animate.
    BoneMatrixTable* pose = boneTable_.GetCount() > 0 ? &boneTable_ : nullptr;
    model->Render(&turnMatrix_, pose, colour, passFlags | 0x1000000u, nullptr);
}
