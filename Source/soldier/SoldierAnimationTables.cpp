// The soldier animation manager: the tables' build, queries and the animator pool.
#include "Source/soldier/SoldierAnimationTables.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/objects/LiveEntityTable.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierBodyMasks.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierReferencePoints.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr int32_t kBanks = 30;
// Caps how many extra animation names a bank can hold. Both ResolveExtras and
// MeasureReferencePoints stop at this number, so names beyond the tenth are ignored.
constexpr int32_t kMaxExtras = 10;
constexpr int32_t kAnimationPool = 2048;
constexpr int32_t kNoRank = -1;
// Equals 4 / 30 s, so an extra animation is sampled four frames in at the 30 frames a second used
// throughout here.
constexpr float kExtraPoseTime = 0.13333334f;

// One bank's result. The upper and lower arrays hold pointers into Manager::pool, and null means
// nothing was found for that half. The own flags mark entries that came from the bank's own weapon
// bank, at whichever skeleton level, rather than from an ancestor or a copy. Extras hold name
// hashes instead of pointers, with 0 for none.
struct BankTable {
    const SoldierAnimation* upper[kSoldierTableEntries];
    const SoldierAnimation* lower[kSoldierTableEntries];
    bool ownUpper[kSoldierTableEntries];
    bool ownLower[kSoldierTableEntries];
    uint32_t extras[kMaxExtras];
};

// A set searched for animations: the skeleton level's own (bankHash 0) or a weapon bank's.
struct RegisteredSet {
    const RedAnimation* red;
    int32_t skeleton;
    uint32_t bankHash;
};

// Owns everything the queries hand out. The tables point into pool, a fixed array whose addresses
// stay valid while poolUsed grows, so tables and poolUsed have to be reset together. The animators
// are linked into a usage list by index through prev and next, which lets an animator change its
// place without moving in memory. The matrices, pose and channels are one shared scratch set, so a
// pose query must finish before another starts.
struct Manager {
    SoldierAnimator animators[kSoldierAnimators];
    int32_t prev[kSoldierAnimators];
    int32_t next[kSoldierAnimators];
    int32_t head = -1;   // least recently used
    int32_t tail = -1;
    int32_t count = 0;
    AnimSkeleton* defaultSkeleton = nullptr;
    uint32_t defaultUpperMask = 0;
    uint32_t defaultLowerMask = 0;
    BankTable tables[kBanks];
    SoldierAnimationBankStats stats[kBanks];
    RegisteredSet sets[kMaxSoldierAnimationSets];
    int32_t setCount = 0;
    // One bit per skeleton level, which is why RegisterSkeletonSets accepts only levels 0 to 31.
    uint32_t registeredLevels = 0;   // skeleton levels whose own sets were registered
    SoldierAnimation pool[kAnimationPool];
    int32_t poolUsed = 0;
    Matrix4 reference = Matrix4::Identity();
    bool built = false;
    // Scratch of the pose queries.
    BoneMatrices32 matrices;
    BonePose32 pose;
    AnimationChannel32 upperChannel;
    AnimationChannel32 lowerChannel;
};

// Null until CreateSoldierAnimationManager succeeds and again after
// DestroySoldierAnimationManager. The helpers that dereference it without a check rely on their
// callers having tested it.
Manager* s_manager = nullptr;

// Combo slots share table entries with the posture action slots: the first combo slot maps to the
// same entry as the first action slot, the second to the second, and so on. A bank can therefore
// hold only one of the two groups, and BuildPair fills combos for melee banks and actions for the
// others.
int32_t EntryOfSlot(int32_t slot) { return IsComboSlot(slot) ? slot - (kFirstComboSlot - kFirstPostureActionSlot) : slot; }

bool ValidBank(int32_t bank) { return s_manager != nullptr && bank >= 0 && bank < kBanks; }

// ---- registered sets ----

bool AddSet(const RedAnimation* red, int32_t skeleton, uint32_t bankHash) {
    // Adding the same set, level and hash twice counts as success and stores nothing, so
    // registration can be repeated on every lookup. Insertion order matters, because the searches
    // return the first match. False means the set is missing, has no animations, or the list is
    // full.
    Manager& m = *s_manager;
    if (red == nullptr || red->GetAnimationSet() == nullptr) return false;
    for (int32_t i = 0; i < m.setCount; ++i)
        if (m.sets[i].red == red && m.sets[i].skeleton == skeleton && m.sets[i].bankHash == bankHash) return true;
    if (m.setCount >= kMaxSoldierAnimationSets) return false;
    m.sets[m.setCount++] = {red, skeleton, bankHash};
    return true;
}

// The bank of `name`, else name_0, name_1 ... while they exist, each through `take`.
template <class Take>
void ForNumberedBanks(const std::string& name, Take take) {
    // The plain name wins outright, and numbered names are tried only without it. The numbers run
    // from 0 to 17 and stop at the first gap, so with _0, _1 and _3 present only the first two are
    // taken.
    if (const RedAnimation* red = FindRedAnimation(HashName(name.c_str())); red != nullptr) {
        take(red);
        return;
    }
    for (int i = 0; i < 18; ++i) {
        const RedAnimation* red = FindRedAnimation(HashName((name + "_" + std::to_string(i)).c_str()));
        if (red == nullptr) return;
        take(red);
    }
}

void RegisterSkeletonSets(int32_t skeleton) {
    Manager& m = *s_manager;
    // The level's bit is set before its bank is looked up, so a level without sets is not searched
    // again until RegisterDefaultSets clears the bits. Level 3, for example, uses bit value 8.
    if (skeleton < 0 || skeleton >= 32 || (m.registeredLevels >> skeleton & 1u) != 0) return;
    m.registeredLevels |= 1u << skeleton;
    const SkeletonBank* s = GetSkeletonBank(skeleton);
    if (s == nullptr) return;
    ForNumberedBanks(s->name, [&](const RedAnimation* red) { AddSet(red, skeleton, 0); });
}

// Walks from the weapon bank up through its ancestors and registers each one's sets under that
// ancestor's own hash, so FindForLevel can still tell them apart. The walk ends at a bank that is
// its own parent, at a missing bank, or after 32 steps should the parents form a loop.
void RegisterBankSets(int32_t skeleton, int32_t weaponBank) {
    const SkeletonBank* s = GetSkeletonBank(skeleton);
    for (int32_t w = weaponBank, guard = 0; s != nullptr && guard < 32; ++guard) {
        const WeaponBank* b = GetWeaponBank(w);
        if (b == nullptr) break;
        std::string name = std::string(s->name) + "_" + b->name;
        if (FindRedAnimation(HashName(name.c_str())) != nullptr) {
            AddSet(FindRedAnimation(HashName(name.c_str())), skeleton, b->hash);
        } else {
            // Numbered sets: the name cut at its second underscore.
            const size_t first = name.find('_');
            // With skeleton "human" and weapon bank "a_b", the full name "human_a_b" is cut to
            // "human_a", and "human_a_0", "human_a_1" and so on are tried. A name with a single
            // underscore is left whole.
            const size_t second = first == std::string::npos ? first : name.find('_', first + 1);
            if (second != std::string::npos) name.resize(second);
            for (int i = 0; i < 18; ++i) {
                const RedAnimation* red = FindRedAnimation(HashName((name + "_" + std::to_string(i)).c_str()));
                if (red == nullptr) break;
                AddSet(red, skeleton, b->hash);
            }
        }
        if (b->parent == w) break;
        w = b->parent;
    }
}

// The animation of a HashNameCrc name for a skeleton level and weapon bank
// (-1: the level's own sets only).
const Animation* FindForLevel(int32_t skeleton, int32_t weaponBank, uint32_t nameCrc) {
    // Registers what it needs first, so callers need no particular order. Sets tagged with the
    // weapon bank's hash are searched before the level's own sets. Ancestor weapon banks are
    // registered here but not searched; callers reach those by asking again with the ancestor's
    // index.
    Manager& m = *s_manager;
    RegisterSkeletonSets(skeleton);
    const WeaponBank* b = GetWeaponBank(weaponBank);
    if (b != nullptr) {
        RegisterBankSets(skeleton, weaponBank);
        for (int32_t i = 0; i < m.setCount; ++i)
            if (m.sets[i].skeleton == skeleton && m.sets[i].bankHash == b->hash)
                if (const Animation* a = AnimationSet::Find(m.sets[i].red->GetAnimationSet(), nameCrc)) return a;
    }
    for (int32_t i = 0; i < m.setCount; ++i)
        if (m.sets[i].skeleton == skeleton && m.sets[i].bankHash == 0)
            if (const Animation* a = AnimationSet::Find(m.sets[i].red->GetAnimationSet(), nameCrc)) return a;
    return nullptr;
}

// ---- sampling ----

const RedAnimation* SkeletonRed(const char* name) {
    // Accepts a bank only if it carries a skeleton, so a plain name holding animations alone still
    // falls through to its _0 variant.
    const RedAnimation* red = FindRedAnimation(HashName(name));
    if (red == nullptr || red->GetSkeleton() == nullptr) red = FindRedAnimation(HashName((std::string(name) + "_0").c_str()));
    return red != nullptr && red->GetSkeleton() != nullptr ? red : nullptr;
}

AnimSkeleton* SkeletonOfLevel(int32_t skeleton) {
    const SkeletonBank* s = GetSkeletonBank(skeleton);
    const RedAnimation* red = s != nullptr ? SkeletonRed(s->name) : nullptr;
    return red != nullptr ? red->GetSkeleton() : nullptr;
}

// Model-space matrix of a bone with the upper animation on the upper half at
// `time` and the lower on the lower half at `lowerTime` (either may be null:
// the other serves both).
bool SampleAnimationBone(const AnimSkeleton* skeleton, const Animation* upper, float time, const Animation* lower,
                         float lowerTime, uint32_t bone, Matrix4* out) {
    // All pose queries end here. It returns false, with out untouched, when the manager or
    // skeleton is missing, when both animations are null, or when the bone cannot be used.
    if (s_manager == nullptr || skeleton == nullptr || out == nullptr || (upper == nullptr && lower == nullptr))
        return false;
    const int joint = skeleton->FindJoint(bone);
    // The body masks are 32-bit words, so a joint index of 32 or more has no bit to select it.
    if (joint < 0 || joint >= 32) return false;
    Manager& m = *s_manager;
    if (!m.matrices.Bind(skeleton, &m.pose)) return false;
    m.pose.SetMatrices(&m.matrices);
    uint32_t upperMask = 0, lowerMask = 0;
    ComputeSoldierBodyMasks(skeleton, &upperMask, &lowerMask);
    // The requested joint is moved into the upper half, whichever half it belongs to, so the upper
    // animation decides that joint itself. Its parents keep their own halves, so the lower
    // animation still influences the result through them.
    upperMask |= 1u << joint;
    lowerMask &= ~(1u << joint);
    m.upperChannel.SetTarget(&m.matrices);
    m.lowerChannel.SetTarget(&m.matrices);
    m.upperChannel.Play(upper != nullptr ? upper : lower, 30.0f);
    m.upperChannel.Advance(time);
    m.lowerChannel.Play(lower != nullptr ? lower : upper, 30.0f);
    // A lower time of zero or less leaves the lower animation at its start, which SampleSlotBone
    // uses to hold the legs still.
    if (lowerTime > 0.0f) m.lowerChannel.Advance(lowerTime);
    // The pose is scratch shared with earlier queries. Starting from the bind pose gives joints
    // that neither animation drives a defined value instead of one left from the last query.
    m.pose.SetBindPose();
    m.pose.SampleChannelMasked(m.upperChannel, upperMask, true);
    m.pose.SampleChannelMasked(m.lowerChannel, lowerMask, true);
    m.matrices.ComputeTo(Matrix4::Identity(), joint);
    *out = m.matrices.GetMatrix(joint);
    // The channels belong to the manager and outlive this call, so they are reset rather than left
    // playing these animations.
    m.upperChannel.Reset();
    m.lowerChannel.Reset();
    return true;
}

const Animation* Of(const SoldierAnimation* a) { return a != nullptr ? a->animation : nullptr; }

// ---- the build ----

struct PairContext {
    // What BuildPair works out once for a bank and the search helpers then read. levels starts
    // with the pair's own skeleton and continues with up to two parents. chain leaves out the
    // weapon bank itself, which is why the own bank is tried separately through FromLevels or Own.
    int32_t bank;
    int32_t skeleton;
    int32_t weaponBank;
    int32_t levels[3];
    int32_t levelCount;
    int32_t chain[32];   // the weapon bank's ancestors, parent first
    int32_t chainCount;
    int32_t alertAncestor;   // nearest ancestor with alert postures, -1 none
    bool rootSkeleton;
};

// Fills the tables one pair at a time. Entries are written only while empty, so the order of the
// calls in BuildPair is the order of preference, and moving a step changes which animation wins.
// One builder serves the whole build, so banks that fall back to the same ancestor share one pool
// entry through cache_.
class TableBuilder {
public:
    void BuildPair(int32_t bank, int32_t skeleton, int32_t weaponBank);

private:
    const SoldierAnimation* Own(int32_t level, int32_t weaponBank, int32_t slot, int32_t part);
    int32_t Hint(int32_t level, int32_t weaponBank, int32_t slot) const;
    void Measure(SoldierAnimation* a, int32_t level, int32_t slot, int32_t part) const;
    const SoldierAnimation*& Entry(int32_t slot, int32_t part) {
        BankTable& t = s_manager->tables[ctx_.bank];
        return part == 0 ? t.upper[EntryOfSlot(slot)] : t.lower[EntryOfSlot(slot)];
    }
    // Writes when the entry is empty; true when the entry is filled afterwards.
    bool Fill(int32_t slot, int32_t part, const SoldierAnimation* a, bool own = false) {
        // The first non-null animation stays and later ones are ignored. The result tells whether
        // the entry is filled at all, not whether this call filled it, and that lets the search
        // loops stop early.
        const SoldierAnimation*& e = Entry(slot, part);
        if (e == nullptr && a != nullptr) {
            e = a;
            BankTable& t = s_manager->tables[ctx_.bank];
            (part == 0 ? t.ownUpper : t.ownLower)[EntryOfSlot(slot)] = own;
        }
        return e != nullptr;
    }
    bool Filled(int32_t slot, int32_t part) { return Entry(slot, part) != nullptr; }
    // The own bank at the skeleton levels from `firstLevel` on.
    bool FromLevels(int32_t slot, int32_t part, int32_t firstLevel, int32_t weaponBank) {
        // Entries found under the pair's own weapon bank count as own even when they come from a
        // parent skeleton level.
        for (int32_t l = firstLevel; l < ctx_.levelCount; ++l)
            if (Fill(slot, part, Own(ctx_.levels[l], weaponBank, slot, part), weaponBank == ctx_.weaponBank)) return true;
        return Filled(slot, part);
    }
    // The weapon bank chain from `start` (the bank's parent when -1) at one level.
    bool FromChain(int32_t slot, int32_t part, int32_t level, int32_t start) {
        // An explicit start is itself searched before its parents, whereas the default chain
        // begins at the parent of the bank. Second-pass alert uppers use the explicit form to skip
        // nearer ancestors that have no alert postures.
        if (start >= 0) {
            for (int32_t w = start, guard = 0; guard < 32; ++guard) {
                if (Fill(slot, part, Own(level, w, slot, part))) return true;
                const WeaponBank* b = GetWeaponBank(w);
                if (b == nullptr || b->parent == w) break;
                w = b->parent;
            }
            return Filled(slot, part);
        }
        for (int32_t i = 0; i < ctx_.chainCount; ++i)
            if (Fill(slot, part, Own(level, ctx_.chain[i], slot, part))) return true;
        return Filled(slot, part);
    }
    // The chain at the pair's skeleton, then at each parent level.
    bool FromChainAllLevels(int32_t slot, int32_t part, int32_t start) {
        for (int32_t l = 0; l < ctx_.levelCount; ++l)
            if (FromChain(slot, part, ctx_.levels[l], start)) return true;
        return false;
    }
    // Copies within one half only and marks the entry as not own. It does nothing if the source is
    // empty or the target already filled, so several copies in a row form a list of fallbacks.
    void Copy(int32_t slot, int32_t part, int32_t from) { Fill(slot, part, Entry(from, part)); }

    void ResolveExtras();
    PairContext ctx_{};
    std::unordered_map<uint64_t, const SoldierAnimation*> cache_;
};

// Packs the level from bit 40 up, the weapon bank in bits 16 to 31 and the part number below them.
// Level 1, bank 2, part 5 gives 0x10000020005. Part numbers must stay below 65536 or they would
// run into the bank's bits.
uint64_t CacheKey(int32_t level, int32_t weaponBank, int32_t partNumber) {
    return (static_cast<uint64_t>(level) << 40) | (static_cast<uint64_t>(weaponBank & 0xFFFF) << 16) |
           static_cast<uint64_t>(partNumber);
}

// Decides what a name without a suffix stands for: 1 is the upper half, 2 the lower half, 3 the
// whole body. Posture actions are upper and turns are lower. Other slots are whole-body only at a
// root skeleton whose weapon bank has no ancestor paired with that skeleton; elsewhere they count
// as upper, leaving the legs to be found by other names or fallbacks.
int32_t TableBuilder::Hint(int32_t level, int32_t weaponBank, int32_t slot) const {
    if (IsPostureActionSlot(slot)) return 1;
    if (IsPostureMoveSlot(slot) && (SlotNumber(slot) == kTurnLeft || SlotNumber(slot) == kTurnRight)) return 2;
    const SkeletonBank* s = GetSkeletonBank(level);
    if (s == nullptr || s->parent != level) return 1;
    // The topmost pair: no ancestor weapon bank has a pair with this skeleton.
    const WeaponBank* b = GetWeaponBank(weaponBank);
    // A weapon bank that is its own parent ends the climb. One ancestor that forms a bank with
    // this skeleton is enough to make the plain name upper only.
    for (int32_t guard = 0; b != nullptr && b->parent != weaponBank && guard < 32; ++guard) {
        weaponBank = b->parent;
        if (FindSoldierAnimationBank(level, weaponBank) >= 0) return 1;
        b = GetWeaponBank(weaponBank);
    }
    return 3;
}

// Stores the ground speed of the animation, taken from how far its root bone travels in the first
// half. The early returns leave the idle, turn and numbered basic slots with the speeds of a fresh
// SoldierAnimation.
void TableBuilder::Measure(SoldierAnimation* a, int32_t level, int32_t slot, int32_t) const {
    const int32_t number = SlotNumber(slot);
    const bool basic = IsBasicSlot(slot);
    const bool move = IsPostureMoveSlot(slot);
    if (basic && number >= 1 && number <= 29) return;
    if (move && number <= kTurnRight) return;
    float forward = 0.0f, side = 0.0f;
    const AnimSkeleton* skeleton = SkeletonOfLevel(level);
    const int32_t frames = a->Frames();
    // 31 frames span 30 intervals, so they last 1 s and half is 0.5 s. With one frame or none,
    // half is 0, the sampling is skipped and there is no division by zero.
    const float half = frames > 1 ? (frames - 1) / 30.0f / 2.0f : 0.0f;
    const int joint = skeleton != nullptr ? skeleton->FindJoint(HashNameCrc("DummyRoot")) : -1;
    if (half > 0.0f && joint >= 0 && joint < 32) {
        // The root bone's own position in the animation, at the start and halfway.
        Manager& m = *s_manager;
        // Uses the manager's shared upper channel, as SampleAnimationBone does, and resets it
        // afterwards. An animation without a channel for the root bone leaves both speeds at 0, so
        // the fallbacks below apply.
        if (m.matrices.Bind(skeleton, &m.pose)) {
            m.upperChannel.SetTarget(&m.matrices);
            m.upperChannel.Play(a->animation, 30.0f);
            const int c = m.upperChannel.GetJointChannel(joint);
            if (c >= 0) {
                BoneKey start, middle;
                m.upperChannel.SampleBone(&start, c);
                m.upperChannel.Advance(half);
                m.upperChannel.SampleBone(&middle, c);
                // Distance over time in metres per second: a root that moves 0.45 in z within 0.5
                // s gives a forward speed of 0.9.
                side = (middle.position.x - start.position.x) / half;
                forward = (middle.position.z - start.position.z) / half;
            }
            m.upperChannel.Reset();
        }
    }
    // Here and in the switch below, a speed of the wrong sign or zero is replaced by a fixed one.
    // The negated comparisons also catch a NaN, which a plain "<= 0" test would let through.
    if (basic && number == kSprint && !(forward > 0.0f)) forward = 11.5f;
    if (move) {
        switch (number) {
        case kWalkForward: if (!(forward > 0.0f)) forward = 0.9f; break;
        case kRunForward: if (!(forward > 0.0f)) forward = 3.5f; break;
        case kWalkBackward: if (!(forward < 0.0f)) forward = -0.9f; break;
        case kRunBackward: if (!(forward < 0.0f)) forward = -3.5f; break;
        // The sign convention of sideSpeed shows here: right is negative and left is positive,
        // just as backward is negative and forward positive.
        case kWalkRight: if (!(side < 0.0f)) side = -0.9f; break;
        case kRunRight: if (!(side < 0.0f)) side = -3.5f; break;
        case kWalkLeft: if (!(side > 0.0f)) side = 0.9f; break;
        case kRunLeft: if (!(side > 0.0f)) side = 3.5f; break;
        default: break;
        }
    }
    a->forwardSpeed = SoldierAnimation::StoreSpeed(forward);
    a->sideSpeed = SoldierAnimation::StoreSpeed(side);
}

// Finds one half of a slot for exactly one skeleton level and weapon bank, with no fallback to
// ancestors; the From... helpers supply those. It returns a pool entry or null.
const SoldierAnimation* TableBuilder::Own(int32_t level, int32_t weaponBank, int32_t slot, int32_t part) {
    // Each slot has two part numbers, upper then lower: slot 10 gives 20 and 21. The animation
    // parameters are looked up by the same number.
    const int32_t partNumber = slot * 2 + part;
    const uint64_t key = CacheKey(level, weaponBank, partNumber);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const SkeletonBank* s = GetSkeletonBank(level);
    const WeaponBank* b = GetWeaponBank(weaponBank);
    const SoldierAnimation* result = nullptr;
    if (s != nullptr && b != nullptr) {
        const std::string base = std::string(s->name) + "_" + b->name + "_" + SoldierAnimationName(slot, 2);
        const int32_t hint = Hint(level, weaponBank, slot);
        const Animation* found = nullptr;
        uint8_t mode = SoldierAnimation::kPartSpecific;
        // The first name that exists wins, and its mode records which form matched. Once something
        // is found the later calls do nothing, so the order of the calls below is the order of
        // preference.
        auto tryName = [&](const std::string& name, uint8_t m) {
            if (found != nullptr) return;
            found = FindForLevel(level, weaponBank, HashNameCrc(name.c_str()));
            if (found != nullptr) mode = m;
        };
        // If the plain name belongs to this half, it is preferred to the suffixed one. A
        // whole-body plain name comes after the suffixed name, and "_full" is last. For an upper
        // part with hint 3 the order is "_upper", the plain name, "_full".
        if (hint == part + 1) tryName(base, static_cast<uint8_t>(part + 1));
        tryName(base + (part == 0 ? "_upper" : "_lower"), SoldierAnimation::kPartSpecific);
        if (hint == 3) tryName(base, SoldierAnimation::kFullBody);
        tryName(base + "_full", SoldierAnimation::kFullBody);
        Manager& m = *s_manager;
        // When the pool is used up, further animations resolve to null as though they did not
        // exist, and the entry falls back to whatever else the build finds.
        if (found != nullptr && m.poolUsed < kAnimationPool) {
            SoldierAnimation* a = &m.pool[m.poolUsed++];
            *a = SoldierAnimation();
            a->animation = found;
            a->mode = mode;
            a->params = GetSoldierAnimationParams(partNumber);
            // Only names found without an "_upper" or "_lower" suffix are measured; part-specific
            // animations keep the default speeds.
            if (mode != SoldierAnimation::kPartSpecific) Measure(a, level, slot, part);
            result = a;
        }
    }
    // Misses are stored too, so a name that does not exist is searched for once per build and not
    // again for each bank that falls back to it.
    cache_[key] = result;
    return result;
}

// Finds each extra animation by name and keeps only its hash, which SampleExtraBone later
// resolves. The order is the own weapon bank at each skeleton level, then the ancestor weapon
// banks at the pair's skeleton, then the skeleton name alone. An extra found nowhere stays 0.
void TableBuilder::ResolveExtras() {
    BankTable& t = s_manager->tables[ctx_.bank];
    const SkeletonBank* own = GetSkeletonBank(ctx_.skeleton);
    for (int32_t e = 0; e < GetAnimationBankNameCount() && e < kMaxExtras; ++e) {
        const char* extra = GetAnimationBankName(e);
        if (extra == nullptr) continue;
        auto tryName = [&](int32_t level, int32_t weaponBank) {
            const SkeletonBank* s = GetSkeletonBank(level);
            const WeaponBank* b = GetWeaponBank(weaponBank);
            // A weapon bank of -1 asks for the name without a weapon part, while a non-negative
            // index with no bank behind it is a failure.
            if (s == nullptr || (weaponBank >= 0 && b == nullptr)) return false;
            const std::string name = b != nullptr ? std::string(s->name) + "_" + b->name + "_" + extra
                                                  : std::string(s->name) + "_" + extra;
            const uint32_t crc = HashNameCrc(name.c_str());
            if (FindForLevel(level, weaponBank, crc) == nullptr) return false;
            t.extras[e] = crc;
            return true;
        };
        bool done = false;
        for (int32_t l = 0; l < ctx_.levelCount && !done; ++l) done = tryName(ctx_.levels[l], ctx_.weaponBank);
        for (int32_t i = 0; i < ctx_.chainCount && !done; ++i) done = tryName(ctx_.skeleton, ctx_.chain[i]);
        if (!done && own != nullptr) done = tryName(ctx_.skeleton, -1);
    }
}

// Fills one bank's table in two passes. The first takes names of the bank itself, plus weapon
// ancestors for the legs. The second fills gaps from parent skeletons, ancestors and related
// slots. Some gaps can remain, so callers of the getters must expect null.
void TableBuilder::BuildPair(int32_t bank, int32_t skeleton, int32_t weaponBank) {
    ctx_ = PairContext{};
    ctx_.bank = bank;
    ctx_.skeleton = skeleton;
    ctx_.weaponBank = weaponBank;
    // Collects the skeleton and at most two parents. A skeleton that is its own parent is a root
    // and ends the list.
    for (int32_t s = skeleton; ctx_.levelCount < 3;) {
        ctx_.levels[ctx_.levelCount++] = s;
        const SkeletonBank* sb = GetSkeletonBank(s);
        if (sb == nullptr || sb->parent == s) break;
        s = sb->parent;
    }
    const SkeletonBank* sb = GetSkeletonBank(skeleton);
    ctx_.rootSkeleton = sb != nullptr && sb->parent == skeleton;
    ctx_.alertAncestor = -1;
    for (int32_t w = weaponBank; ctx_.chainCount < 32;) {
        const WeaponBank* b = GetWeaponBank(w);
        if (b == nullptr || b->parent == w) break;
        w = b->parent;
        ctx_.chain[ctx_.chainCount++] = w;
        const WeaponBank* p = GetWeaponBank(w);
        // Only the first ancestor with alert postures is kept, which is the nearest one, as the
        // walk goes from parent to root.
        if (ctx_.alertAncestor < 0 && p != nullptr && p->alert != 0) ctx_.alertAncestor = w;
    }
    RegisterSkeletonSets(skeleton);
    RegisterBankSets(skeleton, weaponBank);

    const WeaponBank* wb = GetWeaponBank(weaponBank);
    const bool melee = GetBaseAnimationBank(weaponBank) == 4;
    const bool alert = wb != nullptr && wb->alert != 0;
    const ComboAnimationSet* combos = wb != nullptr && wb->comboSet >= 0 ? GetComboAnimationSet(wb->comboSet) : nullptr;
    // Postures 0 to 2 are the plain ones and 3 to 5 their alert forms. A bank without alert
    // postures skips the second group here and copies it in the second pass.
    const int32_t postures = alert ? 6 : 3;

    // First pass: the bank's own names.
    if (melee && combos != nullptr)
        for (int32_t i = 0; i < combos->count; ++i) {
            const int32_t name = GetComboSetEntry(wb->comboSet, i);
            if (name < 0 || ComboSlot(name) >= kSoldierSlots) continue;
            for (int32_t part = 0; part < 2; ++part) FromLevels(ComboSlot(name), part, 0, weaponBank);
        }
    if (!melee)
        for (int32_t slot = kFirstPostureActionSlot; slot < kFirstComboSlot; ++slot)
            for (int32_t part = 0; part < 2; ++part) FromLevels(slot, part, 0, weaponBank);
    for (int32_t posture = 0; posture < postures; ++posture)
        for (int32_t move = 0; move < 13; ++move) {
            const int32_t slot = PostureMoveSlot(posture, move);
            // The upper halves of turns and of the crouched look-around are not searched under
            // their own names. The second pass takes them from the posture's idle.
            const bool takeKnee = move == kIdleLookAround && (posture == kCrouch || posture == kCrouchAlert);
            if (move != kTurnLeft && move != kTurnRight && !takeKnee) FromLevels(slot, 0, 0, weaponBank);
            // Legs prefer the same skeleton over the same weapon. With skeleton S, parent P,
            // weapon W and ancestor V, a plain posture's legs try S/W, S/V, then P/W, P/V, while
            // its upper half tries S/W, P/W, then S/V, P/V. Parent levels for the legs must
            // therefore wait for the second pass.
            if (Fill(slot, 1, Own(skeleton, weaponBank, slot, 1), true)) continue;
            if (posture < kStandAlert)
                FromChain(slot, 1, skeleton, -1);
            else if (ctx_.alertAncestor >= 0)
                Fill(slot, 1, Own(skeleton, ctx_.alertAncestor, slot, 1));
        }
    for (int32_t slot = 0; slot < kFirstPostureMoveSlot; ++slot)
        for (int32_t part = 0; part < 2; ++part) FromLevels(slot, part, 0, weaponBank);

    // Second pass: what is still empty, group by group.
    if (!melee) {
        // Gaps in the actions are filled from ancestor weapon banks, first at the pair's own
        // skeleton and then at each parent level.
        for (int32_t slot = kFirstPostureActionSlot; slot < kFirstComboSlot; ++slot)
            for (int32_t part = 0; part < 2; ++part) {
                if (Filled(slot, part)) continue;
                if (FromChain(slot, part, skeleton, -1)) continue;
                for (int32_t l = 1; l < ctx_.levelCount; ++l)
                    if (FromChain(slot, part, ctx_.levels[l], -1)) break;
            }
        // The two secondary-shot actions stand in for each other. If just one was found, both end
        // up with it; if neither was, the copies do nothing. This follows the ancestor search so
        // that a real animation comes before a copy.
        for (int32_t posture = 0; posture < 3 + (alert ? 3 : 0); ++posture)
            for (int32_t part = 0; part < 2; ++part) {
                const int32_t a = PostureActionSlot(posture, kShootSecondary);
                const int32_t b = PostureActionSlot(posture, kShootSecondary2);
                Copy(a, part, b);
                Copy(b, part, a);
            }
    }
    // Postures run in ascending order because alert ones copy from the plain posture three below,
    // which has to be finished by then. Without alert postures, posture 4 takes each entry of
    // posture 1.
    for (int32_t posture = 0; posture < 6; ++posture) {
        const bool alertPosture = posture >= kStandAlert;
        for (int32_t move = 0; move < 13; ++move) {
            const int32_t slot = PostureMoveSlot(posture, move);
            if (alertPosture && !alert) {
                Copy(slot, 0, PostureMoveSlot(posture - 3, move));
                Copy(slot, 1, PostureMoveSlot(posture - 3, move));
                continue;
            }
            const int32_t idle = PostureMoveSlot(posture, kIdleEmote);
            // Lower part: the parent skeleton levels.
            if (!Filled(slot, 1))
                for (int32_t l = 1; l < ctx_.levelCount && !Filled(slot, 1); ++l) {
                    Fill(slot, 1, Own(ctx_.levels[l], weaponBank, slot, 1), true);
                    if (!Filled(slot, 1)) FromChain(slot, 1, ctx_.levels[l], -1);
                }
            // Upper part.
            if (!Filled(slot, 0)) {
                // Turning changes only the legs, so the upper half reuses the idle of the same
                // posture. The crouched look-around does likewise, and the alert crouch can fall
                // back further to the plain crouch's idle.
                if (move == kTurnLeft || move == kTurnRight) {
                    Copy(slot, 0, idle);
                } else if (move == kIdleLookAround && (posture == kCrouch || posture == kCrouchAlert)) {
                    Copy(slot, 0, idle);
                    if (posture == kCrouchAlert) Copy(slot, 0, PostureMoveSlot(kCrouch, kIdleEmote));
                } else if (!alertPosture) {
                    FromChainAllLevels(slot, 0, -1);
                } else if (ctx_.alertAncestor >= 0) {
                    FromChainAllLevels(slot, 0, ctx_.alertAncestor);
                }
            }
            for (int32_t part = 0; part < 2; ++part) {
                if (Filled(slot, part)) continue;
                // Last resort for a move that is still empty. An alert posture takes the entry of
                // the slot before it. At a root skeleton, moves up to kTurnRight also take the
                // posture's idle and then the standing idle. Later moves at plain postures stay
                // empty.
                if (alertPosture) Copy(slot, part, slot - 1);
                if (ctx_.rootSkeleton && move <= kTurnRight && !Filled(slot, part)) {
                    Copy(slot, part, idle);
                    Copy(slot, part, PostureMoveSlot(kStand, kIdleEmote));
                }
            }
        }
    }
    // Basic slots come last because the sprint borrows the standing run, which the loop above has
    // settled by now.
    for (int32_t slot = 0; slot < kFirstPostureMoveSlot; ++slot) {
        const bool jumpLike = (slot >= kJumpForward && slot <= kJumpRight) || slot == kJetpackHover;
        for (int32_t part = 0; part < 2; ++part) {
            if (Filled(slot, part)) continue;
            if (part == 1) FromLevels(slot, 1, 1, weaponBank);
            // Copying the jump comes before the ancestor search, so a bank with its own jump uses
            // it for every direction instead of an ancestor's directional one. The sprint likewise
            // prefers this bank's run. Only upper halves go on to the ancestors.
            if (jumpLike) Copy(slot, part, kJump);
            if (slot == kSprint) Copy(slot, part, PostureMoveSlot(kStand, kRunForward));
            if (part == 0 && !Filled(slot, 0)) FromChainAllLevels(slot, 0, -1);
        }
    }
    ResolveExtras();
}

// ---- reference points ----

Vector3 OffsetPoint(const Vector3& offset, const Matrix4& m) {
    // The offset is given in the bone's own axes. The transform applies the bone's rotation as
    // well as its position, so the point follows the bone as it turns.
    Vector3 out;
    D3DXVec3TransformCoord(&out, &offset, &m);
    return out;
}

// Mean of the bone's offset point over four samples of a posture movement.
bool AveragedPoint(int32_t bank, int32_t posture, int32_t move, uint32_t bone, const Vector3& offset, Vector3* out) {
    // GetMoveAnimation takes the posture and an alert flag separately, so posture 4 is passed as 1
    // with alert set.
    const bool alertPosture = posture >= kStandAlert;
    const int32_t plain = alertPosture ? posture - 3 : posture;
    const SoldierAnimation* upper = GetMoveAnimation(move, plain, bank, alertPosture);
    if (upper == nullptr || upper->animation == nullptr) {
        // A missing walk or run forward uses the other, and a missing run backward uses the walk
        // backward. Other moves have no substitute and fail, leaving out untouched so that the
        // caller's default remains.
        const int32_t other = move == kWalkForward ? kRunForward : move == kRunForward ? kWalkForward
                            : move == kRunBackward ? kWalkBackward : -1;
        if (other < 0) return false;
        move = other;
        upper = GetMoveAnimation(move, plain, bank, alertPosture);
        if (upper == nullptr || upper->animation == nullptr) return false;
    }
    const Animation* lower = Of(GetMoveAnimationLower(move, plain, bank, alertPosture));
    const AnimSkeleton* skeleton = GetSoldierAnimationSkeleton(bank);
    Vector3 sum(0, 0, 0);
    // Samples at 0, 1/4, 1/2 and 3/4 of the upper animation's length; the end is left out. The
    // lower animation is read at the same times, not scaled to its own length.
    for (int i = 0; i < 4; ++i) {
        Matrix4 m;
        if (!SampleAnimationBone(skeleton, upper->animation, upper->Length() * 0.25f * i, lower, upper->Length() * 0.25f * i, bone, &m)) return false;
        sum += OffsetPoint(offset, m);
    }
    *out = sum * 0.25f;
    return true;
}

// Fills three arrays that share one index layout: 0 to 15 for four postures by four moves, 16 for
// the jump, and 19 onward for the extras in heads and torsos. Body points 17 and 18 are not
// measured and keep their defaults.
void MeasureReferencePoints(int32_t bank) {
    Vector3 heads[kReferenceBodyPoints], torsos[kReferenceBodyPoints], pivots[kReferencePivotPoints];
    // Start from the unmeasured points: what no animation shows keeps its posture's default.
    for (int32_t i = 0; i < kReferenceBodyPoints; ++i) {
        GetDefaultSoldierReferencePoint(kReferenceHead, i, &heads[i]);
        GetDefaultSoldierReferencePoint(kReferenceTorso, i, &torsos[i]);
    }
    for (int32_t i = 0; i < kReferencePivotPoints; ++i) GetDefaultSoldierReferencePoint(kReferencePivot, i, &pivots[i]);
    const AnimSkeleton* skeleton = GetSoldierAnimationSkeleton(bank);
    const uint32_t head = 0x8AFDF5E4u, chest = 0xE5B51072u;
    // Uses one pivot bone where the skeleton has it and another where it does not, so skeletons
    // with different joints can share this code.
    const uint32_t pivot = skeleton != nullptr && skeleton->FindJoint(0x8C1C9BBAu) >= 0 ? 0x8C1C9BBAu : 0x93E93819u;
    static constexpr int32_t kPostures[4] = {kStand, kStandAlert, kCrouch, kCrouchAlert};
    static constexpr int32_t kMoves[4] = {kIdleEmote, kWalkForward, kRunBackward, kRunForward};
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 4; ++k) {
            // Posture first, then move: the crouch (i = 2) running forward (k = 3) lands at index
            // 11. The order of kPostures and kMoves therefore fixes the meaning of the stored
            // points.
            const int32_t n = 4 * i + k;
            const bool alertPosture = kPostures[i] >= kStandAlert;
            AveragedPoint(bank, kPostures[i], kMoves[k], head, Vector3(0.035f, 0.03f, 0.0f), &heads[n]);
            AveragedPoint(bank, kPostures[i], kMoves[k], chest, Vector3(-0.12f, 0.12f, 0.0f), &torsos[n]);
            const Vector3 offset = alertPosture ? Vector3(0.1f, 0.05f, 0.0f) : Vector3(0.26f, -0.04f, 0.0f);
            // A measured pivot is placed on the x = 0 plane. A failed measurement skips this and
            // keeps the default point as it is.
            if (AveragedPoint(bank, kPostures[i], kMoves[k], pivot, offset, &pivots[n])) pivots[n].x = 0.0f;
        }
    const SoldierAnimation* jump = GetBasicAnimation(kJump, bank);
    if (jump != nullptr && jump->animation != nullptr) {
        const Animation* lower = Of(GetBasicAnimationLower(kJump, bank));
        Matrix4 m;
        // The jump is sampled once, at its end, and not averaged.
        if (SampleAnimationBone(skeleton, jump->animation, jump->Length(), lower, jump->Length(), head, &m))
            heads[16] = OffsetPoint(Vector3(0.035f, 0.03f, 0.0f), m);
        if (SampleAnimationBone(skeleton, jump->animation, jump->Length(), lower, jump->Length(), chest, &m))
            torsos[16] = OffsetPoint(Vector3(-0.12f, -0.05f, 0.0f), m);
        Matrix4 start;
        const SoldierAnimation* idle = GetMoveAnimation(kIdleEmote, kStand, bank, false);
        // Unlike the other pivots this is a displacement: the bone's position at the end of the
        // jump minus its position at the start of the standing idle. Both samples must succeed,
        // and the test on idle has to precede the use of its animation.
        if (SampleAnimationBone(skeleton, jump->animation, jump->Length(), lower, jump->Length(), 0x16E27226u, &m) &&
            idle != nullptr &&
            SampleAnimationBone(skeleton, idle->animation, 0.0f,
                                Of(GetMoveAnimationLower(kIdleEmote, kStand, bank, false)), 0.0f, 0x16E27226u, &start))
            pivots[16] = m.Row(3) - start.Row(3);
    }
    for (int32_t e = 0; e < GetAnimationBankNameCount() && e < kMaxExtras; ++e) {
        Matrix4 m;
        if (SampleExtraBone(bank, e, head, &m)) heads[19 + e] = OffsetPoint(Vector3(0.035f, 0.03f, 0.0f), m);
        if (SampleExtraBone(bank, e, chest, &m)) torsos[19 + e] = OffsetPoint(Vector3(-0.12f, 0.12f, 0.0f), m);
    }
    SetSoldierReferencePoints(bank, heads, torsos, pivots, GetAnimationBankNameCount());
}

// The default sets: "human", else "human_0", "human_1" ... while they exist;
// the first set's skeleton is the default one.
void RegisterDefaultSets() {
    // Drops every registered set, including those of other levels and weapon banks, which are
    // registered again when next needed. Both the creation of the manager and each build call it,
    // so that the build does not search stale sets.
    Manager& m = *s_manager;
    m.setCount = 0;
    m.registeredLevels = 0;
    m.defaultSkeleton = nullptr;
    ForNumberedBanks("human", [](const RedAnimation* red) { AddSet(red, 0, 0); });
    // The "human" sets are entered as level 0, so its bit is set by hand. If none were found the
    // bit stays clear and RegisterSkeletonSets can still try the level's own name.
    m.registeredLevels = m.setCount > 0 ? 1u : 0u;
    for (int32_t i = 0; i < m.setCount && m.defaultSkeleton == nullptr; ++i) m.defaultSkeleton = m.sets[i].red->GetSkeleton();
    if (m.defaultSkeleton == nullptr)
        if (const RedAnimation* red = SkeletonRed("human")) m.defaultSkeleton = red->GetSkeleton();   // a skeleton alone
    SetSoldierJointTranslates(m.defaultSkeleton);
    ComputeSoldierBodyMasks(m.defaultSkeleton, &m.defaultUpperMask, &m.defaultLowerMask);
}

// ---- the usage list ----

void Unlink(int32_t i) {
    // The animator must be in the list. For one that is not, the missing neighbours would read as
    // "first and last" and the head and tail would be overwritten.
    Manager& m = *s_manager;
    if (m.prev[i] >= 0) m.next[m.prev[i]] = m.next[i]; else m.head = m.next[i];
    if (m.next[i] >= 0) m.prev[m.next[i]] = m.prev[i]; else m.tail = m.prev[i];
    m.prev[i] = m.next[i] = kNoRank;
    --m.count;
}

// Adds at the most recently used end. The animator must not be linked already, so
// TouchSoldierAnimator unlinks it first.
void Append(int32_t i) {
    Manager& m = *s_manager;
    m.prev[i] = m.tail;
    m.next[i] = kNoRank;
    if (m.tail >= 0) m.next[m.tail] = i; else m.head = i;
    m.tail = i;
    ++m.count;
}

int32_t IndexOf(const SoldierAnimator* animator) {
    if (s_manager == nullptr || animator == nullptr) return -1;
    const std::ptrdiff_t i = animator - s_manager->animators;
    return i >= 0 && i < kSoldierAnimators ? static_cast<int32_t>(i) : -1;
}

}  // namespace

int32_t SoldierAnimation::Frames() const { return animation != nullptr ? animation->frameCount : 0; }

// n frames span n - 1 intervals: 31 frames last 1 s. A single frame or a missing animation has
// length 0.
float SoldierAnimation::Length() const {
    const int32_t frames = Frames();
    return frames > 1 ? static_cast<float>(frames - 1) / 30.0f : 0.0f;
}

// Keeps speeds in hundredths of a metre per second, shifted by kSpeedBias so that negative speeds
// fit an unsigned field. 3.5 is stored as 350 + kSpeedBias and -0.9 as kSpeedBias - 90. Results
// are limited to 0 to 32767, and a NaN or infinity is stored as standing still.
uint16_t SoldierAnimation::StoreSpeed(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond)) return kSpeedBias;
    const float stored = std::round(metresPerSecond * 100.0f) + kSpeedBias;
    return static_cast<uint16_t>(stored < 0.0f ? 0.0f : stored > 32767.0f ? 32767.0f : stored);
}

// Safe to repeat: an existing manager is kept. It only registers the default sets; the usage list
// stays empty and no animator can be acquired until BuildSoldierAnimationTables has run. If memory
// runs out, s_manager stays null.
void CreateSoldierAnimationManager() {
    if (s_manager != nullptr) return;
    s_manager = new (std::nothrow) Manager();
    if (s_manager == nullptr) return;
    Manager& m = *s_manager;
    for (BankTable& t : m.tables) t = BankTable{};
    for (int32_t i = 0; i < kSoldierAnimators; ++i) m.prev[i] = m.next[i] = kNoRank;
    RegisterDefaultSets();
    // The static makes the hook register once per run, although the manager is created anew for
    // later levels.
    static const bool s_hooked = MemHeapAddLevelDiscardHook([](const void*, const void*) {
        // The sets and animations are the level's.
        DestroySoldierAnimationManager();
    });
    (void)s_hooked;
}

// Also frees what every pointer from the getters refers to, so animations and animators must not
// be kept across this call. The reference points and parameters are dropped even when there is no
// manager.
void DestroySoldierAnimationManager() {
    if (s_manager != nullptr) {
        // Live soldiers drop their pointers into the pool.
        for (SoldierAnimator& a : s_manager->animators)
            if (EntitySoldier* owner = a.GetOwner(); owner != nullptr && IsLiveEntity(owner) && owner->GetAnimator() == &a)
                owner->SetAnimator(nullptr);
        delete s_manager;
        s_manager = nullptr;
    }
    ClearSoldierReferencePoints();
    FreeSoldierAnimationParams();
}

bool HasSoldierAnimationManager() { return s_manager != nullptr; }
bool SoldierAnimationTablesBuilt() { return s_manager != nullptr && s_manager->built; }

// Rebuilds everything from the start and can be called again. Names and default parameters must
// exist before the pairs are built, because Own reads both. Reference points come after the
// tables, as they are sampled from the finished entries.
void BuildSoldierAnimationTables() {
    CreateSoldierAnimationManager();
    if (s_manager == nullptr) return;
    Manager& m = *s_manager;
    BuildSoldierAnimationNameTable();
    AddComboNamesToNameTable();
    BuildDefaultSoldierAnimationParams(true);
    RegisterDefaultSets();
    for (BankTable& t : m.tables) t = BankTable{};
    for (SoldierAnimationBankStats& s : m.stats) s = SoldierAnimationBankStats{};
    // Hands the whole pool out again, which is possible only because the tables that pointed into
    // it were cleared just above.
    m.poolUsed = 0;

    TableBuilder builder;
    // Tries every skeleton with every weapon bank; combinations that do not form a bank are
    // skipped.
    for (int32_t s = FirstSkeletonBank(); s >= 0; s = NextSkeletonBank(s))
        for (int32_t w = FirstWeaponBank(); w >= 0; w = NextWeaponBank(w))
            if (const int32_t bank = FindSoldierAnimationBank(s, w); bank >= 0 && bank < kBanks) builder.BuildPair(bank, s, w);
    DestroySoldierAnimationNameTable();

    // The animators, bound to the default skeleton, in the usage list.
    m.head = m.tail = -1;
    m.count = 0;
    for (int32_t i = 0; i < kSoldierAnimators; ++i) {
        // A rebuild takes all animators from their owners and lists them in index order, so
        // animator 0 is the first to be reused.
        m.animators[i].SetOwner(nullptr);
        m.prev[i] = m.next[i] = kNoRank;
        Append(i);
    }
    m.built = true;

    // The reference matrix is the bone's pose halfway through the jetpack hover of bank 0. Without
    // that animation, or if sampling fails, it is the identity.
    const SoldierAnimation* hover = GetBasicAnimation(kJetpackHover, 0);
    if (hover == nullptr || !SampleAnimationBone(GetSoldierAnimationSkeleton(0), hover->animation, hover->Length() * 0.5f,
                                                 Of(GetBasicAnimationLower(kJetpackHover, 0)), hover->Length() * 0.5f,
                                                 0xE5B51072u, &m.reference))
        m.reference = Matrix4::Identity();

    ClearSoldierReferencePoints();
    for (int32_t bank = 0; bank < GetSoldierAnimationBankCount() && bank < kBanks; ++bank) {
        const AnimSkeleton* skeleton = GetSoldierAnimationSkeleton(bank);
        // The first bank whose skeleton has this joint ends the loop, so the banks after it are
        // not measured either, whatever their skeletons.
        if (skeleton != nullptr && skeleton->FindJoint(0x7A89C91Fu) >= 0) break;
        MeasureReferencePoints(bank);
    }

    for (int32_t bank = 0; bank < GetSoldierAnimationBankCount() && bank < kBanks; ++bank) {
        const BankTable& t = m.tables[bank];
        SoldierAnimationBankStats& stats = m.stats[bank];
        for (int32_t e = 0; e < kSoldierTableEntries; ++e) {
            // Each non-null half counts as one part, so an entry with both halves adds 2. Own
            // parts are a subset of these.
            stats.parts += (t.upper[e] != nullptr) + (t.lower[e] != nullptr);
            stats.own += (t.upper[e] != nullptr && t.ownUpper[e]) + (t.lower[e] != nullptr && t.ownLower[e]);
        }
        const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);
        const SkeletonBank* s = pair != nullptr ? GetSkeletonBank(pair->skeleton) : nullptr;
        const WeaponBank* w = pair != nullptr ? GetWeaponBank(pair->weaponBank) : nullptr;
        SK_LOG(LOG_INFORM, "soldier animation bank %d (%s, %s): %d of %d parts, %d own", bank, s ? s->name : "?",
               w ? w->name : "?", stats.parts, kSoldierParts, stats.own);
    }
    SK_LOG(LOG_INFORM, "soldier animators: %d", m.count);
}

// Goes from the least recently used animator onward and returns the first that no player's soldier
// holds. It changes neither the list nor the owner; the caller has to set the owner and touch the
// animator, or the next call may return the same one.
SoldierAnimator* AcquireSoldierAnimator() {
    if (!SoldierAnimationTablesBuilt()) return nullptr;
    Manager& m = *s_manager;
    for (int32_t i = m.head; i >= 0; i = m.next[i]) {
        SoldierAnimator& a = m.animators[i];
        EntitySoldier* owner = a.GetOwner();
        // An element's animator is kept while the element draws it.
        if (owner == nullptr && a.GetElement() != nullptr && a.FramesSinceUpdate() <= 1) continue;
        // Free means no owner, an owner without a player index, or an owner that no longer points
        // back to this animator.
        if (owner == nullptr || owner->GetPlayerIndex() < 0 || owner->GetAnimator() != &a) return &a;
    }
    // With every animator in use, the least recently used one is returned all the same, so the
    // caller may receive one that still has an owner.
    return m.head >= 0 ? &m.animators[m.head] : nullptr;
}

void TouchSoldierAnimator(SoldierAnimator* animator) {
    const int32_t i = IndexOf(animator);
    if (i < 0 || s_manager->tail == i) return;
    Unlink(i);
    Append(i);
}

SoldierAnimator* GetSoldierAnimator(int32_t index) {
    return SoldierAnimationTablesBuilt() && index >= 0 && index < kSoldierAnimators ? &s_manager->animators[index]
                                                                                    : nullptr;
}

// Rank 0 is the least recently used, the next in line for reuse. The result is -1 for null or for
// an animator not in the list.
int32_t SoldierAnimatorUsageRank(const SoldierAnimator* animator) {
    const int32_t target = IndexOf(animator);
    if (target < 0) return -1;
    int32_t rank = 0;
    for (int32_t i = s_manager->head; i >= 0; i = s_manager->next[i], ++rank)
        if (i == target) return rank;
    return -1;
}

const SoldierAnimation* GetSlotAnimation(int32_t bank, int32_t slot) {
    // Checks the slot before mapping it, so the -1 that the slot helpers return for bad arguments
    // ends as null here.
    if (!ValidBank(bank) || slot < 0 || slot >= kSoldierSlots) return nullptr;
    return s_manager->tables[bank].upper[EntryOfSlot(slot)];
}

const SoldierAnimation* GetSlotAnimationLower(int32_t bank, int32_t slot) {
    if (!ValidBank(bank) || slot < 0 || slot >= kSoldierSlots) return nullptr;
    return s_manager->tables[bank].lower[EntryOfSlot(slot)];
}

namespace {
int32_t MoveSlot(int32_t move, int32_t posture, bool alert) {
    if (move < 0 || move >= 13 || posture < 0) return -1;
    // Accepts either form of posture: 1 and 4 both give 4 with alert set and 1 without it.
    // SampleMoveBone relies on this when it passes an alert posture unchanged.
    return PostureMoveSlot(posture % 3 + (alert ? 3 : 0), move);
}
int32_t ActionSlot(int32_t posture, int32_t action) {
    return posture >= 0 && posture < 6 && action >= 0 && action < 6 ? PostureActionSlot(posture, action) : -1;
}
int32_t BasicSlot(int32_t basic) { return basic >= 0 && basic < kFirstPostureMoveSlot ? basic : -1; }
}  // namespace

const SoldierAnimation* GetMoveAnimation(int32_t move, int32_t posture, int32_t bank, bool alert) {
    return GetSlotAnimation(bank, MoveSlot(move, posture, alert));
}
const SoldierAnimation* GetMoveAnimationLower(int32_t move, int32_t posture, int32_t bank, bool alert) {
    return GetSlotAnimationLower(bank, MoveSlot(move, posture, alert));
}
const SoldierAnimation* GetBasicAnimation(int32_t basic, int32_t bank) { return GetSlotAnimation(bank, BasicSlot(basic)); }
const SoldierAnimation* GetBasicAnimationLower(int32_t basic, int32_t bank) {
    return GetSlotAnimationLower(bank, BasicSlot(basic));
}
const SoldierAnimation* GetActionAnimation(int32_t posture, int32_t bank, int32_t action) {
    return GetSlotAnimation(bank, ActionSlot(posture, action));
}
const SoldierAnimation* GetActionAnimationLower(int32_t posture, int32_t bank, int32_t action) {
    return GetSlotAnimationLower(bank, ActionSlot(posture, action));
}

uint32_t GetExtraAnimation(int32_t bank, int32_t index) {
    if (!ValidBank(bank) || index < 0 || index >= kMaxExtras) return 0;
    return s_manager->tables[bank].extras[index];
}

const Animation* FindDefaultAnimation(uint32_t nameHash) {
    // 0 is the "none" value of GetExtraAnimation and is refused before the search. Every
    // registered set is searched, weapon bank sets included, in order of registration, so the
    // "human" sets come first.
    if (s_manager == nullptr || nameHash == 0) return nullptr;
    for (int32_t i = 0; i < s_manager->setCount; ++i)
        if (const Animation* a = AnimationSet::Find(s_manager->sets[i].red->GetAnimationSet(), nameHash)) return a;
    return nullptr;
}

int32_t GetSoldierAnimationFrames(int32_t bank, uint32_t animationHash) {
    // The unsuffixed names of the slots below the combos, by NameHash.
    static uint32_t s_hashes[kFirstComboSlot];
    static bool s_ready = false;
    // The hashes are computed on the first call and kept for the rest of the run. They use
    // HashName, not the HashNameCrc of the animation sets, so the two kinds of hash cannot be
    // swapped.
    if (!s_ready) {
        for (int32_t slot = 0; slot < kFirstComboSlot; ++slot) s_hashes[slot] = HashName(SoldierAnimationName(slot, 2).c_str());
        s_ready = true;
    }
    for (int32_t slot = 0; slot < kFirstComboSlot; ++slot)
        if (s_hashes[slot] == animationHash) {
            // Prefers the lower half's frame count and uses the upper half's only when the legs
            // are empty. An unknown hash or an empty slot gives 0.
            const SoldierAnimation* a = GetSlotAnimationLower(bank, slot);
            if (a == nullptr) a = GetSlotAnimation(bank, slot);
            return a != nullptr ? a->Frames() : 0;
        }
    return 0;
}

AnimSkeleton* GetSoldierAnimationSkeleton(int32_t bank) {
    const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);
    return pair != nullptr ? SkeletonOfLevel(pair->skeleton) : nullptr;
}

AnimSkeleton* GetDefaultSoldierSkeleton() { return s_manager != nullptr ? s_manager->defaultSkeleton : nullptr; }

void GetDefaultSoldierMasks(uint32_t* upperMask, uint32_t* lowerMask) {
    if (upperMask != nullptr) *upperMask = s_manager != nullptr ? s_manager->defaultUpperMask : 0;
    if (lowerMask != nullptr) *lowerMask = s_manager != nullptr ? s_manager->defaultLowerMask : 0;
}

void SetSoldierJointTranslates(AnimSkeleton* skeleton) {
    if (skeleton == nullptr) return;
    // Turns translation off for every joint but joint 0, then back on for the few that need it, so
    // the outcome does not depend on earlier flags. Which joints those are depends on the marker
    // joint the skeleton has; the tests run in order and the first match decides. Listed joints
    // that the skeleton lacks are skipped.
    for (int j = 1; j < skeleton->GetJointCount(); ++j) skeleton->SetJointTranslates(j, false);
    auto set = [skeleton](uint32_t bone) {
        if (const int j = skeleton->FindJoint(bone); j >= 0) skeleton->SetJointTranslates(j, true);
    };
    if (skeleton->FindJoint(0x7A89C91Fu) >= 0) {
        set(0x16E27226u);
    } else if (skeleton->FindJoint(0x93E93819u) >= 0) {
        for (uint32_t bone : {0x16E27226u, 0x8AFDF5E4u, 0x98B5D322u, 0xA1296ED1u, 0x3CE47EDCu, 0x0578C32Fu}) set(bone);
    } else {
        set(0x16E27226u);
        set(0x2B960099u);
    }
}

const Matrix4& GetSoldierReferenceMatrix() {
    static const Matrix4 s_identity = Matrix4::Identity();
    // Returns a reference into the manager, valid only until it is destroyed, so callers that need
    // the matrix for longer should copy it.
    return s_manager != nullptr ? s_manager->reference : s_identity;
}

bool SampleMoveBone(int32_t bank, int32_t posture, int32_t move, uint32_t bone, float time, Matrix4* out) {
    const bool alert = posture >= kStandAlert;
    const SoldierAnimation* upper = GetMoveAnimation(move, posture, bank, alert);
    const SoldierAnimation* lower = GetMoveAnimationLower(move, posture, bank, alert);
    // Both halves must be present here, although SampleAnimationBone could let one serve for both.
    if (Of(upper) == nullptr || Of(lower) == nullptr) return false;
    return SampleAnimationBone(GetSoldierAnimationSkeleton(bank), upper->animation, time, lower->animation, time, bone,
                               out);
}

bool SampleBasicBone(int32_t bank, uint32_t bone, float time, Matrix4* out) {
    const SoldierAnimation* upper = GetBasicAnimation(kJump, bank);
    const SoldierAnimation* lower = GetBasicAnimationLower(kJump, bank);
    if (Of(upper) == nullptr || Of(lower) == nullptr) return false;
    return SampleAnimationBone(GetSoldierAnimationSkeleton(bank), upper->animation, time, lower->animation, time, bone,
                               out);
}

bool SampleSlotBone(int32_t bank, int32_t slot, uint32_t bone, float time, Matrix4* out) {
    const SoldierAnimation* upper = GetSlotAnimation(bank, slot);
    if (Of(upper) == nullptr) return false;
    const Animation* lower = Of(GetSlotAnimationLower(bank, slot));
    float lowerTime = time;
    if (lower == nullptr) {
        // The standing idle at its start holds the legs.
        lower = Of(GetMoveAnimationLower(kIdleEmote, kStand, bank, false));
        // Only the legs are frozen at time 0; the upper half still plays at the requested time.
        lowerTime = 0.0f;
        if (lower == nullptr) return false;
    }
    return SampleAnimationBone(GetSoldierAnimationSkeleton(bank), upper->animation, time, lower, lowerTime, bone, out);
}

bool GetAnimationBonePose(int32_t bank, uint8_t animation, uint32_t bone, float time, Matrix4* out) {
    const int32_t slot = ComboSlot(animation);
    // The animation number is a combo index. One whose slot lies outside the combo range gives
    // false.
    return IsComboSlot(slot) && SampleSlotBone(bank, slot, bone, time, out);
}

bool SampleBankAnimationsBone(int32_t bank, const Animation* upper, float time, const Animation* lower,
                              float lowerTime, uint32_t bone, Matrix4* out) {
    return SampleAnimationBone(GetSoldierAnimationSkeleton(bank), upper, time, lower, lowerTime, bone, out);
}

bool SampleActionBone(int32_t action, uint32_t bone, float time, Matrix4* out) {
    // Uses the standing posture of bank 0. An action outside 0 to 5 becomes slot -1, finds no
    // animation and returns false.
    return SampleSlotBone(0, ActionSlot(kStand, action), bone, time, out);
}

bool SampleExtraBone(int32_t bank, int32_t extra, uint32_t bone, Matrix4* out) {
    // A bank or extra index out of range gives hash 0, which finds nothing, so
    // MeasureReferencePoints can try every extra without checking first. One animation then drives
    // both halves.
    const Animation* a = FindDefaultAnimation(GetExtraAnimation(bank, extra));
    if (a == nullptr) return false;
    return SampleAnimationBone(GetSoldierAnimationSkeleton(bank), a, kExtraPoseTime, a, kExtraPoseTime, bone, out);
}

SoldierAnimationBankStats GetSoldierAnimationBankStats(int32_t bank) {
    return ValidBank(bank) ? s_manager->stats[bank] : SoldierAnimationBankStats{};
}

void PrepareSoldierAnimator() { BuildSoldierAnimationTables(); }

void ReleaseSoldierAnimator() {
    DestroySoldierAnimationManager();
    DestroySoldierAnimationNameTable();
}
