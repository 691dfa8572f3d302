// Soldier footsteps: step sounds by surface and weapon, the landing sound, the
// stride counter of a player seen in first person or without an animator, and
// the animated feet of a drawn soldier or creature with their splashes.
#include <cmath>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/WaterData.h"
#include "Source/effects/WaterEffect.h"
#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/net/NetRoles.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SkarrowData.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "Source/weapons/Weapon.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kLeftFoot = 0x1AF77461u;
constexpr uint32_t kRightFoot = 0x2F06FA86u;
constexpr uint32_t kScaledJoint = 0x16E27226u;
constexpr uint32_t kCreatureFeet[6] = {0xC08D2CA3u, 0xCDCE0A7Au, 0xC90F17CDu, 0x730BF271u, 0x7E48D4A8u, 0x7A89C91Fu};
constexpr float kDefaultStride = 1.75f;
// A foot's height must change by more than this between two draws to count as movement, so the
// small jitter of a standing pose neither arms nor strikes a foot.
constexpr float kFootMotion = 0.01f;
const Vector3 kUp(0.0f, 1.0f, 0.0f);

// A stride that can be counted down: the default for none, a negative or NaN one.
float Stride(const EntitySoldierClass& c) {
    // An infinite stride falls back to the default too. The result is always above zero, which
    // UpdateFootsteps relies on when it divides by it.
    return std::isfinite(c.StrideLength) && c.StrideLength > 0.0f ? c.StrideLength : kDefaultStride;
}

}  // namespace

void UpdateSoldierFootsteps(EntitySoldier* soldier, float dt) {
    if (soldier != nullptr) soldier->UpdateFootsteps(dt);
}

// Reached from the stride counter and from the animated feet. Both walk-or-run and the foot make
// up one index from 0 to 3, used for the foley set and for the weapon's class sounds alike:
// running on the right foot gives 2 + 1 = 3.
void EntitySoldier::PlayFootstep(float speed, int foot, const Vector3& position, const Vector3& velocity) {
    const EntitySoldierClass& c = *soldierClass_;
    bool running = speed >= c.RunSoundSpeed;
    // With an animator, the move its lower body plays decides between walk and run, and the speed
    // test above is overruled.
    if (animator_ != nullptr) {
        const int32_t move = animator_->GetLowerMove();
        running = move == 6 || move == 8 || move == 10 || move == 12;
    }
    foot = foot != 0 ? 1 : 0;
    // The set's four step sounds: walk left, walk right, run left, run right.
    if (const FoleyFXSoldier* set = GetSoldierFoley()) set->Get((running ? 2 : 0) + foot).Play(&position, &velocity);
    if (Weapon* w = GetCurrentWeapon()) w->PlayClassSound((running ? 2 : 0) + foot);
}

// Counts the distance covered and works in two phases: half a stride arms a foot, a whole stride
// makes it strike. The voice update and the landing sound come before the early returns for bots,
// rolling and animated soldiers, so those get them too.
void EntitySoldier::UpdateFootsteps(float dt) {
    const Vector3& position = GetMatrix().Row(3);
    if (foleyVoice_.IsActive() && foleySound_.IsSet()) foleyVoice_.Update(foleySound_, &position, &velocity_);
    if (!IsOnGround() || !IsPresentingWorld()) return;
    const EntitySoldierClass& c = *soldierClass_;
    if ((footFlags_ & kFootLandingPending) != 0) {
        c.LandSound.Play(&position, &velocity_);
        footFlags_ &= static_cast<uint16_t>(~kFootLandingPending);
    }
    // Written as a negation so that a NaN dt is turned away as well.
    if (GetPlayerIndex() < 0 || !(dt > 0.0f) || state_ == SoldierState::Roll) return;
    // A soldier with an animator that is not seen in first person gets its steps from
    // UpdateAnimatedFeet when it is drawn; counting here too would double them.
    if (animator_ != nullptr && GetFirstPersonPlayerIndex() < 0) return;

    footFlags_ &= static_cast<uint16_t>(~(kFootLeftStruck | kFootRightStruck));
    const float v = IsFinite(velocity_) ? D3DXVec3Length(&velocity_) : 0.0f;
    // A soldier turning on the spot has no speed, so its turn input adds a little distance instead
    // and its feet still shuffle.
    const float step = v > 0.0001f ? v * dt : std::fabs(lastTurnInput_) * dt * 0.0005f;
    // One infinite or NaN step would stay in the sum for good, so it is left out.
    if (std::isfinite(step)) stepDistance_ += step;
    const float stride = Stride(c);
    // Arms the feet in turn: kMoveNextFootLeft says whose turn it is and is flipped with each
    // arming.
    const auto armNext = [&] {
        if ((moveFlags_ & kMoveNextFootLeft) != 0) {
            footFlags_ |= kFootLeftArmed;
            moveFlags_ &= static_cast<uint8_t>(~kMoveNextFootLeft);
        } else {
            footFlags_ |= kFootRightArmed;
            moveFlags_ |= kMoveNextFootLeft;
        }
    };
    if ((footFlags_ & (kFootLeftArmed | kFootRightArmed)) == 0) {
        // With the default stride of 1.75 a foot is armed past 0.875. The distance is not reset
        // here, so the strike follows at 1.75 in total.
        if (stepDistance_ > stride * 0.5f) {
            c.FirstStepSound.Play(&position, &velocity_);
            armNext();
        }
        return;
    }
    if (stepDistance_ > stride) {
        // A long frame may cover several strides but sounds one step. With a stride of 1.75 and
        // 4.0 covered, ceil(2.25 / 1.75) is 2, so 3.5 is taken off and 0.5 remains.
        stepDistance_ -= stride * std::ceil((stepDistance_ - stride) / stride);   // at most one stride left
        if (!(stepDistance_ >= 0.0f)) stepDistance_ = 0.0f;
    } else if (v > 0.0001f || stepDistance_ <= 0.0001f) {
        return;   // moving within the stride, or nothing counted
    } else {
        stepDistance_ = 0.0f;   // stopped mid-stride: the closing step
        armNext();
    }
    const int foot = (footFlags_ & kFootLeftArmed) != 0 ? 0 : 1;
    footFlags_ &= static_cast<uint16_t>(~(foot == 0 ? kFootLeftArmed : kFootRightArmed));
    footFlags_ |= foot == 0 ? kFootLeftStruck : kFootRightStruck;
    PlayFootstep(v, foot, position, velocity_);
}

// Finds steps by comparing each foot bone's height in the pose with its height at the previous
// draw, so it depends on RenderPose calling it with the finished bone table.
void EntitySoldier::UpdateAnimatedFeet(const BoneMatrixTable& bones, const Matrix4& renderMatrix) {
    if (!IsOnGround() || GetFirstPersonPlayerIndex() >= 0) return;
    const Matrix4* feet[2] = {bones.Find(kLeftFoot), bones.Find(kRightFoot)};
    if (feet[0] == nullptr || feet[1] == nullptr) return;
    const EntitySoldierClass& c = *soldierClass_;
    const Vector3& position = GetMatrix().Row(3);
    const Vector3& renderPosition = renderMatrix.Row(3);
    bool inWater = false;
    if (const Matrix4* joint = bones.Find(kScaledJoint); joint != nullptr && D3DXVec3LengthSq(&velocity_) > 4.5f) {
        const Vector3 jointAt = Transform(joint->Row(3), renderMatrix);
        float surface = 0.0f;
        // Water counts when its surface is above the soldier's origin and less than 0.5 above the
        // joint; deeper water gives no foot splash.
        inWater = GetWaterHeightAt(position, &surface) && surface > position.y && surface < jointAt.y + 0.5f;
    }
    footFlags_ &= static_cast<uint16_t>(~(kFootLeftStruck | kFootRightStruck));
    for (int k = 0; k < 2; ++k) {
        const uint16_t armed = k == 0 ? kFootLeftArmed : kFootRightArmed;
        const float p = footHeight_[k];
        const float h = feet[k]->m[3][1];
        // Skipping also leaves the stored height alone, so the next draw still compares with a
        // usable number.
        if (!std::isfinite(h)) continue;
        // A falling foot is armed, and the strike comes when it starts to rise again from a low
        // point. Heights of 0.20, 0.05 and 0.08 arm it at the second draw and strike at the third,
        // provided 0.05 lies below FootDownHeight.
        if (p - h > kFootMotion) {
            if ((footFlags_ & armed) == 0) {
                footFlags_ |= armed;
                c.FirstStepSound.Play(&renderPosition, &velocity_);
            }
        } else if ((footFlags_ & armed) != 0 && h - p > kFootMotion && p < c.FootDownHeight) {
            footFlags_ &= static_cast<uint16_t>(~armed);
            footFlags_ |= k == 0 ? kFootLeftStruck : kFootRightStruck;
            PlayFootstep(IsFinite(velocity_) ? D3DXVec3Length(&velocity_) : 0.0f, k, renderPosition, velocity_);
            if (inWater && IsPresentingWorld()) WaterEffect::MakeSplashAt(c.FootSplashEffect, position, kUp);
        }
        footHeight_[k] = h;
    }
}

void EntitySoldier::UpdateCreatureFeet(const BoneMatrixTable& bones, const Matrix4& renderMatrix) {
    if (!IsOnGround() || GetFirstPersonPlayerIndex() >= 0 || bones.Find(kCreatureFeet[0]) == nullptr) return;
    const bool fast = IsFinite(velocity_) && D3DXVec3LengthSq(&velocity_) > 4.5f;
    for (int i = 0; i < 6; ++i) {
        const Matrix4* foot = bones.Find(kCreatureFeet[i]);
        if (foot == nullptr) continue;
        // The first two feet share footHeight_ with the two-legged case; the other four keep their
        // heights in the creature's own data, as entries 0 to 3.
        float* previous = i < 2 ? &footHeight_[i] : skarrowData_ != nullptr ? &skarrowData_->footHeights[i - 2] : nullptr;
        if (previous == nullptr) continue;
        const float h = foot->m[3][1] - 2.5f;
        if (!std::isfinite(h)) continue;
        const float p = *previous;
        const Vector3 at = Transform(foot->Row(3), renderMatrix);
        bool inWater = false;
        if (fast) {
            Vector3 along;
            // The water is looked up 2.5 units along the foot bone's third axis, not right under
            // the bone.
            TransformDirection(&along, Normalized(foot->Row(2)), renderMatrix);
            float surface = 0.0f;
            inWater = GetWaterHeightAt(at + along * 2.5f, &surface) && surface > at.y - 2.5f && surface < at.y - 1.0f;
        }
        // One bit for each of the six feet, from 0x100 up to 0x2000.
        const uint16_t lifted = static_cast<uint16_t>(0x100u << i);
        // A foot is marked lifted when it rises by more than kFootMotion and is above 0.1. It then
        // strikes once when it falls by more than kFootMotion to below zero, for example from 0.02
        // to -0.05. The gap between 0.1 and 0 stops one step from sounding twice.
        if (h - p <= kFootMotion || h <= 0.1f) {
            if ((footFlags_ & lifted) != 0 && p - h > kFootMotion && h < 0.0f) {
                footFlags_ &= static_cast<uint16_t>(~lifted);
                if (skarrowData_ != nullptr) (i % 2 == 0 ? skarrowData_->stepLeft : skarrowData_->stepRight).Play(&at, &velocity_);
                if (inWater && IsPresentingWorld())
                    WaterEffect::MakeSplashAt(soldierClass_->FootSplashEffect, at, kUp);
            }
        } else {
            footFlags_ |= lifted;
        }
        *previous = h;
    }
}
