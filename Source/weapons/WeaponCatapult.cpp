/*
 * Drives the arm through one cycle in which each phase hands its angles to the next. BeginFire
 * picks the release angle and an acceleration, UpdateFire steps the arm through Swing and calls
 * ReleaseShot on the step that arrives, and BeginReload takes that end angle as its start and
 * heads back to the loaded angle. SetArmAngle writes armMatrix_, to which the host's node table
 * points once the weapon has taken the entry over, so later steps only rewrite the matrix. The
 * host and turret are reached through one shared set of hooks, and a null hook leaves the arm
 * unposed or the pitch unused.
 */
#include "Source/weapons/WeaponCatapult.h"

#include <cmath>
#include <limits>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/Aimer.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/CatapultHostServices.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"

namespace {

constexpr float kDegrees = 0.017453292f;
// Below this the arm is not turned about its axis.
constexpr float kMinAngle = 0.0001f;

// Shared by all catapults; each entry may be null and is tested before it is called.
CatapultHostHooks s_hooks;

// Bit 0 of a button word is its pressed state; a missing word counts as not pressed.
bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }

}  // namespace

void SetCatapultHostHooks(const CatapultHostHooks& hooks) { s_hooks = hooks; }
const CatapultHostHooks& GetCatapultHostHooks() { return s_hooks; }

bool WeaponCatapultClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        // An empty value clears the model. The model name goes through HashName but the bone name
        // through HashNameCrc, and the two must not be swapped.
        case kPropLoadedModel: loadedModel = value[0] != 0 ? RedModel::Find(HashName(value)) : nullptr; return true;
        case kPropArmBone: armBone = HashNameCrc(value); return true;
        case kPropLoadedAngle: {
            float degrees = 0.0f;
            // Text that is no number leaves the angle alone; "-30" is stored as about -0.5236.
            if (!ParsePropertyFloat(value, &degrees)) return false;
            loadedAngle = degrees * kDegrees;
            return true;
        }
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}

Weapon* WeaponCatapultClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponCatapult(this, desc); }

WeaponCatapult::WeaponCatapult(WeaponCatapultClass* cls, const WeaponDesc& desc)
    : Weapon(cls, desc), releaseAngle_(std::numeric_limits<float>::quiet_NaN()) {
    startAngle_ = endAngle_ = armAngle_ = cls->loadedAngle;
    GameObject* entity = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    // Only an armed building becomes the host. For other owners the angles still run, but no node
    // table is touched.
    if (entity != nullptr && entity->IsKindOf(kHostTypeId)) {
        host_.Set(entity);
        SetArmAngle(cls->loadedAngle);
    }
}

WeaponCatapult::~WeaponCatapult() {
    // The host's table must never keep pointing at this weapon's matrix.
    if (takenTable_ != nullptr && armNode_ != nullptr && host_.Get() != nullptr && HostNodes() == takenTable_)
        takenTable_->SetBone(GetCatapultClass()->armBone, *armNode_);
}

BoneMatrixTable* WeaponCatapult::HostNodes() {
    GameObject* host = host_.Get();
    return host != nullptr && s_hooks.nodes != nullptr ? s_hooks.nodes(host) : nullptr;
}

const Matrix4* WeaponCatapult::ArmNode() {
    BoneMatrixTable* table = HostNodes();
    if (table == nullptr) return nullptr;
    // Once taken over, the table's entry is armMatrix_ itself, so the saved node has to be
    // returned to get the original pose.
    if (table == takenTable_) return armNode_;
    return table->Find(GetCatapultClass()->armBone);
}

void WeaponCatapult::SetArmAngle(float angle) {
    BoneMatrixTable* table = HostNodes();
    if (table == nullptr) return;
    const uint32_t bone = GetCatapultClass()->armBone;
    // Runs on the first call and again whenever the host yields another table. The original node
    // must be found before SetBone, or armNode_ would point at the weapon's own matrix.
    if (table != takenTable_) {
        const Matrix4* node = table->Find(bone);
        if (node == nullptr) return;
        armNode_ = node;
        takenTable_ = table;
        table->SetBone(bone, armMatrix_);
    }
    // Builds a frame from the node's x axis and the vertical, dropping the rest of the node's
    // rotation. With x = (1, 0, 0), row 1 is (0, 0, -1) at angle 0, (0, -0.5, -0.87) at -30
    // degrees and (0, 1, 0), upright, at 90 degrees.
    const Vector3 up(0.0f, 1.0f, 0.0f);
    const Vector3 x = armNode_->Row(0);
    Vector3 side;
    D3DXVec3Cross(&side, &up, &x);
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = x;
    m.Row(1) = side;
    m.Row(2) = up;
    if (std::fabs(angle) > kMinAngle) {
        Matrix4 turn;
        D3DXMatrixRotationAxis(&turn, &x, angle);
        for (int r = 0; r < 3; ++r) {
            Vector3 row = m.Row(r);
            D3DXVec3TransformNormal(&row, &row, &turn);
            m.Row(r) = row;
        }
    }
    // The turn is about the pivot, so the position comes from the original node unchanged.
    m.Row(3) = armNode_->Row(3);
    armMatrix_ = m;
}

bool WeaponCatapult::CanFire() const { return Down(fireButton_); }

void WeaponCatapult::BeginFire() {
    const WeaponCatapultClass* c = GetCatapultClass();
    // Without a turret pitch the end stays at the start and there is no sweep.
    endAngle_ = startAngle_;
    float pitch = 0.0f;
    if (owner_ != nullptr && s_hooks.turretPitch != nullptr && s_hooks.turretPitch(owner_, &pitch))
        endAngle_ = pitch + kReleaseOffset;
    armAngle_ = startAngle_;
    angularSpeed_ = 0.0f;
    angularAccel_ = 0.0f;
    timer_ = 0.0f;
    duration_ = 1.0f;
    const Matrix4* node = ArmNode();
    GameObject* host = host_.Get();
    if (node != nullptr && host != nullptr && aimer_ != nullptr && c->ordnanceClass != nullptr) {
        const Vector3 pivot = node->Row(3) + host->GetPosition();
        const Vector3 toFirePoint = aimer_->GetFirePoint() - pivot;
        armLength_ = D3DXVec3Length(&toFirePoint);
        if (armLength_ > 0.0f) {
            // The arm starts at rest and must reach w = speed / length at the end, so the sweep
            // takes t = 2 * sweep / w. With speed 60, length 10 and a sweep of 2.094, w is 6, t
            // about 0.698 and the acceleration about 8.59. A downward sweep makes t and the
            // acceleration negative, hence the fabs in the duration.
            const float w = c->ordnanceClass->GetSpeed() / armLength_;
            if (w != 0.0f) {
                const float t = 2.0f * (endAngle_ - startAngle_) / w;
                if (t != 0.0f) {
                    angularAccel_ = w / t;
                    duration_ = 1.0f + std::fabs(t);
                }
            }
        }
    }
    // Clears bit 0 of the shared button word, so CanFire is false until the button is set again
    // and a held button gives one shot.
    if (c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

bool WeaponCatapult::Swing(float dt) {
    angularSpeed_ += angularAccel_ * dt;
    const float before = armAngle_;
    float angle = armAngle_ + angularSpeed_ * dt;
    bool reached = false;
    if (endAngle_ >= startAngle_ ? angle >= endAngle_ : angle <= endAngle_) {
        angle = endAngle_;
        // True only on the step that arrives: going from 1.50 past an end of 1.5708 clamps and
        // reports it, while the next step starts at the end and reports false. This keeps the
        // release to one per swing.
        reached = endAngle_ >= startAngle_ ? before < endAngle_ : before > endAngle_;
    }
    armAngle_ = angle;
    SetArmAngle(armAngle_);
    return reached;
}

bool WeaponCatapult::UpdateFire(float dt) {
    if (Swing(dt)) ReleaseShot();
    timer_ += dt;
    return true;
}

void WeaponCatapult::ReleaseShot() {
    const WeaponCatapultClass* c = GetCatapultClass();
    loaded_ = 0;
    releaseAngle_ = armAngle_;
    // Ammunition and heat are spent before the checks below, so they are used up even when no
    // ordnance is created here.
    if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot);
    if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
    if (c->ordnanceClass == nullptr || aimer_ == nullptr) return;
    OrdnanceDesc desc;
    desc.position = aimer_->GetFirePoint();
    desc.direction = aimer_->GetAimDirection();
    desc.charge = 1.0f;
    FillShotOwner(desc);
    desc.weapon = nullptr;
    if (!ShotIsMadeHere(c->ordnanceClass, desc, matrix_)) return;
    c->ordnanceClass->CreateOrdnance(desc);
}

void WeaponCatapult::BeginReload() {
    const WeaponCatapultClass* c = GetCatapultClass();
    // The old end must be saved as the start before it is overwritten. Falling from 1.571 to
    // -0.524 in 2 seconds gives a steady -1.047 radians per second.
    startAngle_ = endAngle_;
    endAngle_ = c->loadedAngle;
    // A reload of no time swings back at once.
    angularSpeed_ = c->reloadTime > 0.0f ? (endAngle_ - startAngle_) / c->reloadTime : 0.0f;
    armAngle_ = c->reloadTime > 0.0f ? startAngle_ : endAngle_;
    angularAccel_ = 0.0f;
    Weapon::BeginReload();
}

bool WeaponCatapult::UpdateReload(float dt) {
    // The arrival is ignored here; the base class decides when the reload is over.
    Swing(dt);
    return Weapon::UpdateReload(dt);
}

void WeaponCatapult::EndReload() {
    loaded_ = 1;
    // The next BeginFire starts from this angle, which is the loaded one.
    startAngle_ = endAngle_;
    Weapon::EndReload();
}

void WeaponCatapult::UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible,
                                 uint32_t renderFlags, bool useSecondModel) {
    const WeaponCatapultClass* c = GetCatapultClass();
    const Matrix4* node = ArmNode();
    GameObject* host = host_.Get();
    // Drawn only while loaded: ReleaseShot clears the flag and EndReload sets it again.
    if (visible && loaded_ != 0 && c != nullptr && c->loadedModel != nullptr && node != nullptr && host != nullptr) {
        Matrix4 m;
        // Node first, then host, takes the node into the world; the model is then moved along row
        // 1 by the length BeginFire measured from pivot to fire point.
        D3DXMatrixMultiply(&m, node, &host->GetMatrix());
        m.Row(3) = m.Row(3) + m.Row(1) * armLength_;
        c->loadedModel->Render(&m, nullptr, 0xFFFFFFFFu, renderFlags, nullptr);
    }
    Weapon::UpdateModel(mount, ownerNodes, visible, renderFlags, useSecondModel);
}
