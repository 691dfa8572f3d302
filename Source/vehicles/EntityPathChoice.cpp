// EntityPathFollower's path choice and ambient flight: the plan at a path's
// end, the entry choice among the level's entity paths, heading toward the
// player, fly-bys, squadron gathering, attack runs with their break-away,
// flag chasing and orbits.
#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/FlagItem.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityPathFollower.h"
#include "Source/world/EntityFormation.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "Source/world/LevelBoundary.h"
#include "base/RandomGenerator.h"
#include "base/ScratchStack.h"
#include "base/VectorMath.h"

namespace {

// Decides where a path follower flies next and sets up the curve that takes it there. UpdatePlan
// checks whether a new plan is due; PlanNextPath then copies the squadron leader's path or asks
// ChooseEntityPath, and hands the choice to JoinPath. Heading to a point, attack runs, flag chases
// and orbits work without a path and set control points 0 to 3 themselves: the curve runs from
// point 1 to point 2, the outer two shape it, and t_ is the progress along it. Many choices are
// random, so equal situations can end differently.
constexpr uint32_t kOrbitRayMask = 0x9Au;
constexpr int kMaxDraws = 4;

float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }

// A zero or non-finite length gives the zero vector instead of a division by zero. HeadToward and
// Orbit test for that result.
Vector3 Normalised(const Vector3& v) {
    const float l = Length(v);
    return l > 0.0f && std::isfinite(l) ? v * (1.0f / l) : Vector3(0, 0, 0);
}

// Uniform in [-1, 1).
float Signed() { return RandomFloat() * 2.0f - 1.0f; }

// Team 0 on either side is no difference.
bool SameSide(int32_t a, int32_t b) { return a == 0 || b == 0 || a == b; }

// The local player's object (its character's controllable: remote, vehicle or unit).
GameObject* PlayerObject() {
    Character* c = GetLocalPlayerCharacter(0);
    Controllable* ctl = c != nullptr ? c->GetControllable() : nullptr;
    return ctl != nullptr ? ctl->GetEntity() : nullptr;
}

GameObject* CharacterObject(const Character* c) {
    Controllable* ctl = c != nullptr ? c->GetControllable() : nullptr;
    return ctl != nullptr ? ctl->GetEntity() : nullptr;
}

// A hit blocks a curve when it is an object whose bodies meet units or vehicles.
bool Blocks(CollisionObject* hit) {
    // Something that is not a game object does not block a curve here. HeadToward asks
    // CollisionSegmentBlocked instead, so this filter does not apply to it.
    if (hit == nullptr || hit->AsGameObject() == nullptr) return false;
    const CollisionModel* model = hit->GetModel();
    if (model == nullptr || model->GetBodyCount() == 0) return false;
    return !model->GetKindMask(2).IsEmpty() || !model->GetKindMask(8).IsEmpty();
}

// One way into a path: node 0 flown with direction +1, or the last node with -1. offset runs from
// the asking position to that node, and distanceSq is its squared length.
struct Candidate {
    EntityPath* path;
    int32_t node;
    int8_t direction;
    float distanceSq;
    Vector3 offset;
};

// The direction the path's lock allows: +1, -1 or 0 (both).
int LockOf(const EntityPath& path) {
    int lock = path.GetSide();
    // On a path with kFlag1 the first follower's direction replaces the path's own side, so later
    // ones join the same way round. Once the path is empty its own side counts again.
    if ((path.GetFlags() & EntityPath::kFlag1) != 0 && !path.GetFollowers().IsEmpty())
        if (const EntityPathFollower* f = path.GetFollowers().FirstObject()) lock = f->GetDirection();
    return lock;
}

// The node after the entry along the way in, for the curve test.
Vector3 NextNode(const Candidate& c) {
    const Vector3* p = c.path->GetNodePositionChecked(static_cast<uint32_t>(c.node + c.direction));
    const Vector3* entry = c.path->GetNodePositionChecked(static_cast<uint32_t>(c.node));
    return p != nullptr ? *p : entry != nullptr ? *entry : Vector3(0, 0, 0);
}

void Take(const Candidate& c, EntityPathChoice* out) {
    out->valid = true;
    out->path = c.path;
    out->node = c.node;
    out->direction = c.direction;
    out->distanceSq = c.distanceSq;
    out->offset = c.offset;
}

}  // namespace

// Game types 2 and 3 rule free flight out. Otherwise the low four bits of the controller's number
// decide: 0x1B has 11 and flies free, 0x17 has 7 and does not. A negative number counts as free.
bool EntityPathFollower::IsFreeFlying() const {
    const int32_t type = FlagItem::GetGameType();
    if (type == 2 || type == 3) return false;
    const int32_t r = GetControllerRandom();
    return r < 0 || (r & 0xF) >= 8;
}

// Tests the Catmull-Rom curve from p1 to p2 as a chain of straight rays; p0 and p3 only shape it.
// With 2 steps the rays run from t 0 to 0.5 and from 0.5 to 1. More steps follow a bend more
// closely but cost a ray cast each. Fewer than one step counts as clear.
bool EntityPathFollower::IsCurveClear(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                      GameObject* owner, int steps) {
    if (steps < 1) return true;
    const Vector3 a = p0 * -0.5f + p2 * 0.5f;
    const Vector3 b = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
    const Vector3 c = p0 * -0.5f + p1 * 1.5f - p2 * 1.5f + p3 * 0.5f;
    Vector3 from = p1;
    GameObject* const ignore[1] = {owner};
    for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        const Vector3 to = p1 + a * t + b * (t * t) + c * (t * t * t);
        CollisionObject* hit = nullptr;
        if (CollisionRayCastBetween(from, to, &hit, nullptr, ignore, owner != nullptr ? 1 : 0, 0, false) < 1.0f &&
            Blocks(hit))
            return false;
        from = to;
    }
    return true;
}

// ---- The plan ----

void EntityPathFollower::UpdatePlan(const SteeringContext& context, const Vector3* point, bool forced, bool rebuild) {
    // A plan is due when forced, when there is neither a path nor a curve to follow, or when the
    // node has run off the path's end. If nothing is due, rebuild merely redraws the curve on the
    // present path.
    const Vector3 at = point != nullptr ? *point : OwnerPosition(context);
    bool due = forced || (path_ == nullptr && !HasControlPoint(2) && !HasControlPoint(3)) ||
               (path_ != nullptr && !OnPath(node_));
    // The node just passed can hold a chance to leave the path there: a value of 0.25 triggers a
    // new plan in about a quarter of the checks, and 0 draws no number at all.
    if (!due && OnPath(node_ - direction_))
        if (const EntityPathNode* r = path_->GetNodeExtra(static_cast<uint32_t>(node_ - direction_)); r != nullptr && r->value > 0.0f)
            due = r->value > RandomFloat();
    const EntityPathFollowerClass* cls = context.cls != nullptr ? context.cls : GetFollowerClass();
    if (due && !IsNetworkGame() && !IsDemoMode() && cls != nullptr && cls->ambient && IsFreeFlying()) {
        Character* player = GetLocalPlayerCharacter(0);
        Controllable* seat = player != nullptr ? player->GetVehicle() : nullptr;
        if (GameObject* vehicle = seat != nullptr ? seat->GetEntity() : nullptr) {
            const Vector3 d = vehicle->GetPosition() - at;
            // Beyond 400 units from the player's vehicle an ambient follower first tries to fly
            // toward it. If the way is blocked, HeadToward returns false with nothing changed, and
            // the normal path choice follows.
            if (Dot(d, d) > 400.0f * 400.0f && HeadToward(vehicle->GetPosition(), context, 150.0f)) return;
        }
    }
    if (due) {
        PlanNextPath(context, at, point != nullptr);
        return;
    }
    if (rebuild) {
        SetNodeRolls();
        BuildCurve(at, &context, true);
    }
}

// Gets its path from the squadron leader if there is one, else by scoring the level's paths. The
// entry is sought around the owner, not around point, which is passed to JoinPath. A multiplayer
// client clears its timers and leaves the choice alone. If nothing can be joined, the old path is
// left too.
bool EntityPathFollower::PlanNextPath(const SteeringContext& context, const Vector3& point, bool keepFirstPoint) {
    ClearTimers();
    if (IsMultiplayerClient()) return false;
    const EntityPathFollowerClass* cls = context.cls != nullptr ? context.cls : GetFollowerClass();
    // A member at or past its leader on the same path takes over the lead.
    if (IsInSquadron() && !IsLeader() && GetLeader() != nullptr) {
        auto* lead = static_cast<EntityPathFollower*>(GetLeader());
        // Multiplying by the direction makes progress comparable both ways: flying down at node 3
        // against a leader at node 4 compares -3 with -4, so the member is ahead. The squadron is
        // asked again below, since the takeover can change who leads.
        if (lead->path_ != nullptr && lead->path_ == path_ && node_ * direction_ >= lead->node_ * lead->direction_) {
            lead->TakeOverLead(this);
            if (cls != nullptr) speedTarget_ = cls->cruiseFactor;
        }
    }
    const bool carrying = PilotCarriesFlag();
    EntityPathChoice choice;
    if (IsInSquadron() && !IsLeader() && GetLeader() != nullptr) {
        const auto* lead = static_cast<const EntityPathFollower*>(GetLeader());
        if (lead->path_ != nullptr) {
            choice.valid = true;
            choice.path = lead->path_;
            choice.node = lead->node_;
            choice.direction = lead->direction_;
        }
    } else {
        SteeringContext c = context;
        Vector3 asking = OwnerPosition(context);
        float maxDistanceSq = c.maxEntryDistanceSq > 0.0f ? c.maxEntryDistanceSq : FLT_MAX;
        const int32_t behind = node_ - direction_;
        const EntityPathNode* record = OnPath(behind) ? path_->GetNodeExtra(static_cast<uint32_t>(behind)) : nullptr;
        // The class supplies the search limits, and the record of the node just passed then
        // overrides those its setFlags name. Without such a record the limits of the context
        // stand.
        if (record != nullptr && c.overridesFilled == 0 && cls != nullptr) {
            // The path's own data is held to the path's node count.
            const auto nodes = static_cast<int32_t>(path_->GetNodeCount());
            // Counts are held to the number of nodes on the current path, whether they come from
            // the class or from the record.
            c.candidates = static_cast<int32_t>(std::min<uint32_t>(cls->candidateCount, static_cast<uint32_t>(nodes)));
            maxDistanceSq = cls->maxEntryDistanceSq;
            c.entryCos = cls->entryCos;
            if ((record->setFlags & EntityPathNode::kSetCount) != 0) c.candidates = std::clamp(record->count, 0, nodes);
            if ((record->setFlags & EntityPathNode::kSetCone) != 0) c.entryCos = record->cone;
            if ((record->setFlags & EntityPathNode::kSetTarget) != 0) {
                if (const EntityPathBranch* b = GetNodeBranch(*record)) {
                    // A branch moves the search: entries are looked for around its position and
                    // within its radius, so a radius of 200 gives a limit of 40000. Without a
                    // branch the owner's position stays and the node's own radius is the limit.
                    asking = b->position;
                    maxDistanceSq = b->radius * b->radius;
                } else {
                    maxDistanceSq = GetNodeRadiusSq(*record);
                }
            }
            c.overridesFilled = 1;
        }
        uint32_t group = cls != nullptr ? cls->pathGroup : 0;
        if (carrying && cls != nullptr && cls->flagPathGroup != 0) group = cls->flagPathGroup;
        // Passing the position of the last node keeps the search from picking an entry at the very
        // spot the follower has just left.
        const Vector3 entry = OnPath(behind) ? NodePoint(behind) : Vector3(0, 0, 0);
        const EntityPath* avoid = path_ != nullptr && (path_->GetFlags() & EntityPath::kFlag2) != 0 ? path_ : nullptr;
        ChooseEntityPath(asking, context.matrix.Row(2), maxDistanceSq, c.candidates, c.entryCos,
                         cls != nullptr ? cls->nearDistance : 300.0f, group, OnPath(behind) ? &entry : nullptr, avoid,
                         context.owner, (c.options & SteeringContext::kAcceptNearest) != 0, &choice);
    }
    if (choice.valid && choice.path != nullptr) return JoinPath(choice, point, &context, carrying, keepFirstPoint);
    LeavePath();
    return false;
}

// Gathers the open ends of the usable paths, scores them and draws one at random among those
// admitted whose approach is clear. out is reset first, so an early return leaves it invalid and
// PlanNextPath then leaves the path.
void EntityPathFollower::ChooseEntityPath(const Vector3& position, const Vector3& heading, float maxDistanceSq,
                                          int32_t count, float cosLimit, float nearDistance, uint32_t group,
                                          const Vector3* currentEntry, const EntityPath* avoid, GameObject* owner,
                                          bool acceptNearest, EntityPathChoice* out) {
    if (out == nullptr) return;
    *out = EntityPathChoice();
    const ScratchMark mark;
    // Each path can add two entries, one per end, so twice the list's length is enough; the loop
    // still checks for room for both before it takes a path.
    const uint32_t capacity = GetEntityPathList().Count() * 2u;
    Candidate* all = capacity > 0 ? ScratchStack::AllocateArray<Candidate>(capacity) : nullptr;
    if (all == nullptr) return;
    const float nearSq = nearDistance * nearDistance;
    uint32_t n = 0;
    int nearest = -1;
    for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr && n + 2 <= capacity; it.Next()) {
        EntityPath* p = it.Get();
        // A path of one stored node (three with its lead nodes) is not flown.
        if (p->GetNodeCount() < 4 || p == avoid || !p->IsUsable()) continue;
        if (group != 0 && !p->CanUse(group, true)) continue;
        const int lock = LockOf(*p);
        const int32_t last = static_cast<int32_t>(p->GetNodeCount()) - 1;
        const Candidate entries[2] = {{p, 0, 1, 0.0f, {}}, {p, last, -1, 0.0f, {}}};
        for (const Candidate& e : entries) {
            if ((lock > 0 && e.direction < 0) || (lock < 0 && e.direction > 0)) continue;
            const Vector3 at = p->GetNodePosition(static_cast<uint32_t>(e.node));
            // The comparison is exact and by position, so the end of another path at that same
            // point is passed over as well.
            if (currentEntry != nullptr && at == *currentEntry) continue;
            Candidate c = e;
            c.offset = at - position;
            c.distanceSq = Dot(c.offset, c.offset);
            // Tracks the nearest entry outside nearDistance, as one closer than that leaves little
            // room to turn in. The index is taken before the entry is appended, so n is already
            // its place in the array.
            if (c.distanceSq > nearSq && (nearest < 0 || c.distanceSq < all[nearest].distanceSq))
                nearest = static_cast<int>(n);
            all[n++] = c;
        }
    }
    if (n == 0) return;
    const Candidate& nearestOne = all[nearest >= 0 ? nearest : 0];
    // With no distance limit, no cone and a single candidate wanted, the nearest entry wins at
    // once, without scores or a curve test.
    if (maxDistanceSq == FLT_MAX && count <= 1 && cosLimit <= -1.0f) {
        Take(nearestOne, out);
        return;
    }
    // Scores admit candidates (kept in list order); the best distance score among the others is the fallback.
    int* admitted = ScratchStack::AllocateArray<int>(n);
    if (admitted == nullptr) return;
    int kept = 0, fallback = -1;
    float fallbackScore = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const Candidate& c = all[i];
        const bool close = c.distanceSq <= nearSq;
        // Each entry is scored twice: hs takes the heading into account and decides admission, ds
        // leaves it out and ranks the fallback. Entries within nearDistance keep 0.4 of both.
        float hs = c.path->ScoreNode(nearSq, position, &heading, cosLimit, static_cast<uint32_t>(c.node), c.direction,
                                     &c.offset, c.distanceSq);
        float ds = c.path->ScoreNode(nearSq, position, nullptr, cosLimit, static_cast<uint32_t>(c.node), c.direction,
                                     &c.offset, c.distanceSq);
        if (close) {
            hs *= 0.4f;
            ds *= 0.4f;
        }
        const float weighted = std::clamp(hs * c.path->GetFactor(), 0.0f, 1.0f);
        if (weighted > 0.0f && c.distanceSq <= maxDistanceSq) {
            // The fallback is looked for while fewer than four entries are admitted, which limits
            // the ray casts. It must have a clear curve, and a later entry replaces it only with a
            // higher distance score.
            admitted[kept++] = static_cast<int>(i);
        } else if (kept < kMaxDraws && (fallback < 0 || ds > fallbackScore)) {
            const Vector3 entry = c.path->GetNodePosition(static_cast<uint32_t>(c.node));
            if (IsCurveClear(position, position, entry, NextNode(c), owner, 2)) {
                fallback = static_cast<int>(i);
                fallbackScore = ds;
            }
        }
    }
    const Candidate& last = fallback >= 0 ? all[fallback] : nearestOne;
    // With no entry admitted, the caller must have asked for acceptNearest to get the fallback;
    // otherwise the choice stays invalid.
    if (kept == 0) {
        if (acceptNearest) Take(last, out);
        return;
    }
    for (int draw = 0; draw < kMaxDraws && kept > 0; ++draw) {
        // Draws from the first count admitted entries. With 6 kept, a count of 3 and a random 0.7,
        // the pick is 0.7 * 3 = 2.1, so index 2. The lower bound of 1 lets a count of 0 still
        // consider the first entry.
        const int range = std::max(1, std::min(kept, count));
        const int pick = std::clamp(static_cast<int>(RandomFloat() * static_cast<float>(range)), 0, range - 1);
        const Candidate& c = all[admitted[pick]];
        const Vector3 entry = c.path->GetNodePosition(static_cast<uint32_t>(c.node));
        if (IsCurveClear(position, position, entry, NextNode(c), owner, 3)) {
            Take(c, out);
            return;
        }
        // A blocked entry is removed and the later ones move up, so the next draw can reach one
        // that was outside the range before.
        for (int k = pick; k + 1 < kept; ++k) admitted[k] = admitted[k + 1];
        --kept;
    }
    // Once entries were admitted, blocked draws end in the fallback or the nearest entry, whatever
    // acceptNearest says.
    Take(last, out);
}

// ---- Heading toward a point ----

bool EntityPathFollower::HeadToward(const Vector3& point, const SteeringContext& context, float distance) {
    const Vector3 at = OwnerPosition(context);
    const Vector3 dir = Normalised(point - at);
    if (Dot(dir, dir) == 0.0f) return false;
    const Vector3 target = at + dir * distance;
    GameObject* const ignore[1] = {context.owner};
    // The test comes before LeavePath, so a refusal leaves the present path untouched for the
    // caller to carry on with.
    if (CollisionSegmentBlocked(at, target, ignore, context.owner != nullptr ? 1 : 0, 0)) return false;
    LeavePath();
    const Vector3 forward = context.matrix.Row(2);
    // The four points lie 30 behind the owner, at the owner, at distance and 200 beyond that. For
    // a distance of 150 they are at -30, 0, 150 and 350, the first measured along the owner's
    // heading and the last two toward the goal.
    SetControlPoint(at - forward * 30.0f, 0);
    SetControlPoint(at, 1);
    SetControlPoint(target, 2);
    SetControlPoint(at + dir * (distance + 200.0f), 3);
    t_ = 0.0f;
    InsertTurnPoint(20.0f, 125.0f, 300.0f, 30.0f, 0.707f, context, at);
    return true;
}

bool EntityPathFollower::PickRandomTarget(float, float, const SteeringContext& context) {
    if (HasTarget()) return false;
    return PlanNextPath(context, OwnerPosition(context), false);
}

// ---- Fly-bys ----

int32_t EntityPathFollower::TryFlyBy(const SteeringContext& context) {
    // Moves an ambient follower to a spot near the flying player, so that it passes alongside or
    // comes head on. The result is 0 when nothing was done, 1 for a single flyer, or the member
    // count of the squadron formed. The tests that return 0 come before the follower is moved.
    const EntityPathFollowerClass* cls = context.cls != nullptr ? context.cls : GetFollowerClass();
    if (IsNetworkGame() || GetMissionTime() < 30.0f || cls == nullptr || !cls->ambient || IsDemoMode() ||
        !IsFreeFlying())
        return 0;
    GameObject* player = PlayerObject();
    if (player == nullptr || !player->IsKindOf(EntityFlyer::kTypeId)) return 0;
    const Matrix4& pm = player->GetMatrix();
    const Vector3 f = pm.Row(2), x = pm.Row(3), y = OwnerPosition(context);
    const float d2 = Dot(y - x, y - x);
    // Refuses when the level ends within 300 ahead of the player, when the follower is within 50,
    // or when it is in front and within 500, where its jump to the new spot would be in plain
    // view.
    if (LevelBoundary::IsOutside(x + f * 300.0f) || d2 < 2500.0f || (Dot(f, y - x) > 0.25f && d2 < 250000.0f) ||
        attackRun_ || turnPending_ || IsMarkedByTracker())
        return 0;
    // Two draws must both pass for a follower on the player's own team, so one try in four goes
    // ahead; other teams skip this test.
    if (player->GetTeam() == GetTeam() && (RandomFloat() < 0.5f || RandomFloat() < 0.5f)) return 0;
    const bool lead = cls->formationCount > 0 && !IsInSquadron();
    const int32_t wanted = std::clamp(static_cast<int32_t>(RandomAround(4.5f, 3.0f)), 3, 5);
    const bool alongside = RandomFloat() < 0.5f;
    // A free spot round the player.
    const float radius = context.owner != nullptr ? context.owner->GetBoundRadius() * 6.0f : 6.0f;
    Vector3 spot, side;
    bool found = false;
    for (int tries = 0; tries < 4 && !found; ++tries) {
        side = Normalised(pm.Row(0) * Signed() + pm.Row(1) * Signed());
        // side is a random direction across the player's line of flight. Alongside starts 85 out
        // and 85 ahead; the oncoming pass starts 700 ahead and later faces back toward the player.
        spot = x + side * 85.0f + f * (alongside ? 85.0f : 700.0f);
        GameObject* near[4] = {};
        found = CollisionGatherInRadius(spot, near, radius, 4, nullptr, 0) == 0;
    }
    if (!found) return 0;
    if (lead && !FormSquadron(wanted)) return 0;
    ReleasePath();
    valid_ = 0;
    ClearTimers();
    Matrix4 m = GetWorldMatrix();
    const float slot = lead ? static_cast<float>(GetSlot()) * 15.0f : 0.0f;
    m.Row(3) = spot + Normalised(f + side) * slot;
    Matrix4 frame;
    BuildFrameFromDirection(alongside ? f : f * -1.0f, &frame, nullptr);
    // Just the three axes are copied, because row 3 already holds the new place.
    m.Row(0) = frame.Row(0);
    m.Row(1) = frame.Row(1);
    m.Row(2) = frame.Row(2);
    SetWorldMatrix(m);
    // The given context still describes the old place, so the plan is made from a copy that holds
    // the new matrix.
    SteeringContext moved = context;
    moved.matrix = m;
    UpdatePlan(moved, &m.Row(3), true, false);
    if (lead && path_ != nullptr && IsInSquadron() && IsLeader()) {
        for (KtlList<EntityPathFollower>::Iterator it(GetPathFollowerList()); it.Get() != nullptr; it.Next()) {
            EntityPathFollower* o = it.Get();
            if (CountMembers() >= wanted) break;
            if (o == this || !SameSide(o->GetTeam(), GetTeam()) || !o->IsFreeFlying() || !o->IsAvailable() ||
                o->attackRun_ || o->IsMarkedByTracker() || o->PilotCarriesFlag())
                continue;
            // A candidate ahead of the player is passed over; those that join are marked with
            // snap_ and turnPending_.
            if (Dot(f, o->GetWorldMatrix().Row(3) - x) >= 0.5f) continue;
            if (Join(o, -1)) {
                o->snap_ = true;
                o->turnPending_ = true;
            }
        }
        return CountMembers();
    }
    // Without a squadron on a path the follower crosses over: the minus side term leads back
    // across the player's line, going with the player when alongside and against the player when
    // oncoming.
    const Vector3 away = alongside ? f * 4.0f - side : f * -3.0f - side;
    HeadToward(spot + Normalised(away) * 200.0f, moved, 750.0f);
    boostTimer_ = alongside ? 6.0f : 0.0f;
    return 1;
}

// ---- Squadrons ----

int32_t EntityPathFollower::GatherSquadron(float radiusSq, const Vector3& position, const Vector3& heading,
                                           float cosThreshold) {
    // Builds a squadron on this follower's path from available followers on its side, within the
    // radius and roughly on the same heading. Returns how many others joined, or 0. At least two
    // others are needed.
    const EntityPathFollowerClass* cls = GetFollowerClass();
    if (IsNetworkGame() || cls == nullptr || !cls->ambient || path_ == nullptr ||
        (cls->formationCount == 0 && !IsInSquadron()) || !(radiusSq > 0.0f))
        return 0;
    struct Entry {
        EntityPathFollower* follower;
        float key;
    };
    const ScratchMark mark;
    const uint32_t capacity = GetPathFollowerList().Count();
    Entry* entries = capacity > 0 ? ScratchStack::AllocateArray<Entry>(capacity) : nullptr;
    if (entries == nullptr) return 0;
    int32_t n = 0;
    for (KtlList<EntityPathFollower>::Iterator it(GetPathFollowerList());
         it.Get() != nullptr && static_cast<uint32_t>(n) < capacity; it.Next()) {
        EntityPathFollower* o = it.Get();
        if (o == this || !SameSide(o->GetTeam(), GetTeam()) || !o->IsAvailable()) continue;
        const Matrix4 om = o->GetWorldMatrix();
        const Vector3 d = om.Row(3) - position;
        const float d2 = Dot(d, d);
        if (d2 > radiusSq) continue;
        const float along = Dot(om.Row(2), heading);
        if (cosThreshold > -1.0f && along < cosThreshold) continue;
        entries[n++] = {o, 1.0f - d2 / radiusSq + (along + 1.0f)};
    }
    if (path_->GetFurtherCount() >= 0) n = std::min(n, path_->GetFurtherCount());
    // Tries the largest size first and shrinks it. If 4 are wanted but 3 can join, the partial
    // squadron is undone and the next round forms one for 3 plus the leader. A squadron that
    // exists already is left before the first try as well.
    for (int32_t want = n; want >= 2; --want) {
        // A retry starts from no squadron: the partial one is undone first.
        if (IsInSquadron()) Leave();
        if (!FormSquadron(want + 1)) continue;
        int32_t joined = 0;
        for (int32_t i = 0; i < n && joined < want; ++i)
            if (Join(entries[i].follower, -1)) ++joined;
        if (joined < want) continue;
        for (KtlList<EntitySquadron>::Iterator it(GetMembers()); it.Get() != nullptr; it.Next()) {
            auto* m = static_cast<EntityPathFollower*>(it.Get());
            // Members not yet at the leader's path and node are sent there from where they are,
            // and their curve starts again at t_ 0.
            if (m == this || (m->path_ == path_ && m->node_ == node_)) continue;
            EntityPathChoice choice;
            choice.valid = true;
            choice.path = path_;
            choice.node = node_;
            choice.direction = direction_;
            const Vector3 from = m->GetWorldMatrix().Row(3);
            const SteeringContext mc = m->GetSteeringContext();
            if (m->JoinPath(choice, from, &mc, m->PilotCarriesFlag(), true)) m->t_ = 0.0f;
        }
        return want;
    }
    if (IsInSquadron() && CountMembers() <= 1) Leave();
    return 0;
}

// ---- Attack runs ----

bool EntityPathFollower::StartAttackRun(const SteeringContext& context) {
    // Swaps the path for a curve that passes beside the attack target. It refuses while a run or a
    // break-away is under way, so a second call does not restart the curve.
    const EntityPathFollowerClass* cls = context.cls != nullptr ? context.cls : GetFollowerClass();
    if (cls == nullptr || !cls->ambient || attackTarget_ == nullptr || attackRun_ || breakAway_) return false;
    GameObject* target = CharacterObject(attackTarget_);
    if (target == nullptr) return false;
    const Vector3 at = OwnerPosition(context);
    // Must be read before LeavePath, while the path and its nodes are still there. Without a node
    // behind, a point 20 back from the owner's place, less the formation offset, gives the curve
    // its starting direction.
    const Vector3 p0 = OnPath(node_ - direction_) ? NodePoint(node_ - direction_)
                                                  : at - GetFormationOffset() - context.matrix.Row(2) * 20.0f;
    LeavePath();
    const Matrix4& tm = target->GetMatrix();
    const float d = Length(at - tm.Row(3));
    attackSide_ = Normalised(tm.Row(0) * Signed() + tm.Row(1) * Signed());
    // Aims 30 to one side of the target and ahead of it by half the distance: from 200 away the
    // point lies 100 in front. Points 2 and 3 share it, so the curve ends there.
    const Vector3 aim = tm.Row(3) + attackSide_ * 30.0f + tm.Row(2) * (d * 0.5f);
    BuildCurve(at, &context, true);
    SetControlPoint(p0, 0);
    SetControlPoint(aim, 2);
    SetControlPoint(aim, 3);
    InsertTurnPoint(10.0f, 180.0f, 300.0f, 100.0f, 0.923f, context, at);
    attackRun_ = true;
    breakAway_ = false;
    return true;
}

void EntityPathFollower::BreakAwayPoint(const SteeringContext& context, Vector3* out) {
    GameObject* target = CharacterObject(attackTarget_);
    // With the target's object gone, the end of the present curve serves as the point and the
    // target is forgotten.
    if (target == nullptr) {
        *out = points_[3];
        attackTarget_ = nullptr;
        return;
    }
    const Matrix4& tm = target->GetMatrix();
    // The point is the middle between the two, 20 to a random side and 20 back against the
    // target's heading. With the follower at 0 and the target at 100 facing away, that is 50 - 20
    // = 30 along the line.
    const Vector3 side = Normalised(tm.Row(0) * Signed() + tm.Row(1) * Signed());
    *out = (OwnerPosition(context) + tm.Row(3)) * 0.5f + side * 20.0f - tm.Row(2) * 20.0f;
}

// ---- Flags ----

void EntityPathFollower::ChaseFlag(const SteeringContext& context) {
    if (FlagItem::GetGameType() != 2 || path_ == nullptr) return;
    const Vector3 x = OwnerPosition(context), f = context.matrix.Row(2);
    const Vector3 ahead = x + f * 150.0f;
    GameObject* const ignore[1] = {context.owner};
    for (int i = 0; i < FlagItem::GetCount(); ++i) {
        FlagItem* flag = FlagItem::Get(i);
        if (flag == nullptr || flag->GetCarrier() != nullptr || flag->IsInLandingRegion()) continue;
        const Vector3 p = flag->GetPosition();
        // The circle of 300 is centred 150 ahead, so a flag counts up to 450 straight in front but
        // just 150 behind.
        if (Dot(p - ahead, p - ahead) > 300.0f * 300.0f) continue;
        const Vector3 mirrored = p + (p - x);
        if (!CollisionSegmentBlocked(x, mirrored, ignore, context.owner != nullptr ? 1 : 0, ~1u)) continue;
        const float d = Length(p - x);
        LeavePath();
        // Makes the curve start along the present heading: point 2 minus point 0 is 5 * d along f,
        // and half of that is the Catmull-Rom tangent at point 1. A flag 40 away gives a tangent
        // of 100.
        SetControlPoint(p - f * (5.0f * d), 0);
        SetControlPoint(x, 1);
        SetControlPoint(p, 2);
        // Carries the curve on past the flag by three times the distance, up to 200: 40 away gives
        // 120, 100 away gives 200.
        SetControlPoint(p + Normalised(p - x) * std::min(3.0f * d, 200.0f), 3);
        t_ = 0.0f;
        return;
    }
}

// ---- Orbits ----

bool EntityPathFollower::Orbit(float radius) {
    // Adds the next point of a circle round orbitCentre_. Returns true while the orbit goes on and
    // false once it is off or has no way forward.
    if (!orbit_) return false;
    const Matrix4 m = GetWorldMatrix();
    const Vector3 at = m.Row(3), c = orbitCentre_;
    Vector3 v(c.x - at.x, 0.0f, c.z - at.z);
    const Vector3 f = m.Row(2);
    const float turn = v.x * f.z - v.z * f.x;   // the side the centre lies on
    // Steps on from the last control point when there is one, so the points stay evenly spread
    // whatever the owner's own position; the first call starts from the owner's bearing.
    Vector3 from = HasControlPoint(3) ? Vector3(points_[3].x - c.x, 0.0f, points_[3].z - c.z) : v * -1.0f;
    from = Normalised(from);
    if (Dot(from, from) == 0.0f) from = Vector3(1, 0, 0);
    // A quarter turn on round the centre, the way the owner turns.
    const float step = turn >= 0.0f ? -0.7853982f : 0.7853982f;
    // The step is 0.785 radians, 45 degrees, so eight points make a full circle. From (1, 0, 0) a
    // positive step leads to about (0.707, 0, 0.707).
    const float cs = std::cos(step), sn = std::sin(step);
    const Vector3 dir(from.x * cs - from.z * sn, 0.0f, from.x * sn + from.z * cs);
    Vector3 next = Vector3(c.x, at.y, c.z) + dir * radius;
    // 5 above the ground (or what stands on it) within 100 below, else 10 higher.
    CollisionObject* hit = nullptr;
    const float fraction = CollisionRayCastBetween(next, next - Vector3(0, 100.0f, 0), &hit, nullptr, nullptr, 0,
                                                   kOrbitRayMask, false);
    // A fraction of 0.4 means ground 40 below, so the point drops by 40 and rises by 5, ending 35
    // lower.
    if (fraction < 1.0f) next.y = next.y - 100.0f * fraction + 5.0f;
    else next.y += 10.0f;
    SteeringContext ctx = GetSteeringContext();
    if (!HasControlPoint(1)) {
        BuildCurve(at, &ctx, true);
        const Vector3 tangentPoint = Vector3(c.x, at.y, c.z) + from * radius;
        SetControlPoint(tangentPoint, 2);
        SetControlPoint(next, 3);
        InsertTurnPoint(25.0f, 35.0f, 100.0f, 10.0f, 1.0f, ctx, at);
        return true;
    }
    // Tests the stretch from point 2 to point 3, which the new point shapes and which is flown
    // next. If it is blocked, the new point moves 10 inward; at a radius of 20 or less the orbit
    // ends instead.
    if (!IsCurveClear(points_[1], points_[2], points_[3], next, ctx.owner, 2)) {
        if (radius > 20.0f && HasControlPoint(3)) {
            next = Vector3(c.x, next.y, c.z) + dir * (radius - 10.0f);
        } else {
            orbit_ = false;
            return false;
        }
    }
    ShiftIn(next);
    // Shifting the points moves the curve on by one stretch, so t_ drops by 1 and keeps its
    // overrun: 1.2 becomes 0.2. A value that would fall below 0 starts at 0.
    t_ -= 1.0f;
    if (t_ < 0.0f) t_ = 0.0f;
    return true;
}
