// The soldier's collision shape by posture and its per-frame body points:
// the weapon pose, which way the legs face, the gait, and where the head and
// torso primitives sit.
#include <algorithm>
#include <cmath>

#include "Source/net/NetPlayerServices.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierReferencePoints.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/weapons/Weapon.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {


constexpr float kPi = 3.14159265f;

// The weapon bank of a soldier animation bank has the raised (alert) postures.
bool HasAlertPostures(int32_t bank) {
    // A missing animation bank or weapon bank counts as having no raised postures, so the pose
    // hold is then dropped to zero by UpdateBodyPoints.
    const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);
    const WeaponBank* weapons = pair != nullptr ? GetWeaponBank(pair->weaponBank) : nullptr;
    return weapons != nullptr && weapons->alert != 0;
}

// The animation of a melee weapon's current combo slot aims (mode 2).
bool ComboSlotAims(int32_t bank, const Weapon& w) {
    const SoldierAnimation* animation = GetSlotAnimation(bank, w.GetComboSlot());
    return animation != nullptr && animation->params != nullptr && animation->params->aimMode == 2;
}

}  // namespace

// Sets the primitives for a whole posture; UpdateBodyPoints later moves them within it. Any
// posture other than 1 or 2 uses row 0. With a class scale of 2 the crouched head sits 2.4 up but
// still 0.25 ahead, while the prone head sits 0.56 up and 1.5 ahead.
void EntitySoldier::SetPostureCollision(int32_t posture) {
    if (skarrowData_ != nullptr) return;
    const float s = soldierClass_->Scale;
    const int32_t k = posture == 1 || posture == 2 ? posture : 0;
    static constexpr float kHead[3][3] = {{0.0f, 1.65f, 0.04f}, {0.0f, 1.2f, 0.25f}, {0.0f, 0.28f, 0.75f}};
    static constexpr float kTorso[3] = {1.15f, 0.7f, 0.0f};
    // The prone head's forward offset scales with the class; the others do not.
    const float headZ = k == 2 ? kHead[2][2] * s : kHead[k][2];
    headPrimitive_.SetMatrix(At(Vector3(0.0f, kHead[k][1] * s, headZ)));
    torsoPrimitive_.SetMatrix(At(Vector3(0.0f, kTorso[k] * s, 0.0f)));
    const CollisionModel& shape = soldierClass_->PostureCollision[k];
    // Bodies 0 and 1 are not replaced, and a slot that is empty in the posture's shape keeps the
    // body it had.
    for (int i = 2; i < collisionModel_.GetBodyCount(); ++i)
        if (CollisionBody* body = shape.GetBody(i)) collisionModel_.SetBody(i, body);
    SetModel(&collisionModel_);
}

// Call once per frame: the step is measured from the position stored by the previous call, and the
// gait and leg direction kept in hitFlags_ feed the next call's thresholds.
void EntitySoldier::UpdateBodyPoints(float dt) {
    const EntitySoldierClass* cls = soldierClass_;
    // 1. The weapon whose pose the body takes.
    Weapon* current = GetCurrentWeapon();
    Weapon* w = current;
    bool substituted = false;
    animationBank_ = 0;
    if (w != nullptr && w->BorrowsPose()) {
        if (GetActiveChannel() == 1)
            w = GetWeapon(channelWeapon_[0]);
        else if (GetCurrentWeaponSlot() != 0)
            w = GetWeapon(0);
        substituted = w != current;
    } else if (w != nullptr && GetActiveChannel() == 1 && w->IsThrownMelee()) {
        // This swap leaves substituted false, so firing state 3 still renews the hold below; after
        // a borrowed pose it does not.
        w = GetWeapon(channelWeapon_[0]);
    }
    if (w != nullptr && w->GetAnimationBank() != -1) animationBank_ = w->GetAnimationBank();

    // 2-3. The weapon pose hold.
    if (w != nullptr) {
        if (w->IsMelee()) {
            SetWeaponPoseHold(w->IsPoseHeld() || ComboSlotAims(animationBank_, *w));
        } else if (!HasAlertPostures(animationBank_)) {
            animationHold_ = 0.0f;
        } else {
            // The firing state comes from the weapon in use, even when the pose is taken from
            // another one.
            const int32_t firing = current != nullptr ? current->GetWeaponState() : 0;
            if (IsZoomed() || w->HasLockedTarget() || firing == 1 || firing == 2 || (!substituted && firing == 3)) {
                // The hold is a countdown in seconds, renewed while the condition lasts. It loses
                // dt in this same call, so a frame of 0.03 leaves 2.47.
                animationHold_ = 2.5f;
            } else if (GetLocalPlayerIndex() >= 0) {
                const PlayerView* view = GetPlayerView(GetPlayerIndex());
                if (view != nullptr && view->IsFirstPerson()) animationHold_ = std::min(animationHold_, 0.2f);
            }
        }
    }
    animationHold_ = std::max(animationHold_ - dt, 0.0f);

    // 4. Legs: the direction of the last step relative to the body.
    const Vector3 position = GetPosition();
    const Vector3 d = position - lastBodyPosition_;
    lastBodyPosition_ = position;
    const float h2 = d.x * d.x + d.z * d.z;
    // Bits 4 and 5 hold the gait (0 still, 1 walking, 2 running) and bit 3 is set while the legs
    // face forward.
    int32_t gait = (hitFlags_ >> 4) & 3;
    // Starting to move takes more speed than continuing: with a skeleton scale of 1, a still
    // soldier needs 0.3 units per second, a moving one stops below 0.2. This keeps the gait from
    // flickering near the limit.
    const float step = cls->SkeletonScale * dt * (gait != 0 ? 0.2f : 0.3f);
    const Matrix4& m = GetMatrix();
    // Selects the reference point: 0 still, 1 legs forward, 2 legs backward, 3 running forward.
    // Running backward stays at 2.
    int32_t k = 0;
    auto setLegsForward = [this](bool forward) {
        hitFlags_ = static_cast<uint8_t>(forward ? (hitFlags_ | 0x08) : (hitFlags_ & ~0x08));
    };
    // The comparison depends on the order of SoldierState: Sprint and every state after it take
    // the still legs. A step that is not finite does too, which keeps it out of the angle.
    if (static_cast<int32_t>(state_) >= static_cast<int32_t>(SoldierState::Sprint) || step * step > h2 ||
        !std::isfinite(h2)) {
        setLegsForward(true);
        gait = 0;
        lowerBodyAngle_ = 0.0f;
    } else {
        k = 1;
        const Vector3& right = m.Row(0);
        const Vector3& forward = m.Row(2);
        // Zero is a step straight ahead, and positive angles lean towards the right axis.
        float a = std::atan2(d.x * right.x + d.y * right.y + d.z * right.z,
                             d.x * forward.x + d.y * forward.y + d.z * forward.z);
        // Moving backwards is shown as legs turned by the opposite angle and walking in reverse,
        // so a step straight back (a = pi) gives an angle of about 0 with the forward bit cleared.
        auto turnBack = [&]() {
            a = WrapAngle(a + kPi);
            setLegsForward(false);
            k = 2;
        };
        const bool held = animationHold_ > 0.0f;
        if (held && w != nullptr && w->IsMelee()) {
            const Vector3& aim = GetAimDirection();
            if (d.x * aim.x + d.z * aim.z < 0.0f)
                turnBack();
            else
                setLegsForward(true);
        } else if (held) {
            // The range is lopsided, about 103 degrees to the left and 67 to the right. A step
            // straight right (1.5708) is past the limit, so it becomes -1.5708 with legs backward
            // and is clamped to -0.7854; a step straight left stays forward.
            if (a > -1.8064f && a < 1.1781f)
                setLegsForward(true);
            else
                turnBack();
            a = std::clamp(a, -0.7854f, 0.5498f);
        } else {
            // Legs facing forward stay so up to 108 degrees, but legs facing backward return only
            // within 72. A sideways step at 90 degrees therefore keeps whichever direction they
            // had.
            const float sector = (hitFlags_ & 0x08) != 0 ? 1.8850f : 1.2566f;
            if (a > -sector && a < sector)
                setLegsForward(true);
            else
                turnBack();
            a = std::clamp(a, -1.2566f, 1.2566f);
        }
        lowerBodyAngle_ = a;
        // 5. Gait, with some hysteresis once running.
        const float f = gait == 2 ? 0.71f : 0.78f;
        const float walk = cls->MaxSpeed * dt * f;
        if (h2 > walk * walk) {
            gait = 2;
            if ((hitFlags_ & 0x08) != 0) k = 3;
        } else {
            gait = 1;
        }
    }
    hitFlags_ = static_cast<uint8_t>((hitFlags_ & ~0x30) | (gait << 4));

    // 6. The head and torso primitives at the bank's reference points.
    const int32_t bank = animationBank_;
    const float s = cls->Scale;
    // Head points get the head offset, torso and pivot points the torso offset, both before
    // scaling. When the bank has no such point, the output is untouched and the caller must not
    // use it.
    auto point = [&](int32_t array, int32_t index, Vector3* out) {
        Vector3 p;
        if (!GetSoldierReferencePoint(bank, array, index, &p)) return false;
        *out = (p + (array == kReferenceHead ? cls->HeadOffset : cls->TorsoOffset)) * s;
        return true;
    };
    // Head and torso are placed independently: a missing point leaves that primitive where it was.
    auto place = [&](int32_t headArray, int32_t headIndex, int32_t torsoArray, int32_t torsoIndex,
                     const Matrix4* turn) {
        Vector3 head, torso;
        if (point(headArray, headIndex, &head)) headPrimitive_.SetMatrix(At(turn ? Transform(head, *turn) : head));
        if (point(torsoArray, torsoIndex, &torso))
            torsoPrimitive_.SetMatrix(At(turn ? Transform(torso, *turn) : torso));
    };
    switch (state_) {
    case SoldierState::Stand:
    case SoldierState::Sprint:
    case SoldierState::Crouch: {
        // Points 0 to 3 are standing, 4 to 7 standing with aim, and the crouched ones follow in
        // the same order from 8.
        const int32_t crouched = state_ == SoldierState::Crouch ? 8 : 0;
        const Vector3& aim = GetAimDirection();
        // The aim's share along the body's forward axis, so the lean is measured in the body's own
        // pitch plane.
        const float level = aim.x * m.m[2][0] + aim.y * m.m[2][1] + aim.z * m.m[2][2];
        if (animationHold_ > 0.0f && aim.y != 0.0f && std::isfinite(aim.y) && std::isfinite(level)) {
            // Lean with the aim: about the right axis through the pivot.
            const int32_t n = k + 4 + crouched;
            Vector3 pivot;
            if (!point(kReferencePivot, n, &pivot)) break;
            float sn, cs;
            // The sign is reversed so that aiming up raises points in front: aim.y 0.5 with level
            // 0.866 gives -30 degrees, and a point 1 ahead of the pivot rises by 0.5.
            FastSinCos(-std::atan2(aim.y, level), &sn, &cs);
            Matrix4 lean;
            Matrix4::SetRows(&lean, Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, cs, sn), Vector3(0.0f, -sn, cs),
                             Vector3(0.0f, 0.0f, 0.0f));
            const Vector3 turned = Transform(pivot, lean);
            // The rotation alone turns about the model origin; this translation brings the pivot
            // back to its own place.
            lean.Row(3) = pivot - turned;
            place(kReferenceHead, n, kReferenceTorso, n, &lean);
        } else if (lowerBodyAngle_ != 0.0f) {
            float sn, cs;
            // The melee branch above stores its angle unclamped, so the limit of 72 degrees is
            // applied here as well.
            FastSinCos(std::clamp(lowerBodyAngle_, -1.2566f, 1.2566f), &sn, &cs);
            Matrix4 legs;
            Matrix4::SetRows(&legs, Vector3(cs, 0.0f, -sn), Vector3(0.0f, 1.0f, 0.0f), Vector3(sn, 0.0f, cs),
                             Vector3(0.0f, 0.0f, 0.0f));
            place(kReferenceHead, k + crouched, kReferenceTorso, k + crouched, &legs);
        } else {
            place(kReferenceHead, k + crouched, kReferenceTorso, k + crouched, nullptr);
        }
        break;
    }
    case SoldierState::Jump:
    case SoldierState::JetJump:
    case SoldierState::JetHover:
    case SoldierState::Fall: {
        // Point 16 serves all airborne states, and its pivot also moves the collision centre,
        // scaled but without the class offsets.
        place(kReferenceHead, 16, kReferenceTorso, 16, nullptr);
        Vector3 root;
        if (GetSoldierReferencePoint(bank, kReferencePivot, 16, &root)) CollisionObject::SetCenter(position + root * s);
        break;
    }
    case SoldierState::Roll:
    case SoldierState::Tumble:
    case SoldierState::GetUp:
    // The head reads the torso table too, so both primitives land on the same point.
    case SoldierState::Reserved: place(kReferenceTorso, 17, kReferenceTorso, 17, nullptr); break;
    case SoldierState::Thrown:
    case SoldierState::AirTumble: place(kReferenceTorso, 18, kReferenceTorso, 18, nullptr); break;
    case SoldierState::Combo:
    case SoldierState::Seated:
    case SoldierState::SeatedVisible:
        // The combo or seat index comes from data: outside the tables the primitives stay.
        if (comboIndex_ >= 0 && comboIndex_ < kReferenceBodyPoints - 19)
            place(kReferenceHead, 19 + comboIndex_, kReferenceTorso, 19 + comboIndex_, nullptr);
        break;
    // These states keep the last placement, such as the one made by SetPostureCollision.
    default: break;   // Prone, Dead, DeadHero
    }
}
