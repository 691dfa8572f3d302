/*
 * Draws a posed soldier with its weapon, bone chains and cloths as an interface element. Bind
 * collects what the class and geometry offer, SetActive advances the timers and starts idle
 * actions, and Render fills one local bone table that the body, weapon, chains and cloths then
 * share. The animator comes from a shared pool and may be given to another element, so GetAnimator
 * checks the ownership and Render makes a new one when it is gone. The frame step is one value for
 * the whole file, so SetFrameStep affects every element at once.
 */
#include "Source/hud/SoldierElement.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/scene/AnimatedModelInstance.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierBodyMasks.h"
#include "Source/soldier/SoldierDraw.h"
#include "Source/soldier/TentacleSimulator.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponMelee.h"
#include "base/RandomGenerator.h"

namespace {

// In force until SetFrameStep is first called.
float s_frameStep = 1.0f / 30.0f;
constexpr uint32_t kElementFlag = 0x4000000u;

bool IsMeleeClass(const WeaponClass* w) { return w != nullptr && w->IsKindOf(WeaponMeleeClass::kTypeId); }

float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The x and z axes of m turned towards the facing about m's up axis (their lengths kept).
void FaceTowards(Matrix4& m, const Vector3& facing) {
    // Example: up (0, 1, 0) and facing (0, 0, 1) give x = (1, 0, 0) and z = (0, 0, 1). z becomes
    // the part of the facing at right angles to up, so a tilted facing doesn't tip the model over.
    const Vector3 up = m.Row(1);
    const float lx = Length(m.Row(0)), lz = Length(m.Row(2)), lu = Length(up);
    if (!(lu > 0.0f)) return;
    const Vector3 u = up * (1.0f / lu);
    Vector3 x = Cross(u, facing);
    const float nx = Length(x);
    // A zero facing, or one parallel to up, has no direction about that axis, so m stays as it
    // was. The default facing (0, 1, 0) is such a case under an upright matrix. The negated
    // comparison also catches NaN.
    if (!(nx > 1e-6f) || !std::isfinite(nx)) return;
    x = x * (1.0f / nx);
    Vector3 z = Cross(x, u);
    const float nz = Length(z);
    if (!(nz > 1e-6f)) return;
    z = z * (1.0f / nz);
    m.Row(0) = x * lx;
    m.Row(2) = z * lz;
}

}  // namespace

SoldierElement::SoldierElement() { SetVisible(false); }

SoldierElement::~SoldierElement() {
    ReleaseCloths();
    // The animator is detached only while it still points back here; otherwise another element
    // would lose its animator.
    if (animator_ != nullptr && animator_->GetElement() == this) animator_->SetElement(nullptr);
    TentacleSimulator::Destroy(boneChain_);
    delete shadingPose_;
}

void SoldierElement::SetFrameStep(float dt) { s_frameStep = dt; }

void SoldierElement::ReleaseCloths() {
    for (Entity*& cloth : cloth_) {
        delete cloth;
        // Cleared so that a second release, from Bind and then the destructor, deletes nothing
        // twice.
        cloth = nullptr;
    }
}

// animator_ may outlive the ownership, so the animator's own back pointer decides. Code that needs
// an animator asks here and handles null.
SoldierAnimator* SoldierElement::GetAnimator() const {
    return animator_ != nullptr && animator_->GetElement() == this ? animator_ : nullptr;
}

void SoldierElement::SetClass(EntityClass* cls) {
    // A class of another kind counts as no class, which empties the element.
    EntitySoldierClass* soldier =
        cls != nullptr && cls->IsKindOf(EntitySoldierClass::kTypeId) ? static_cast<EntitySoldierClass*>(cls) : nullptr;
    // Setting the same class again keeps the binding, the weapons and the running animation.
    if (soldier == unitClass_) return;
    unitClass_ = soldier;
    // The old class's weapons go at once, so they can't be drawn with the new class before Bind
    // fills the slots again.
    bound_ = false;
    for (WeaponClass*& w : weapons_) w = nullptr;
    // A class change drops the animation state: the animator is made again at the next drawing.
    if (GetAnimator() != nullptr) animator_->SetElement(nullptr);
    animator_ = nullptr;
}

bool SoldierElement::MakeAnimator() {
    if (unitClass_ == nullptr || !SoldierAnimationTablesBuilt()) return false;
    SoldierAnimator* a = AcquireSoldierAnimator();
    if (a == nullptr) return false;
    uint32_t upper = unitClass_->UpperBodyMask, lower = unitClass_->LowerBodyMask;
    // The default skeleton serves only to work out the masks; Init receives the class's own
    // pointer, null included.
    const AnimSkeleton* skeleton = unitClass_->Skeleton != nullptr ? unitClass_->Skeleton : GetDefaultSoldierSkeleton();
    // The masks are computed only when both are zero. A class that sets just one of them keeps its
    // pair as given.
    if (upper == 0 && lower == 0) ComputeSoldierBodyMasks(skeleton, &upper, &lower);
    a->Init(this, nullptr, unitClass_->Skeleton, upper, lower, unitClass_->SkeletonScale);
    a->SetState(stance_, aimMatrix_, 0);
    animator_ = a;
    return true;
}

bool SoldierElement::Bind() {
    if (unitClass_ == nullptr) return false;
    // Bone chains: flag bits 7-9 chains, 10-13 bones per chain, 14-15 collision mode.
    TentacleSimulator::Destroy(boneChain_);
    boneChain_ = nullptr;
    // Example: flags 0x5580 give 3 chains of 5 bones with collision mode 1. Zero chains means that
    // no simulator is made.
    if (const uint32_t flags = unitClass_->SoldierFlags; ((flags >> 7) & 7u) != 0)
        boneChain_ = TentacleSimulator::Create(static_cast<int32_t>((flags >> 7) & 7u), static_cast<int32_t>((flags >> 10) & 15u),
                                               static_cast<int32_t>((flags >> 14) & 3u));
    // An animator still owned is kept, so binding again doesn't restart its animation.
    if (GetAnimator() == nullptr) MakeAnimator();
    const int32_t count = unitClass_->GetWeaponClassCount();
    // Slots past the class's count become null, which GetShownWeapon passes on as no weapon.
    for (int i = 0; i < kMaxWeapons; ++i) weapons_[i] = i < count ? unitClass_->GetSoldierWeaponClass(i) : nullptr;
    // Cloths of the geometry, placed by the aim matrix.
    ReleaseCloths();
    // The geometry must be set before Bind, or no cloths are made.
    if (const GameModel* model = geometry_ != nullptr ? geometry_->GetGeometry() : nullptr) {
        EntityDesc desc;
        desc.placement = aimMatrix_;
        CreateModelCloths(*model, desc, cloth_, kMaxCloths);
    }
    bound_ = true;
    return true;
}

WeaponClass* SoldierElement::GetShownWeapon() const {
    return weaponIndex_ >= 0 && weaponIndex_ < kMaxWeapons ? weapons_[weaponIndex_] : nullptr;
}

int32_t SoldierElement::GetAnimationBank() const {
    const WeaponClass* w = GetShownWeapon();
    return w != nullptr && w->animationBank > 0 ? w->animationBank : 0;
}

// Meant to be called once per frame, in either state: activeTime_ restarts at each switch and then
// counts the time spent in the current state.
void SoldierElement::SetActive(bool on) {
    const float d = s_frameStep;
    const WeaponClass* w = GetShownWeapon();
    // The blade switches only when the element turns on or off.
    auto switchable = [w] { return IsMeleeClass(w) && WeaponMelee::CanSwitchBlade(*w); };
    if (on) {
        if (!active_) {
            activeTime_ = 0.0f;
            if (switchable()) WeaponMelee::BladeOn(*w);
        }
        activeTime_ += d;
        SoldierAnimator* a = GetAnimator();
        if (a != nullptr) a->SetWeaponBank(GetAnimationBank());
        idleTimer_ -= d;
        if (idleTimer_ < 0.0f) {
            // Weapons of base bank 4 (melee) hold no idle action.
            if (bound_ && (w == nullptr || GetBaseAnimationBank(w->animationBank) != 4)) {
                ++idleActions_;
                if (a != nullptr) a->PlayAction(kIdleAction);
            }
            // A random value of 0.5 sets the next idle action 5.5 s ahead. The timer is drawn
            // again even when the weapon allowed no action.
            idleTimer_ = 3.0f + 5.0f * RandomFloat();
        }
        active_ = true;
    } else {
        if (active_) {
            activeTime_ = 0.0f;
            if (switchable()) WeaponMelee::BladeOff(*w);
        }
        activeTime_ += d;
        active_ = false;
        // With the timer at zero, the first active call takes it below zero and reaches the idle
        // action at once.
        idleTimer_ = 0.0f;
    }
}

void SoldierElement::Render(const Matrix4& world, uint32_t colour) {
    if (!IsVisible()) return;
    // Stored before the early returns below, so GetAimPoint follows the element even when nothing
    // can be drawn.
    eyePosition_ = world.Row(3);
    Matrix4 m;
    if (!ComputeWorld(world, GetScreenAspect(), &m)) return;
    GameModel* model = geometry_ != nullptr ? geometry_->GetGeometry() : nullptr;
    RedModel* drawn = model != nullptr ? model->firstModel : nullptr;
    if (drawn == nullptr) return;
    // The animator (taken back by the pool, or never made: a new one and the weapons again).
    if (GetAnimator() == nullptr && MakeAnimator() && unitClass_ != nullptr) {
        const int32_t count = unitClass_->GetWeaponClassCount();
        for (int i = 0; i < kMaxWeapons; ++i) weapons_[i] = i < count ? unitClass_->GetSoldierWeaponClass(i) : nullptr;
    }
    BoneMatrixTable bones;
    if (SoldierAnimator* a = GetAnimator()) {
        a->SetWeaponBank(GetAnimationBank());
        a->SetState(stance_, aimMatrix_, 0);
        const float n = Length(aimPoint_);
        // The animator needs a unit direction; a zero or non-finite aim point leaves its direction
        // alone.
        if (n > 0.0f && std::isfinite(n)) a->SetAimDirection(aimPoint_ * (1.0f / n));
        a->Update(&bones);
    }
    drawn->CollectBoneMatrices(bones);
    // Turns m before its first use below, so the body, weapon, chains and cloths all face the same
    // way.
    if (stance_ == kFacingStance) FaceTowards(m, facing_);
    // Bone chains: an attached model hangs at its chain's bone, else the chain follows the pose.
    if (boneChain_ != nullptr && unitClass_ != nullptr) {
        if (unitClass_->AttachedModel != nullptr) {
            unitClass_->AttachedModel->RenderAtBone(nullptr, 0, bones, m, colour, kElementFlag);
        } else {
            // The chain reads and rewrites the same bone table, so it has to run before the body
            // and cloths are drawn from it.
            boneChain_->AccumulateTime(s_frameStep);
            boneChain_->Update(&bones, m, Vector3(0.0f, 0.0f, 0.0f), &bones, 1.0f);
        }
    }
    if (stance_ != kNoWeaponStance)
        if (const WeaponClass* w = GetShownWeapon()) {
            if (IsMeleeClass(w))
                WeaponMelee::DrawBlade(*w, m, bones, colour);
            else
                w->RenderModel(m, &bones, true);   // the class's model at the holder's hand
        }
    // The body, through the class's skins when it has them.
    RedShadingPose* pose = nullptr;
    if (unitClass_ != nullptr && unitClass_->SkinTextureA != 0) {
        // Made on first need and kept for later frames. If the allocation fails, pose stays null
        // and the body is drawn without the class's skins.
        if (shadingPose_ == nullptr) shadingPose_ = new (std::nothrow) RedShadingPose;
        if (shadingPose_ != nullptr && ApplySoldierSkins(*shadingPose_, drawn, *unitClass_)) pose = shadingPose_;
    }
    model->Render(0, 1.0f, &m, &bones, colour, kElementFlag, pose);
    for (Entity* cloth : cloth_)
        if (cloth != nullptr && cloth->IsKindOf(EntityCloth::kTypeId))
            static_cast<EntityCloth*>(cloth)->UpdateAttached(m, &bones, colour, EntityCloth::kInterfaceFlag, 1);
}
