// Low-resolution soldier animators and their sets: the build after loading and the choice for a distant soldier.
#include "Source/soldier/SoldierAnimatorLowRes.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierState.h"
#include "Source/weapons/Weapon.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr int32_t kStaticKinds = 6;
constexpr int32_t kMaxExtras = 10;
constexpr int32_t kRunMembers = 3;
constexpr int32_t kDeathMembers = 8;
constexpr int32_t kComboMembers = 8;
// Fixed poses count apart from the pool kinds: statics from 8, combo frames from 32.
constexpr int32_t kStaticKindBase = 8;
// The six named poses and up to ten extras take kinds 8 to 23 (8 + 15), so combo frames from 32
// cannot collide with them, and GetRootTransform can recognise a combo frame by kind >= 32 alone.
constexpr int32_t kComboStaticKindBase = 32;
// The order is a contract: GetLowResAnimator's switch picks these poses by number (0 standing, 1
// and 2 crouched, 3 jumping, 4 rolling, 5 falling), GetRootTransform singles out number 1, and the
// death start looks at number 5. Reordering the names means changing those places too.
constexpr const char* kStaticNames[kStaticKinds] = {"rifle_stand_idle_emote",   "rifle_crouch_idle_emote",
                                                    "rifle_crouch_idle_takeknee", "rifle_jetpack_hover",
                                                    "rifle_diveforward",        "rifle_thrown_flail"};

// One frozen combo frame, looked up by the pair of animation bank and combo slot. The build keeps
// each pair at most once in a set.
struct ComboStatic {
    std::unique_ptr<SoldierAnimatorLowRes> animator;
    int32_t bank;
    int32_t slot;
};

// The animators for one low-resolution skeleton. It owns the animators through unique_ptr but only
// borrows the skeleton and the animations. Until BuildSoldierAnimatorPools runs, all the animator
// pointers are null, so code that can run earlier has to test them.
struct LowResSet {
    std::string name;
    uint32_t nameHash = 0;
    // Index into s_sets, or -1 for none. The build borrows missing animations from this set.
    int32_t parent = -1;
    AnimSkeleton* skeleton = nullptr;
    // Shares its index with statics: 0 to 5 follow kStaticNames, 6 to 15 the animation bank names.
    // The resolved animations are kept so that child sets can fall back on them.
    const Animation* staticAnimations[kStaticKinds + kMaxExtras] = {};
    std::unique_ptr<SoldierAnimatorLowRes> statics[kStaticKinds + kMaxExtras];
    const Animation* runAnimation = nullptr;
    std::unique_ptr<SoldierAnimatorLowRes_Pool> run[kRunMembers];
    int32_t runNext = 0;
    const Animation* deathAnimation = nullptr;
    std::unique_ptr<SoldierAnimatorLowRes_UnsharedPool> death[kDeathMembers];
    // Stays empty unless some melee bank's skeleton maps to this set.
    std::unique_ptr<SoldierAnimatorLowRes_HighResPool> combo[kComboMembers];
    std::vector<ComboStatic> comboStatics;
};

// Entry 0 is the fallback for soldiers whose class matches no set. Sets are appended after the
// parent they name, which the build relies on. Holding them by pointer keeps their addresses fixed
// when the vector grows.
std::vector<std::unique_ptr<LowResSet>> s_sets;

// Sets read into the discarded heaps went with them: forgotten, not freed
// (freeing would write into the discarded heaps, and the table's own storage
// may lie there too). Sets made elsewhere are freed as usual.
void DropSetsIn(const void* begin, const void* end) {
    // Placement new resets the vector to empty without running the old destructor, which would
    // otherwise walk and free memory in the discarded span. Returning here also keeps
    // ClearLowResSets from touching it.
    if (LiesInSpan(s_sets.data(), begin, end)) {
        new (&s_sets) std::vector<std::unique_ptr<LowResSet>>();
        return;
    }
    ClearLowResSets();
}

void HookLevelDiscard() {
    // The function-local static registers the hook on the first call alone, however many sets are
    // appended.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropSetsIn);
    (void)s_hooked;
}

// Accepts a name stored whole or split into numbered banks: "humanlz" is tried first, then
// "humanlz_0". Null when neither exists.
const RedAnimation* NamedOrFirst(const std::string& name) {
    const RedAnimation* red = FindRedAnimation(HashName(name.c_str()));
    if (red == nullptr) red = FindRedAnimation(HashName((name + "_0").c_str()));
    return red;
}

// Only the joints the low-resolution animations move keep their positions.
void SetLowResJointTranslates(AnimSkeleton* skeleton) {
    if (skeleton == nullptr) return;
    auto set = [skeleton](uint32_t bone) {
        if (const int j = skeleton->FindJoint(bone); j >= 0) skeleton->SetJointTranslates(j, true);
    };
    // Without this joint, every joint except joint 0 is first switched off and two are switched
    // back on. With it, one joint is switched on and the flags of the others stay as they were.
    // The change is made on the shared skeleton itself, not on a copy.
    if (skeleton->FindJoint(0x7A89C91Fu) < 0) {
        for (int j = 1; j < skeleton->GetJointCount(); ++j) skeleton->SetJointTranslates(j, false);
        set(0xE6E47876u);
        set(0x2B960099u);
    } else {
        set(0x16E27226u);
    }
}

int32_t FindSet(uint32_t hash) {
    for (size_t i = 0; i < s_sets.size(); ++i)
        if (s_sets[i]->nameHash == hash) return static_cast<int32_t>(i);
    return -1;
}

// Returns the new set's index. A null skeleton is accepted: the set keeps its place in the list,
// the build leaves it without animators, and GetLowResAnimator then returns null for soldiers that
// land on it.
int32_t AppendSet(const char* name, int32_t parent, AnimSkeleton* skeleton) {
    auto set = std::make_unique<LowResSet>();
    set->name = name;
    set->nameHash = HashName(name);
    set->parent = parent;
    set->skeleton = skeleton;
    SetLowResJointTranslates(skeleton);
    s_sets.push_back(std::move(set));
    HookLevelDiscard();
    return static_cast<int32_t>(s_sets.size()) - 1;
}

// The set's animation of `word` ("%s_" + word, unsuffixed before "_full"), bank by bank.
const Animation* FindInSet(const LowResSet& set, const char* word) {
    const RedAnimation* reds[11] = {};
    int n = 0;
    if (const RedAnimation* red = FindRedAnimation(set.nameHash)) {
        reds[n++] = red;
    } else {
        // Used when no bank carries the bare set name. Numbered banks must be contiguous from 0:
        // with _0, _1 and _3 loaded, the search stops at the missing _2 and _3 is not looked at.
        for (int i = 0; i <= 9; ++i) {
            const RedAnimation* r = FindRedAnimation(HashName((set.name + "_" + std::to_string(i)).c_str()));
            if (r == nullptr) break;
            reds[n++] = r;
        }
    }
    const std::string name = set.name + "_" + word;
    const uint32_t plain = HashNameCrc(name.c_str()), full = HashNameCrc((name + "_full").c_str());
    for (int i = 0; i < n; ++i) {
        const AnimationSet* animations = reds[i]->GetAnimationSet();
        if (const Animation* a = AnimationSet::Find(animations, plain)) return a;
        if (const Animation* a = AnimationSet::Find(animations, full)) return a;
    }
    return nullptr;
}

// One bit for each joint, up to 32. A skeleton of 20 joints gives 0xFFFFF. The full mask is a
// separate case because shifting a 32-bit value by 32 is undefined.
uint32_t WholeMask(const AnimSkeleton* skeleton) {
    const int n = skeleton->GetJointCount() < 32 ? skeleton->GetJointCount() : 32;
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

// Seconds to advance the shared pools by. Zero freezes them, which happens when a mission outside
// a network game is over, and also for a negative or non-finite frame step, so a bad step cannot
// reach the channels.
float Step() {
    if (IsMissionOver() && !IsNetworkGame()) return 0.0f;
    const float step = GetFrameStep();
    return std::isfinite(step) && step > 0.0f ? step : 0.0f;
}

// Ignores the vertical speed. A non-finite velocity counts as standing still, so the thresholds
// compared against it still behave.
float HorizontalSpeed(const EntitySoldier* s) {
    const Vector3& v = s->GetVelocity();
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    return std::isfinite(h) ? h : 0.0f;
}

// Side and forward speeds in the soldier's frame.
void ModelVelocity(const EntitySoldier* s, float* side, float* forward) {
    const Vector3& v = s->GetVelocity();
    const Matrix4& m = s->GetMatrix();
    *side = Dot(v, m.Row(0));
    *forward = Dot(v, m.Row(2));
}

Matrix4 AboutUp(float angle) {
    Matrix4 m;
    D3DXMatrixRotationY(&m, angle);
    return m;
}

// A turn toward the direction of movement, mirrored to face forward when it goes backwards.
bool TowardMotion(const EntitySoldier* s, Matrix4* out) {
    // Below 0.3 the direction is mostly noise, so no turn is given and out is left untouched.
    if (HorizontalSpeed(s) < 0.3f) return false;
    float side = 0.0f, forward = 0.0f;
    ModelVelocity(s, &side, &forward);
    // Negating both components when moving backwards keeps the angle within a quarter turn of the
    // front. Side 1 and forward 1 give 45 degrees; side 1 and forward -1 give atan2(-1, 1), or -45
    // degrees, so the soldier backs away instead of spinning round.
    const float angle = forward < 0.0f ? std::atan2(-side, -forward) : std::atan2(side, forward);
    if (!std::isfinite(angle)) return false;
    *out = AboutUp(angle);
    return true;
}

// Whether the animator is one of the sets' (a soldier's pointer may outlive a cleared set).
bool InSets(const SoldierAnimatorLowRes* a) {
    if (a == nullptr) return false;
    for (const auto& set : s_sets) {
        for (const auto& m : set->statics)
            if (m.get() == a) return true;
        for (const auto& m : set->run)
            if (m.get() == a) return true;
        for (const auto& m : set->death)
            if (m.get() == a) return true;
        for (const auto& m : set->combo)
            if (m.get() == a) return true;
        for (const ComboStatic& c : set->comboStatics)
            if (c.animator.get() == a) return true;
    }
    return false;
}

// A member without owner, else the one furthest through its animation.
template <class Member, size_t N>
Member* FreeOrFurthest(const std::unique_ptr<Member> (&members)[N]) {
    Member* furthest = nullptr;
    for (const auto& m : members) {
        if (m->GetOwner() == nullptr) return m.get();
        if (furthest == nullptr || m->GetPosition() > furthest->GetPosition()) furthest = m.get();
    }
    return furthest;
}

// Writes -1 to slot when there is no weapon or it is not a melee one, and returns whether the slot
// is a real combo slot. Callers use the result to tell combo poses from ordinary ones.
bool ComboSlotOf(EntitySoldier* s, int32_t* slot) {
    Weapon* w = s->GetCurrentWeapon();
    *slot = w != nullptr && w->IsMelee() ? w->GetComboSlot() : -1;
    return IsComboSlot(*slot);
}

}  // namespace

// ---- the animators ----

SoldierAnimatorLowRes::~SoldierAnimatorLowRes() { channel_.Reset(); }

// Binds the animator to a skeleton and poses it at once. False means the skeleton was null or
// could not be bound; kind and mask are set and the channel is reset even then.
bool SoldierAnimatorLowRes::Init(const AnimSkeleton* skeleton, uint32_t mask, const SoldierAnimationParams* definition,
                                 const Animation* animation, int32_t kind) {
    kind_ = kind;
    mask_ = mask;
    channel_.Reset();
    if (skeleton == nullptr || !matrices_.Bind(skeleton, &pose_)) return false;
    pose_.SetMatrices(&matrices_);
    pose_.SetBindPose();
    channel_.SetTarget(&matrices_);
    channel_.Play(animation, 30.0f);
    channel_.looping = true;
    channel_.RefreshRootOffset();
    const int frames = animation != nullptr ? animation->frameCount : 0;
    const int b = definition != nullptr ? definition->lowResFrame : 0;
    // Turns the 1-based lowResFrame into a fraction of the animation. Frame 5 of 20 gives 4 / 20 =
    // 0.2; 0, 1 or no definition gives the start; a frame at or past the count gives 1.0, the end.
    // With no animation the count is 0, so the division is not reached.
    channel_.SetPosition(b < 2 ? 0.0f : b < frames ? static_cast<float>(b - 1) / frames : 1.0f);
    ComputePose();
    return true;
}

// Samples the masked joints, then builds their matrices from an identity root. The pose thus knows
// nothing of any soldier and can be shared; what differs from soldier to soldier comes from
// GetRootTransform.
void SoldierAnimatorLowRes::ComputePose() {
    pose_.SampleChannelMasked(channel_, mask_, true);
    matrices_.ComputeSelected(Matrix4::Identity(), mask_);
}

// The extra root transform a fixed pose needs for this soldier, worked out from its state and
// velocity. False means none applies, and out is then unchanged.
bool SoldierAnimatorLowRes::GetRootTransform(const EntitySoldier* soldier, Matrix4* out) const {
    if (soldier == nullptr || out == nullptr) return false;
    const SoldierState state = soldier->GetState();
    const float t = soldier->GetStateTime();
    // The crouched pose and the combo frames turn toward the motion whatever the state, so this
    // comes before the state tests. The crouched pose gets no turn while the soldier is in a
    // combo.
    if (kind_ == kStaticKindBase + 1 || kind_ >= kComboStaticKindBase) {
        int32_t slot = -1;
        if (kind_ == kStaticKindBase + 1 && ComboSlotOf(const_cast<EntitySoldier*>(soldier), &slot)) return false;
        return TowardMotion(soldier, out);
    }
    if (state == SoldierState::Roll) {
        // About the side axis around a point 0.5 m above the feet, then toward the motion.
        Matrix4 down, roll, up, turn, a, b;
        D3DXMatrixTranslation(&down, 0.0f, -0.5f, 0.0f);
        // Starts at 1 radian and turns 8 radians a second, so 0.5 s into the roll the angle is 5.
        // D3DX multiplies row vectors from the left, hence the order: lower the pivot to the
        // origin, roll, raise it back, then turn.
        D3DXMatrixRotationX(&roll, t * 8.0f + 1.0f);
        D3DXMatrixTranslation(&up, 0.0f, 0.5f, 0.0f);
        if (!TowardMotion(soldier, &turn)) turn = Matrix4::Identity();
        D3DXMatrixMultiply(&a, &down, &roll);
        D3DXMatrixMultiply(&b, &a, &up);
        D3DXMatrixMultiply(out, &b, &turn);
        return true;
    }
    if (state == SoldierState::Thrown || state == SoldierState::Tumble) {
        float side = 0.0f, forward = 0.0f;
        ModelVelocity(soldier, &side, &forward);
        const float speed = HorizontalSpeed(soldier);
        // The horizontal axis across the motion.
        Vector3 axis = speed > 0.01f ? Vector3(forward, 0.0f, -side) : Vector3(1.0f, 0.0f, 0.0f);
        // Spins at twice the speed, held between 2 and 6 radians a second: speed 0.5 gives 2,
        // speed 2 gives 4, speed 5 gives 6. The lower limit keeps a body with no horizontal speed
        // turning.
        const float rate = speed * 2.0f < 2.0f ? 2.0f : speed * 2.0f > 6.0f ? 6.0f : speed * 2.0f;
        D3DXMatrixRotationAxis(out, &axis, t * rate);
        if (state == SoldierState::Thrown) out->Row(3) = Vector3(0.0f, 0.0f, 1.0f);
        return true;
    }
    return false;
}

SoldierAnimatorLowRes* SoldierAnimatorLowRes::Matches(EntitySoldier*, int32_t kind) { return kind == kind_ ? this : nullptr; }

// Several soldiers may draw the same member in one frame. Recording the frame number lets the
// first call advance it and the others reuse the matrices; otherwise a runner shared by three
// soldiers would play at triple speed.
const BoneMatrices32& SoldierAnimatorLowRes_Pool::GetPose() {
    const uint32_t frame = GetFrameNumber();
    if (frame != lastFrame_) {
        lastFrame_ = frame;
        const float step = Step();
        if (step > 0.0f) {
            channel_.Advance(step);
            ComputePose();
        }
    }
    return matrices_;
}

// Runners and other pool members take the soldier's own lower body angle, since their shared pose
// has no heading. During a combo there is no extra turn.
bool SoldierAnimatorLowRes_Pool::GetRootTransform(const EntitySoldier* soldier, Matrix4* out) const {
    if (soldier == nullptr || out == nullptr) return false;
    int32_t slot = -1;
    if (ComboSlotOf(const_cast<EntitySoldier*>(soldier), &slot)) return false;
    *out = AboutUp(soldier->GetLowerBodyAngle());
    return true;
}

SoldierAnimatorLowRes* SoldierAnimatorLowRes_Pool::Matches(EntitySoldier*, int32_t kind) {
    return kind == kAnyKind || kind == kind_ ? this : nullptr;
}

void SoldierAnimatorLowRes_Pool::StartAt(float position) {
    channel_.SetPosition(position);
    // Marking the previous frame as the last one lets GetPose still advance the member in the
    // current frame.
    lastFrame_ = GetFrameNumber() - 1;
    ComputePose();
}

// A zero, negative or non-finite time moves nothing, but the pose is still computed.
void SoldierAnimatorLowRes_Pool::AdvanceBy(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) channel_.Advance(seconds);
    ComputePose();
}

int32_t SoldierAnimatorLowRes_UnsharedPool::FramesSinceUse() const {
    // The unsigned subtraction stays right when the frame counter wraps: frame 3 after a last use
    // at 0xFFFFFFFE gives 5.
    return static_cast<int32_t>(GetFrameNumber() - lastUse_);
}

// Has a side effect that callers depend on. The owner asking for the right kind renews the last
// use and keeps the member; the owner asking for another kind gives the member up; anyone else
// gets null and changes nothing. Calls that ignore the result are made to release the member.
SoldierAnimatorLowRes* SoldierAnimatorLowRes_UnsharedPool::Matches(EntitySoldier* owner, int32_t kind) {
    if (owner != nullptr && owner == owner_ && (kind == kAnyKind || kind == kind_)) {
        lastUse_ = GetFrameNumber();
        return this;
    }
    if (owner != nullptr && owner == owner_) owner_ = nullptr;   // its owner moves on
    return nullptr;
}

void SoldierAnimatorLowRes_UnsharedPool::Take(EntitySoldier* owner) {
    owner_ = owner;
    lastUse_ = GetFrameNumber();
}

// Recording bank and slot lets the caller tell whether the member already holds the wanted combo.
// Unlike the animations started by Init, a combo does not loop.
void SoldierAnimatorLowRes_HighResPool::PlaySlot(int32_t bank, int32_t slot, const Animation* animation) {
    bank_ = bank;
    slot_ = slot;
    channel_.Play(animation, 30.0f);
    channel_.looping = false;
    channel_.RefreshRootOffset();
    ComputePose();
}

// ---- the sets ----

void CreateDefaultLowResSet() {
    // Clearing first puts this set at index 0, where GetLowResAnimator looks for its fallback.
    ClearLowResSets();
    const RedAnimation* red = NamedOrFirst("humanlz");
    AppendSet("humanlz", -1, red != nullptr ? red->GetSkeleton() : nullptr);
}

void RegisterLowResSkeleton(const char* name, const char* parentName) {
    if (name == nullptr || name[0] == 0) return;
    const RedAnimation* red = NamedOrFirst(name);
    if (red == nullptr || red->GetSkeleton() == nullptr) return;
    // A skeleton that already has a set is not registered again, except under the one parent with
    // this hash. GetLowResAnimator takes the first set with a matching skeleton, so the order of
    // registration matters when two share one.
    if (parentName == nullptr || HashName(parentName) != 0x20FD0E45u)
        for (const auto& set : s_sets)
            if (set->skeleton == red->GetSkeleton()) return;
    const char* parent = parentName != nullptr && parentName[0] != 0 ? parentName : "humanlz";
    // The parent is looked up before the append, so its index is lower than the new set's. An
    // unknown parent gives -1, and the set then has no one to borrow from.
    AppendSet(name, FindSet(HashName(parent)), red->GetSkeleton());
}

// Frees the dying and combo members a soldier holds. Fixed poses and runners are shared and have
// no owner to clear. The soldier is compared by address and not read.
void ReleaseLowResAnimators(const EntitySoldier* soldier) {
    if (soldier == nullptr) return;
    for (const auto& set : s_sets) {
        for (auto& m : set->death)
            if (m != nullptr && m->GetOwner() == soldier) m->Release();
        for (auto& m : set->combo)
            if (m != nullptr && m->GetOwner() == soldier) m->Release();
    }
}

// The vector's storage goes too: it may lie in the level heaps being discarded.
void ClearLowResSets() { std::vector<std::unique_ptr<LowResSet>>().swap(s_sets); }
void FreeLowResAnimators() { ClearLowResSets(); }
int32_t GetLowResSetCount() { return static_cast<int32_t>(s_sets.size()); }

// Fills every registered set, in order, from the loaded animation banks. The old animators are
// dropped first, so pointers handed out earlier go stale; GetLowResAnimator catches those with
// InSets.
void BuildSoldierAnimatorPools() {
    for (size_t index = 0; index < s_sets.size(); ++index) {
        LowResSet& set = *s_sets[index];
        for (auto& s : set.statics) s.reset();
        for (auto& r : set.run) r.reset();
        for (auto& d : set.death) d.reset();
        for (auto& c : set.combo) c.reset();
        set.comboStatics.clear();
        set.runNext = 0;
        if (set.skeleton == nullptr) continue;
        const uint32_t mask = WholeMask(set.skeleton);
        // Requires a lower index because the parent's animations must already have been resolved
        // earlier in this same loop.
        const LowResSet* parent = set.parent >= 0 && set.parent < static_cast<int32_t>(index) ? s_sets[set.parent].get() : nullptr;
        const int32_t extras = GetAnimationBankNameCount() < kMaxExtras ? GetAnimationBankNameCount() : kMaxExtras;
        for (int32_t k = 0; k < kStaticKinds + extras; ++k) {
            const Animation* a = k < kStaticKinds ? FindInSet(set, kStaticNames[k])
                                                  : (GetAnimationBankName(k - kStaticKinds) != nullptr
                                                         ? FindInSet(set, GetAnimationBankName(k - kStaticKinds))
                                                         : nullptr);
            // Missing animations are borrowed from the parent first, then from the set itself: the
            // kneeling pose (2) takes pose 1, the others pose 0. Extras have no such last resort
            // and may stay null, in which case a soldier in that seat gets no animator.
            if (a == nullptr && parent != nullptr) a = parent->staticAnimations[k];
            if (a == nullptr && k < kStaticKinds) a = k == 2 ? set.staticAnimations[1] : set.staticAnimations[0];
            if (a == nullptr && k < kStaticKinds && k != 0) a = set.staticAnimations[0];
            set.staticAnimations[k] = a;
            if (a == nullptr) continue;
            set.statics[k] = std::make_unique<SoldierAnimatorLowRes>();
            set.statics[k]->Init(set.skeleton, mask, nullptr, a, kStaticKindBase + k);
        }
        // The pools: the runners spread over their animation, the dying at its start.
        set.runAnimation = FindInSet(set, "rifle_stand_runforward");
        if (set.runAnimation == nullptr && parent != nullptr) set.runAnimation = parent->runAnimation;
        if (set.runAnimation == nullptr) set.runAnimation = set.staticAnimations[0];
        set.deathAnimation = FindInSet(set, "rifle_stand_death_backward");
        if (set.deathAnimation == nullptr && parent != nullptr) set.deathAnimation = parent->deathAnimation;
        if (set.deathAnimation == nullptr) set.deathAnimation = set.staticAnimations[0];
        for (int32_t i = 0; i < kRunMembers; ++i) {
            set.run[i] = std::make_unique<SoldierAnimatorLowRes_Pool>();
            set.run[i]->Init(set.skeleton, mask, nullptr, set.runAnimation, SoldierAnimatorLowRes::kRunKind);
            // The three runners start at 0, 1/3 and 2/3 of the animation, so soldiers given
            // different members do not step in unison.
            set.run[i]->StartAt(static_cast<float>(i) / kRunMembers);
        }
        for (int32_t i = 0; i < kDeathMembers; ++i) {
            set.death[i] = std::make_unique<SoldierAnimatorLowRes_UnsharedPool>();
            set.death[i]->Init(set.skeleton, mask, nullptr, set.deathAnimation, SoldierAnimatorLowRes::kDeathKind);
            // Backdated so that FramesSinceUse reports 10 for a fresh member, not a use in this
            // very frame.
            set.death[i]->SetLastUse(GetFrameNumber() - 10);
        }
        // Melee banks whose skeleton draws far away with this set: the combo pool and the combo frames.
        for (int32_t bank = 5; bank < GetSoldierAnimationBankCount(); ++bank) {
            const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);
            const WeaponBank* weapons = pair != nullptr ? GetWeaponBank(pair->weaponBank) : nullptr;
            if (weapons == nullptr || weapons->comboSet < 0) continue;
            const LowResSkeletonBank* lowRes = GetLowResSkeletonRecord(GetLowResSkeletonBank(pair->skeleton));
            if (lowRes == nullptr || lowRes->hash != set.nameHash) continue;
            AnimSkeleton* skeleton = GetSoldierAnimationSkeleton(bank);
            if (skeleton == nullptr) continue;
            uint32_t comboMask = WholeMask(skeleton);
            // The combo animations belong to the bank's own skeleton, so the mask is in that
            // skeleton's joint numbers. Joints are paired by name: if the set's joint 4 is the
            // bank skeleton's joint 7, bit 7 (0x80) is set. Joints the set lacks are left out, as
            // are those past the first 32.
            if (skeleton != set.skeleton) {
                comboMask = 0;
                for (int j = 0; j < set.skeleton->GetJointCount() && j < 32; ++j)
                    if (const int k = skeleton->FindJoint(set.skeleton->GetJoint(j).name); k >= 0 && k < 32) comboMask |= 1u << k;
            }
            if (set.combo[0] == nullptr)
                for (int32_t i = 0; i < kComboMembers; ++i) {
                    set.combo[i] = std::make_unique<SoldierAnimatorLowRes_HighResPool>();
                    // Bound without an animation; PlaySlot supplies one when a soldier takes the
                    // member.
                    set.combo[i]->Init(skeleton, comboMask, nullptr, nullptr, SoldierAnimatorLowRes::kComboKind);
                }
            const ComboAnimationSet* combos = GetComboAnimationSet(weapons->comboSet);
            for (int32_t i = 0; combos != nullptr && i < combos->count; ++i) {
                const int32_t slot = ComboSlot(GetComboSetEntry(weapons->comboSet, i));
                const SoldierAnimationParams* params = GetSoldierAnimationParams(slot * 2);
                const SoldierAnimation* upper = GetSlotAnimation(bank, slot);
                // A lowResFrame of 0 means the combo has no fixed frame; such a combo is drawn by
                // a pool member instead.
                if (!IsComboSlot(slot) || params == nullptr || params->lowResFrame == 0 || upper == nullptr) continue;
                bool listed = false;
                for (const ComboStatic& c : set.comboStatics) listed = listed || (c.bank == bank && c.slot == slot);
                if (listed) continue;
                ComboStatic entry{std::make_unique<SoldierAnimatorLowRes>(), bank, slot};
                // The kind uses the list's size before the push, so the first combo frame gets 32,
                // the next 33. Passing params is what makes Init stop at the chosen frame.
                entry.animator->Init(skeleton, comboMask, params, upper->animation,
                                     kComboStaticKindBase + static_cast<int32_t>(set.comboStatics.size()));
                set.comboStatics.push_back(std::move(entry));
            }
        }
    }
}

SoldierAnimatorLowRes* GetLowResStatic(int32_t set, int32_t kind) {
    if (set < 0 || set >= GetLowResSetCount() || kind < 0 || kind >= kStaticKinds + kMaxExtras) return nullptr;
    return s_sets[set]->statics[kind].get();
}

SoldierAnimatorLowRes_Pool* GetLowResRunMember(int32_t set, int32_t i) {
    if (set < 0 || set >= GetLowResSetCount() || i < 0 || i >= kRunMembers) return nullptr;
    return s_sets[set]->run[i].get();
}

SoldierAnimatorLowRes_UnsharedPool* GetLowResDeathMember(int32_t set, int32_t i) {
    if (set < 0 || set >= GetLowResSetCount() || i < 0 || i >= kDeathMembers) return nullptr;
    return s_sets[set]->death[i].get();
}

// Picks the animator for a distant soldier and stores it on the soldier, so the next call can keep
// the same one. Combos come first, then the state decides between a fixed pose, a runner and a
// dying member. Null means nothing to draw.
SoldierAnimatorLowRes* GetLowResAnimator(EntitySoldier* soldier) {
    if (soldier == nullptr || s_sets.empty()) return nullptr;
    const EntitySoldierClass* c = soldier->GetSoldierClass();
    LowResSet* set = s_sets.front().get();
    for (const auto& s : s_sets)
        if (c != nullptr && c->LowResSkeleton != nullptr && s->skeleton == c->LowResSkeleton) {
            set = s.get();
            break;
        }
    if (set->statics[0] == nullptr) return nullptr;
    SoldierAnimatorLowRes* current = soldier->GetLowResAnimator();
    if (!InSets(current)) current = nullptr;
    auto keep = [soldier](SoldierAnimatorLowRes* a) {
        soldier->SetLowResAnimator(a);
        return a;
    };
    // Melee combos: the combo's fixed frame, else a combo member.
    int32_t slot = -1;
    if (ComboSlotOf(soldier, &slot)) {
        const int32_t bank = soldier->GetAnimationBank();
        for (const ComboStatic& entry : set->comboStatics)
            if (entry.bank == bank && entry.slot == slot) {
                // Called for its side effect: a dying or combo member the soldier owned is let go
                // before the pointer to it is replaced.
                if (current != nullptr) current->Matches(soldier, entry.animator->GetKind());
                return keep(entry.animator.get());
            }
        if (current != nullptr && current->Matches(soldier, SoldierAnimatorLowRes::kComboKind) != nullptr) return current;
        if (set->combo[0] != nullptr) {
            SoldierAnimatorLowRes_HighResPool* member = FreeOrFurthest(set->combo);
            if (current != nullptr) current->Matches(soldier, SoldierAnimatorLowRes::kComboKind);
            member->Take(soldier);
            if (member->GetBank() != bank || member->GetSlot() != slot) {
                const SoldierAnimation* upper = GetSlotAnimation(bank, slot);
                member->PlaySlot(bank, slot, upper != nullptr ? upper->animation : nullptr);
            }
            return keep(member);
        }
    }
    const float speed = HorizontalSpeed(soldier);
    int32_t kind = 0;   // a static's index, or -1 the runners, -2 the dying
    switch (soldier->GetState()) {
    case SoldierState::Stand: {
        const bool running = current != nullptr && current->GetKind() == SoldierAnimatorLowRes::kRunKind;
        // Two thresholds stop flicker between standing and running: at speed 0.25 a soldier
        // already running keeps running, while a standing one stays put.
        kind = speed > (running ? 0.2f : 0.3f) ? -1 : 0;
        break;
    }
    case SoldierState::Crouch: kind = speed > 0.3f ? 1 : 2; break;
    case SoldierState::Prone: kind = 1; break;
    case SoldierState::Sprint: kind = -1; break;
    case SoldierState::Jump:
    case SoldierState::JetJump:
    case SoldierState::JetHover: kind = 3; break;
    case SoldierState::Roll: kind = 4; break;
    case SoldierState::Fall:
    case SoldierState::Thrown:
    case SoldierState::Tumble:
    case SoldierState::GetUp: kind = 5; break;
    case SoldierState::Dead: kind = -2; break;
    case SoldierState::Seated: {
        // Any negative seat pose index shows nothing.
        const int32_t seat = soldier->GetComboIndex();
        // Seats beyond the extras are refused as well, since they would index past the end of
        // statics. A valid seat 2 becomes static 6 + 2 = 8.
        if (seat < 0 || seat >= kMaxExtras) return keep(nullptr);
        kind = kStaticKinds + seat;
        break;
    }
    default: kind = 0; break;
    }
    if (kind >= 0) {
        SoldierAnimatorLowRes* a = set->statics[kind].get();
        if (current != nullptr && current != a) current->Matches(soldier, kStaticKindBase + kind);
        return keep(a);
    }
    if (kind == -1) {
        // A runner is kept once given, so the stride does not jump between members.
        if (current != nullptr && current->Matches(soldier, SoldierAnimatorLowRes::kRunKind) != nullptr) return current;
        if (current != nullptr) current->Matches(soldier, SoldierAnimatorLowRes::kRunKind);
        SoldierAnimatorLowRes* a = set->run[set->runNext].get();
        // Deals the runners out in turn: 0, 1, 2, then 0 again.
        set->runNext = (set->runNext + 1) % kRunMembers;
        return keep(a);
    }
    // The dying: the member it holds, else a free one or the one furthest through.
    if (current != nullptr && current->Matches(soldier, SoldierAnimatorLowRes::kDeathKind) != nullptr) return current;
    SoldierAnimatorLowRes_UnsharedPool* member = FreeOrFurthest(set->death);
    // The null test matters because pose 5 itself can be null and would then equal a missing
    // current animator.
    const bool afterFlail = current == set->statics[5].get() && current != nullptr;
    member->StartAt(0.0f);
    // A soldier already drawn flailing starts half a second into the death. Any other starts at
    // the time spent in the state, so one that comes into view 1.2 s after dying is shown 1.2 s
    // into its fall. StartAt must run first, as the member may still be at the previous owner's
    // position.
    member->AdvanceBy(afterFlail ? 0.5f : soldier->GetStateTime());
    member->Take(soldier);
    return keep(member);
}
