/*
 * Stores typed points with a facing in a grid and answers box searches over them for AI units. A
 * hint is created from pool memory, given its properties and then inserted; until that last step
 * no search can find it. The searches share one collector, which filters by type, claim and an
 * optional post test and stops when the caller's array is full. Grid, count and pool are shared
 * state that SetupHints and CleanupHints reset together, after which hint pointers from before
 * must not be used.
 */
#include "Source/ai/BaseHint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/NavigatorDetours.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/collision/TreeGrid.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kGridClass = 1;
constexpr float kFinestCell = 16.0f;
constexpr float kHintSize = 1.0f;
constexpr uint32_t kHintCapacity = 350;
constexpr float kLongClaim = 10.0f;
constexpr int32_t kNoHintsWeaponKind = 4;
constexpr float kPauseReach = 5.0f;
constexpr int32_t kPauseCandidates = 10;
// Least dot product of the hint's facing and the way; for unit vectors, 0.5 is an angle of 60
// degrees.
constexpr float kPauseAgreement = 0.5f;
// Sets the lowest bit of both posture sets, so each random posture is 0 until a property changes
// it.
constexpr uint16_t kDefaultOptions = (1u << 8) | (1u << 10);

// "TYPE" hashes and their bits, in bit order.
constexpr uint32_t kTypeHashes[8] = {HashName("5"), HashName("4"), HashName("7"), HashName("6"),
                                     HashName("1"), HashName("0"), HashName("2"), HashName("8")};

// Made by the first Insert and owned here; null means that no hint can be found.
TreeGrid* s_grid = nullptr;
int32_t s_count = 0;

void DiscardLevelHints(const void*, const void*) { CleanupHints(); }

TreeGrid* Grid() {
    if (s_grid == nullptr) {
        const float e = GetObstacleGridExtent();
        // A failed allocation leaves the pointer null, so the next call tries again.
        s_grid = new (std::nothrow) TreeGrid(kFinestCell, Vector3(-e, 0.0f, -e), Vector3(e, 0.0f, e));
    }
    return s_grid;
}

// A uniformly random set bit (0 or 1) of a two-bit set (0 when none is set).
int32_t RandomSetBit(uint32_t set, int32_t last) {
    // Without this check an empty set would keep the loop below running forever.
    if ((set & 3) == 0) return 0;
    for (;;) {
        // A draw that hits no set bit is repeated, which keeps the set bits equally likely. With
        // set 2, draws of 0 and 2 are rejected and 1 is returned. Higher bits of the set are
        // ignored, so callers may pass the shifted options unmasked.
        const int32_t bit = AIRandomInt(0, last);
        if (bit < 2 && (set & (1u << bit)) != 0) return bit;
    }
}

bool CarriesNoHintsWeapon(GameObject* unit) {
    Controllable* c = unit->GetControllable();
    return c != nullptr && GetWeaponKindCode(c->GetActiveWeapon()) == kNoHintsWeaponKind;
}

struct HintSearch : TreeGridContext {
    bool (*keep)(const BaseHint*, const void*) = nullptr;   // the typed forms' further filter
    const void* keepContext = nullptr;
    uint32_t typeMask = 0;
    bool skipClaimed = false;
    int32_t max = 0;
    // Both the number found and the next free index in out.
    int32_t count = 0;
    BaseHint** out = nullptr;
};

// A linked post that still stands and whose host is of the unit's side (any
// post without a unit); an unlinked or gone post fails.
bool PostPassesTeamTest(CommandPost* post, const GameObject* unit) {
    if (post == nullptr) return false;
    if (unit == nullptr) return true;
    const GameObject* host = post->GetHost();
    return host != nullptr && host->IsFriendOf(unit);
}

}  // namespace

MemoryPool& GetHintPool() {
    static MemoryPool s_pool("BaseHint", sizeof(BaseHint));
    return s_pool;
}

void SetupHints() {
    // The static initialiser adds the hook once, however often SetupHints runs.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelHints);
    (void)s_hooked;
    // Old hints go first, so the pool's layout is not changed under them.
    CleanupHints();
    MemoryPool& pool = GetHintPool();
    pool.SetLayout(kHintCapacity, pool.GetElementSize(), pool.GetGrowth());
}

void CleanupHints() {
    // The grid must go before the pool's blocks are reset, because its hints live in those blocks.
    delete s_grid;   // takes every hint out
    s_grid = nullptr;
    s_count = 0;
    GetHintPool().ResetBlocks();
}

int32_t GetHintCount() { return s_count; }

uint8_t BaseHint::TypeOfHash(uint32_t typeHash) {
    for (int i = 0; i < 8; ++i)
        if (kTypeHashes[i] == typeHash) return static_cast<uint8_t>(1u << i);
    return 0;
}

BaseHint* BaseHint::Create(const Matrix4& placement, uint32_t typeHash) {
    const uint8_t type = TypeOfHash(typeHash);
    // Type and placement are checked before memory is taken, so a rejected record leaves nothing
    // to give back.
    if (type == 0) return nullptr;
    if (!IsFiniteMatrix(placement)) {
        SK_LOG(LOG_WARNING, "hint of type 0x%02X: placement not finite, dropped", type);
        return nullptr;
    }
    MemoryPool& pool = GetHintPool();
    void* memory = pool.IsFull() ? nullptr : pool.Allocate();
    if (memory == nullptr) return nullptr;
    BaseHint* hint = new (memory) BaseHint;
    hint->SetClassMask(kGridClass);
    hint->position_ = placement.Row(3);
    hint->facing_ = placement.Row(2);
    hint->claim_.Init();
    // The low byte holds the type. Bits 8-9 hold the first postures, 10-11 the second and 12-13
    // the third option.
    hint->bits_ = static_cast<uint16_t>(type | kDefaultOptions);
    return hint;
}

void BaseHint::SetProperty(uint32_t nameHash, const char* text) {
    if (text == nullptr) return;
    if (nameHash == kPropPost) {
        postHost_ = text[0] != '\0' ? HashName(text) : 0;
        return;
    }
    if (nameHash != kPropFirstPostures && nameHash != kPropSecondPostures) return;
    const uint32_t v = static_cast<uint32_t>(std::strtol(text, nullptr, 10));
    if (nameHash == kPropFirstPostures) {
        // A value without either low bit keeps the old set, so a posture set never becomes empty.
        if ((v & 3) != 0) bits_ = static_cast<uint16_t>((bits_ & ~0x0300u) | ((v & 3) << 8));
        return;
    }
    if ((v & 3) != 0) bits_ = static_cast<uint16_t>((bits_ & ~0x0C00u) | ((v & 3) << 10));
    // The third option comes from bits 3 and 4 of the same number and is replaced even by zero.
    // "11" sets both second postures and bit 12; "8" keeps the second postures and sets bit 12.
    bits_ = static_cast<uint16_t>((bits_ & ~0x3000u) | (((v >> 3) & 3) << 12));
}

bool BaseHint::Insert() {
    TreeGrid* grid = Grid();
    // Refuses a hint that is already in the grid, so the count rises once per hint.
    if (grid == nullptr || IsInGrid() || !grid->Insert(this, position_, kHintSize, kHintSize)) return false;
    ++s_count;
    return true;
}

Matrix4 BaseHint::GetMatrix() const {
    Matrix4 m = Matrix4::Identity();
    const Vector3 up(0.0f, 1.0f, 0.0f);
    Vector3 right;
    D3DXVec3Cross(&right, &up, &facing_);
    const float l = D3DXVec3Length(&right);
    // A vertical facing has no cross product with up, so the x axis stands in and a division by
    // zero is avoided.
    right = l > 0.0f ? right * (1.0f / l) : Vector3(1.0f, 0.0f, 0.0f);
    Vector3 trueUp;
    // Facing (0,0,1) gives right (1,0,0) and up (0,1,0).
    D3DXVec3Cross(&trueUp, &facing_, &right);
    m.Row(0) = right;
    m.Row(1) = trueUp;
    m.Row(2) = facing_;
    m.Row(3) = position_;
    return m;
}

int32_t BaseHint::RandomFirstPosture() const { return RandomSetBit(bits_ >> 8, 2); }
int32_t BaseHint::RandomSecondPosture() const { return RandomSetBit(bits_ >> 10, 2); }
int32_t BaseHint::RandomThirdOption() const { return RandomSetBit(bits_ >> 12, 1); }

CommandPost* BaseHint::GetPost() const { return postHost_ != 0 ? FindCommandPostByHostId(postHost_) : nullptr; }

// A negative time leaves the claim's length to ClaimStamp; only type 0x10 passes its own.
bool BaseHint::IsClaimed() const { return claim_.IsClaimed(GetType() == kType10 ? kLongClaim : -1.0f); }

namespace {

int32_t CollectHints(uint32_t typeMask, GameObject* unit, const Vector3& point, float radius, int32_t max,
                     BaseHint** out, bool (*keep)(const BaseHint*, const void*), const void* keepContext) {
    // A positive max matters because the callback stores a hint before it compares the count.
    if (s_grid == nullptr || out == nullptr || max <= 0 || !std::isfinite(radius)) return 0;
    if (unit != nullptr && CarriesNoHintsWeapon(unit)) return 0;
    HintSearch q;
    q.classMask = kGridClass;
    q.keep = keep;
    q.keepContext = keepContext;
    q.typeMask = typeMask;
    // A search without a unit also returns claimed hints.
    q.skipClaimed = unit != nullptr;
    q.max = max;
    q.out = out;
    // The area is a box, so with radius 5 a hint 4 m off in both x and z is found although it is
    // 5.7 m away.
    const Vector3 r(radius, radius, radius);
    s_grid->QueryBoxLevels(
        point - r, point + r,
        [](TreeGridObject* e, TreeGridContext* c, float*) {
            auto* hq = static_cast<HintSearch*>(c);
            auto* h = static_cast<BaseHint*>(e);
            // Returning true goes on to the next hint; false ends the search.
            if ((h->GetType() & hq->typeMask) == 0 || (hq->skipClaimed && h->IsClaimed())) return true;
            if (hq->keep != nullptr && !hq->keep(h, hq->keepContext)) return true;
            hq->out[hq->count++] = h;
            return hq->count < hq->max;
        },
        &q);
    return q.count;
}

// The post forms' filters: the given post; the unit's side's posts (type 0x10 also keeps unlinked hints);
// the unit's side's posts no higher than the point.
struct SideTest {
    const GameObject* unit;
    const Vector3* point;
};

// An unlinked hint has a null post and would match a null argument, which is why
// FindHintsType2ForPost rejects null first.
bool OfPost(const BaseHint* h, const void* post) { return h->GetPost() == post; }

bool UnlinkedOrOfSide(const BaseHint* h, const void* c) {
    // Tests the stored hash, not the post, so a hint whose named post is gone is dropped and not
    // taken for unlinked.
    return h->GetPostHostHash() == 0 || PostPassesTeamTest(h->GetPost(), static_cast<const SideTest*>(c)->unit);
}

bool OfSideBelow(const BaseHint* h, const void* c) {
    const auto* t = static_cast<const SideTest*>(c);
    return PostPassesTeamTest(h->GetPost(), t->unit) && h->GetPosition().y <= t->point->y;
}

}  // namespace

int32_t FindHints(uint32_t typeMask, GameObject* unit, const Vector3& point, float radius, int32_t max,
                  BaseHint** out) {
    return CollectHints(typeMask, unit, point, radius, max, out, nullptr, nullptr);
}

int32_t FindHintsType1(GameObject* unit, const Vector3& point, BaseHint** out) {
    return FindHints(BaseHint::kType01, unit, point, 100.0f, 20, out);
}

int32_t FindHintsType2ForPost(GameObject* unit, const Vector3& point, CommandPost* post, BaseHint** out) {
    if (post == nullptr) return 0;
    return CollectHints(BaseHint::kType02, unit, point, 300.0f, 50, out, &OfPost, post);
}

int32_t FindHintsType4(GameObject* unit, const Vector3& point, float radius, int32_t max, BaseHint** out) {
    return FindHints(BaseHint::kPause, unit, point, radius, max, out);
}

int32_t FindHintsType8(GameObject* unit, const Vector3& point, float radius, BaseHint** out) {
    return FindHints(BaseHint::kType08, unit, point, radius, 30, out);
}

int32_t FindHintsType10(GameObject* unit, const Vector3& point, BaseHint** out) {
    const SideTest side{unit, &point};
    return CollectHints(BaseHint::kType10, unit, point, 100.0f, 3, out, &UnlinkedOrOfSide, &side);
}

int32_t FindHintsType20(GameObject* unit, const Vector3& point, BaseHint** out) {
    const SideTest side{unit, &point};
    // Takes the first match in grid order, which need not be the nearest.
    return CollectHints(BaseHint::kType20, unit, point, 80.0f, 1, out, &OfSideBelow, &side);
}

int32_t FindHintsType40(GameObject* unit, const Vector3& point, float radius, int32_t max, BaseHint** out) {
    return FindHints(BaseHint::kType40, unit, point, radius, max, out);
}

int32_t FindHintsType80(GameObject* unit, const Vector3& point, float radius, BaseHint** out) {
    return FindHints(BaseHint::kType80, unit, point, radius, 30, out);
}

bool FindPauseHint(GameObject* unit, const Vector3& way, Vector3* hint) {
    if (unit == nullptr || hint == nullptr) return false;
    const Matrix4& m = unit->GetMatrix();
    const Vector3 at = m.Row(3), forward = m.Row(2);
    BaseHint* found[kPauseCandidates];
    const int32_t n = FindHintsType4(unit, at, kPauseReach, kPauseCandidates, found);
    BaseHint* best = nullptr;
    // Starts at 25, which drops hints from the box's corners, then shrinks to the nearest hint
    // accepted so far.
    float bestSq = kPauseReach * kPauseReach;
    for (int32_t i = 0; i < n; ++i) {
        BaseHint* h = found[i];
        const Vector3 d = h->GetPosition() - at;
        const float dSq = d.x * d.x + d.z * d.z;
        const Vector3& facing = h->GetFacing();
        // Drops hints behind, exactly beside or at the unit's own place, where the dot product is
        // not positive.
        if (dSq > bestSq || d.x * forward.x + d.z * forward.z <= 0.0f) continue;
        if (facing.x * way.x + facing.z * way.z < kPauseAgreement) continue;
        // Runs only for hints that passed the tests above; a blocked one leaves the best so far
        // unchanged.
        if (IsUnitSegmentBlocked(at, h->GetPosition(), unit)) continue;
        best = h;
        bestSq = dSq;
    }
    if (best == nullptr) return false;
    // Claimed only once chosen, so the other candidates stay free for other units.
    best->Claim(unit);
    *hint = best->GetPosition();
    const Controllable* c = unit->GetControllable();
    const Character* who = c != nullptr ? c->GetCharacter() : nullptr;
    SK_LOG(LOG_VERBOSE, "character %d pauses at hint (%.1f %.1f)", who != nullptr ? who->GetIndex() : -1, hint->x,
           hint->z);
    return true;
}
