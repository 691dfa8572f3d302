/*
 * Moves registered objects through the level each frame and finds what they touch. Objects sit in
 * one list per class and, if present, in a spatial grid. Run first tests objects where they stand
 * (CollideOverlaps), then replays their movement in small steps against terrain and candidates
 * (SweepList), then refreshes the grid. Responses can remove objects in mid-pass, so the walk
 * cursor, candidate array and swept object are members that ForgetObject corrects. Ordnance has
 * its own list and updater. The free functions at the end reach whichever manager is current.
 */
#include "Source/collision/CollisionManager.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "Source/ai/TeamUnitServices.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPairGuardLocal.h"
#include "Source/collision/CollisionPassContextLocal.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/collision/PrimitiveGeometryLocal.h"
#include "Source/collision/TreeGrid.h"
#include "Source/control/CameraServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/ScratchStack.h"

namespace {

// s_current points at the primary or the secondary manager and owns neither. The world bounds are
// kept so that a secondary manager can be made later with the same box.
CollisionManager* s_current = nullptr;
CollisionManager* s_primary = nullptr;
CollisionManager* s_secondary = nullptr;
Vector3 s_worldMin;
Vector3 s_worldMax;

Vector3 s_viewPositions[CollisionManager::kMaxViews];
int s_viewCount = 0;

// The position here is the index into lists_. Run and DetachFromItemList use those indexes as
// plain numbers (0 items, 1 units, 2 vehicles), so reordering this table means changing them too.
constexpr uint32_t kListClasses[8] = {
    COLLISION_CLASS_ITEM,   COLLISION_CLASS_UNIT,     COLLISION_CLASS_VEHICLE, COLLISION_CLASS_ASTEROID,
    COLLISION_CLASS_STATIC, COLLISION_CLASS_ANIMATED, COLLISION_CLASS_FOLIAGE, COLLISION_CLASS_SHIELD,
};


bool BoxesOverlap(const Vector3& aMin, const Vector3& aMax, const Vector3& bMin, const Vector3& bMax) {
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y && aMin.z <= bMax.z &&
           bMin.z <= aMax.z;
}

// Candidate collection for the grid walks.
struct GatherContext : TreeGridContext {
    CollisionObject* self = nullptr;
    CollisionObject** out = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    Vector3 boxMin;
    Vector3 boxMax;
};

// Returning false ends the walk, true goes on. The object itself and entries whose bound box
// misses the query are passed over. Once the array is full the walk stops, so further candidates
// are dropped for this query.
bool GatherCandidate(TreeGridObject* entry, TreeGridContext* context, float*) {
    auto* g = static_cast<GatherContext*>(context);
    auto* object = static_cast<CollisionObject*>(entry);
    if (object == g->self) return true;
    const Vector3 c = object->GetBoundCenter();
    const float r = object->GetBoundRadius();
    if (!BoxesOverlap(Vector3(c.x - r, c.y - r, c.z - r), Vector3(c.x + r, c.y + r, c.z + r), g->boxMin, g->boxMax)) {
        return true;
    }
    if (g->count >= g->capacity) return false;
    g->out[g->count++] = object;
    return g->count < g->capacity;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CollisionManager::CollisionManager(const Vector3& worldMin, const Vector3& worldMax, bool withGrid)
    : ordnanceUpdater_(this) {
    // The grid's first argument is just under 1/64 of the longer horizontal side: a world 6400
    // wide gives 6400 * 0.015625 * 0.999 = 99.9.
    const float extent = std::max(worldMax.x - worldMin.x, worldMax.z - worldMin.z);
    if (withGrid) {
        grid_ = new (std::nothrow) TreeGrid(extent * 0.015625f * 0.999f, worldMin, worldMax);
        if (grid_ == nullptr) SK_LOG(LOG_ERROR, "collision manager: no memory for the grid");
    }
    Start(-10, 2);
    ordnanceUpdater_.Start(-60, 1);
}

// Both updaters stop before the grid and lists go, so neither runs on a half-destroyed manager.
// Objects are not deleted, only unlinked and told they have no manager.
CollisionManager::~CollisionManager() {
    ordnanceUpdater_.Stop();
    Thread::Stop();
    delete grid_;
    grid_ = nullptr;
    while (KtlList<Ordnance>::Node* n = ordnance_.First()) {
        if (n == ordnance_.Head()) break;
        ordnance_.Remove(n);
    }
    for (List& list : lists_) {
        while (list.Count() != 0) {
            List::Node* n = list.First();
            CollisionObject* object = n->object;
            list.Remove(n);
            n->object = object;   // the link keeps naming its object
            object->SetOwningManager(nullptr);
        }
    }
    delete[] farSpill_;
    // A secondary manager is given the primary's terrain, so the terrain is released only by the
    // manager it names as its owner.
    if (terrain_ != nullptr && terrain_->GetOwningManager() == this) terrain_->SetOwningManager(nullptr);
}

void CollisionManager::Start(int priority, int group) { Thread::Start(priority, group); }
void CollisionManager::Stop() { Thread::Stop(); }

// Matches exactly one class. A mask of several classes, or a class without a list such as terrain
// or kind 64, gives 8, which GetList turns into null.
uint32_t CollisionManager::ListIndexOfClass(uint32_t collisionClass) {
    for (uint32_t i = 0; i < 8; ++i) {
        if (kListClasses[i] == collisionClass) return i;
    }
    return 8;
}

CollisionManager::List* CollisionManager::GetList(uint32_t collisionClass) {
    const uint32_t i = ListIndexOfClass(collisionClass);
    return i < 8 ? &lists_[i] : nullptr;
}

// ---------------------------------------------------------------------------
// Membership

bool CollisionManager::AddToList(CollisionObject* object, List* list) {
    // An object already linked into a list is refused, so moving it to another class means
    // removing it first.
    if (object == nullptr || list == nullptr || object->GetLink().list != nullptr) return false;
    if (object->IsInGrid()) {
        // A detached item of this world re-registers; any other grid entry is foreign.
        if (object->GetOwningManager() != this || grid_ == nullptr) return false;
        grid_->Remove(object);
    }
    uint32_t index = 8;
    for (uint32_t i = 0; i < 8; ++i) {
        if (&lists_[i] == list) index = i;
    }
    if (index == 8) return false;
    if (!list->InsertTail(&object->GetLink(), object)) return false;
    object->SetClassMask(kListClasses[index]);
    // Makes the first sweep start with no movement, rather than from wherever the object was
    // before it was registered.
    object->SetPreviousPosition(object->GetPosition());
    object->SetOwningManager(this);
    // Serials rise with each registration and settle which object of an overlapping pair runs the
    // test, see CollideOverlaps. Registering again gives a new one.
    object->SetRegistrationSerial(nextSerial_++);
    if (grid_ != nullptr) {
        // The grid takes diameters, so both radii are doubled, here and in RefreshGrid.
        grid_->Insert(object, object->GetBoundCenter(), 2.0f * object->GetBoundRadius(),
                      2.0f * object->GetGridRadius());
    }
    if (GameObject* owner = object->AsGameObject(); owner != nullptr) TeamUnitRegistry::Add(owner);
    return true;
}

// Must run before an object leaves, since a pass may be under way. The list walk steps past the
// object, its candidate entry becomes null, a sweep of it ends, and waiting pair guards learn that
// it is gone. The passes check for each of these after calling a response.
void CollisionManager::ForgetObject(CollisionObject* object) {
    if (object == nullptr) return;
    if (walkNext_ != nullptr && walkNext_->object == object) walkNext_ = walkNext_->next;
    if (sweepObject_ == object) sweepObject_ = nullptr;
    for (int32_t i = 0; i < candidateCount_; ++i) {
        if (candidates_[i] == object) candidates_[i] = nullptr;
    }
    CollisionPairGuard::MarkGone(object);
}

bool CollisionManager::RemoveObject(CollisionObject* object) {
    if (object == nullptr) return false;
    ForgetObject(object);
    CollisionObject::Link& link = object->GetLink();
    if (link.list != nullptr) {
        if (object->GetOwningManager() != this) return false;
        if (grid_ != nullptr) grid_->Remove(object);
        if (GameObject* owner = object->AsGameObject(); owner != nullptr) TeamUnitRegistry::Remove(owner);
        link.list->Remove(&link);
        link.object = object;
        object->SetOwningManager(nullptr);
        return true;
    }
    // An item detached by DetachFromItemList has no list link but still has its manager and
    // perhaps its grid entry, so it is taken out by this branch.
    if (object->GetCollisionClass() == COLLISION_CLASS_ITEM && object->GetOwningManager() == this) {
        if (object->IsInGrid() && grid_ != nullptr) grid_->Remove(object);
        if (GameObject* owner = object->AsGameObject(); owner != nullptr) TeamUnitRegistry::Remove(owner);
        object->SetOwningManager(nullptr);
        return true;
    }
    return false;
}

// Takes an item out of the list walks but leaves its grid entry and manager in place, so grid
// queries can still find it. AddToList can register it again, and RemoveObject finishes the
// removal.
bool CollisionManager::DetachFromItemList(CollisionObject* object) {
    if (object == nullptr) return false;
    ForgetObject(object);
    CollisionObject::Link& link = object->GetLink();
    if (link.list == nullptr || object->GetOwningManager() != this) return false;
    if (GameObject* owner = object->AsGameObject(); owner != nullptr) TeamUnitRegistry::Remove(owner);
    if (link.list == &lists_[0]) {
        lists_[0].Remove(&link);
        link.object = object;
    }
    return true;
}

bool CollisionManager::ForEachInClasses(const Vector3& boxMin, const Vector3& boxMax, TreeGridCallback callback,
                                        uint32_t mask, TreeGridContext* context) {
    for (uint32_t i = 0; i < 8; ++i) {
        if ((kListClasses[i] & mask) == 0) continue;
        List::Node* n = lists_[i].First();
        while (n != lists_[i].Head() && n->object != nullptr) {
            // Read before the callback, so the callback may unlink the object it is given. The
            // object after it has to stay in the list.
            List::Node* following = n->next;
            CollisionObject* o = n->object;
            const Vector3 c = o->GetBoundCenter();
            const float r = o->GetBoundRadius();
            if (BoxesOverlap(Vector3(c.x - r, c.y - r, c.z - r), Vector3(c.x + r, c.y + r, c.z + r), boxMin, boxMax)) {
                float distance = 1.0f;
                if (!callback(o, context, &distance)) return false;
            }
            n = following;
        }
    }
    return true;
}

void CollisionManager::BeginObjectWalk(ObjectCursor& cursor) {
    cursor.list = 0;
    cursor.node = nullptr;
}

// Hands out static objects, then vehicles, then asteroids, across as many calls as needed. A
// result below count means the walk is over. ForgetObject does not know these cursors, so the node
// a cursor holds must stay linked between calls.
int CollisionManager::NextObjects(ObjectCursor& cursor, CollisionObject** out, int count) {
    static constexpr uint32_t kWalkClasses[3] = {COLLISION_CLASS_STATIC, COLLISION_CLASS_VEHICLE,
                                                 COLLISION_CLASS_ASTEROID};
    int given = 0;
    while (given < count && cursor.list < 3) {
        List& list = *GetList(kWalkClasses[cursor.list]);
        if (cursor.node == nullptr) cursor.node = list.First();
        if (cursor.node == list.Head() || cursor.node->object == nullptr) {
            ++cursor.list;
            cursor.node = nullptr;
            continue;
        }
        out[given++] = cursor.node->object;
        cursor.node = cursor.node->next;
    }
    return given;
}

// ---------------------------------------------------------------------------
// Frame

bool CollisionManager::Run(float) {
    // With terrain the phase alternates 0, 1, 0, 1 from frame to frame, without it stays 0.
    // SweepObject uses it to spread the tests of distant objects over two frames.
    phaseCount_ = IsTerrainPresent() ? 2 : 1;
    phase_ = static_cast<uint8_t>(phase_ + 1);
    if (phase_ >= phaseCount_) phase_ = 0;

    List& items = lists_[0];
    List& units = lists_[1];
    List& vehicles = lists_[2];
    List& asteroids = lists_[3];
    // The masks are sums of collision classes: 13 is item, asteroid and vehicle (1 + 4 + 8), 16
    // static, 35 item, unit and animated, 29 item, asteroid, vehicle and static, 10 unit and
    // vehicle. Vehicles and asteroids are moved and refreshed first, so units query the grid with
    // their new places, and items in turn see the moved units.
    CollideOverlaps(vehicles, 13);
    SweepList(vehicles, 16);
    SweepList(asteroids, 16);
    RefreshGrid(vehicles);
    RefreshGrid(asteroids);
    CollideOverlaps(units, 35);
    SweepList(units, 29);
    RefreshGrid(units);
    CollideOverlaps(items, 10);
    SweepList(items, 16);
    RefreshGrid(items);
    // Animated objects and shields are not swept here, but their grid entries still have to follow
    // them. The static and foliage lists are not refreshed.
    RefreshGrid(lists_[5]);
    RefreshGrid(lists_[7]);
    return true;
}

// The views of the mission's camera manager; positions set by
// SetCollisionViewPositions stand in when it has none (tests, tools).
void CollisionManager::CollectViews() {
    viewCount_ = 0;
    for (int v = 0; v < GetCameraViewCount() && viewCount_ < kMaxViews; ++v)
        if (GetCameraViewPosition(v, &views_[viewCount_])) ++viewCount_;
    if (viewCount_ > 0) return;
    viewCount_ = std::min(s_viewCount, static_cast<int>(kMaxViews));
    for (int i = 0; i < viewCount_; ++i) views_[i] = s_viewPositions[i];
}

// With no views nothing is near, and in throttled mode CollideOverlaps then skips every object.
bool CollisionManager::IsNear(const Vector3& centre) const {
    for (int i = 0; i < viewCount_; ++i) {
        const Vector3 offset = centre - views_[i];
        if (D3DXVec3LengthSq(&offset) < maxDistanceSq_) return true;
    }
    return false;
}

// True offline and for a network client view. A network game without a client view tests
// everything at full rate, however far from the views.
bool CollisionManager::ThrottledMode() const { return !IsNetworkGame() || IsNetClientViewActive(); }
bool CollisionManager::ClientViewMode() const { return IsNetworkGame() && IsNetClientViewActive(); }

void CollisionManager::CollideOverlaps(List& list, uint32_t mask) {
    CollectViews();
    const bool throttled = ThrottledMode();
    const bool clientView = ClientViewMode();
    CollisionObject* found[kMaxCandidates];

    walkNext_ = list.First();
    while (walkNext_ != nullptr && walkNext_ != list.Head() && walkNext_->object != nullptr) {
        CollisionObject* object = walkNext_->object;
        // Advanced before any response runs. If a response removes the next object, ForgetObject
        // moves this cursor on.
        walkNext_ = walkNext_->next;

        GameObject* owner = object->AsGameObject();
        const bool mine = object->TestsEveryOverlap();
        const bool near = IsNear(object->GetBoundCenter());
        if (clientView) {
            if (!near || NetSkipObjectUpdate(owner, 0.05f)) continue;
        } else if (throttled && !near) {
            continue;
        }
        const CollisionModel* model = object->GetModel();
        if (model == nullptr) continue;
        // Drops classes for which the model has no bodies. An item with mask 10 whose model has
        // none for units or vehicles ends at 0 and is skipped before the costlier query. The item
        // and animated bits are not pruned.
        uint32_t pruned = mask;
        for (uint32_t cls : {COLLISION_CLASS_UNIT, COLLISION_CLASS_VEHICLE, COLLISION_CLASS_ASTEROID,
                             COLLISION_CLASS_STATIC}) {
            if ((pruned & cls) != 0 && model->GetKindMask(cls).IsEmpty()) pruned &= ~cls;
        }
        if (pruned == 0) continue;

        object->UpdateBounds();
        GatherContext gather;
        gather.classMask = pruned;
        gather.self = object;
        gather.out = found;
        gather.capacity = kMaxCandidates;
        gather.boxMin = object->GetWorldMin();
        gather.boxMax = object->GetWorldMax();
        if (grid_ != nullptr)
            grid_->QueryBox(gather.boxMin, gather.boxMax, GatherCandidate, &gather);
        else
            ForEachInClasses(gather.boxMin, gather.boxMax, GatherCandidate, pruned, &gather);

        // Published so that ForgetObject can null an entry when a response removes a candidate. It
        // points at a local array and is therefore cleared before the next object.
        candidates_ = found;
        candidateCount_ = gather.count;
        const uint32_t serial = object->GetRegistrationSerial();
        bool selfGone = false;
        for (int32_t k = gather.count - 1; k >= 0 && !selfGone; --k) {
            CollisionObject* candidate = found[k];
            if (candidate == nullptr) continue;
            // A pair found from both sides is tested once, by the object registered earlier: of
            // serials 3 and 7, 3 runs the test and 7 skips it. TestsEveryOverlap lifts the rule
            // for its object.
            if (!mine && serial >= candidate->GetRegistrationSerial()) continue;
            CollisionPairGuard guard(object, nullptr);
            object->CollideWith(candidate, nullptr, nullptr);
            selfGone = guard.IsGone();
        }
        candidates_ = nullptr;
        candidateCount_ = 0;
    }
    walkNext_ = nullptr;
}

// Grows when asked for more words and never shrinks. Old contents are lost on growth, so the
// caller clears what it uses. If memory runs out it returns null and keeps the smaller buffer.
uint64_t* CollisionManager::SpillBuffer(uint32_t words) {
    if (words > farSpillWords_) {
        uint64_t* grown = new (std::nothrow) uint64_t[words];
        if (grown == nullptr) return nullptr;
        delete[] farSpill_;
        farSpill_ = grown;
        farSpillWords_ = words;
    }
    return farSpill_;
}

void CollisionManager::SweepList(List& list, uint32_t mask) {
    CollectViews();
    uint8_t phaseCounter = 0;
    walkNext_ = list.First();
    while (walkNext_ != nullptr && walkNext_ != list.Head() && walkNext_->object != nullptr) {
        CollisionObject* object = walkNext_->object;
        walkNext_ = walkNext_->next;
        bool advance = true;
        SweepObject(object, mask, advance, phaseCounter);
        // A teleported object does not use up a turn, so the objects that are swept still
        // alternate evenly between the phases.
        if (advance) {
            ++phaseCounter;
            if (phaseCounter >= phaseCount_) phaseCounter = 0;
        }
    }
    walkNext_ = nullptr;
}

void CollisionManager::SweepObject(CollisionObject* object, uint32_t mask, bool& advancePhase, uint8_t phaseCounter) {
    const Vector3 position = object->GetPosition();
    const Vector3 move = position - object->GetPreviousPosition();
    const float distance = std::sqrt(D3DXVec3LengthSq(&move));
    // Written as a negated comparison so that a NaN distance also lands here.
    if (!(distance <= kJumpDistance) || !IsFinite(position)) {
        // Teleported (or not a number): no sweep this frame.
        object->SetPreviousPosition(position);
        advancePhase = false;
        return;
    }

    // The small addend keeps an object that has not moved from dividing by zero.
    const Vector3 direction = move / (distance + 0.0001f);
    // Substeps are kept below the object's own size so it cannot jump over a thin obstacle. With
    // radius 1 and height 1.5 the step is 0.75, and a move of 3 gives 3 / 0.75 + 1 = 5 substeps of
    // about 0.6, unless the minimum step or the substep cap applies.
    float step = std::min(object->GetBoundRadius(), object->GetHeight() * 0.5f);
    bool clamped = false;
    if (!(step >= kMinStepLength)) {
        step = kMinStepLength;
        clamped = distance > 0.0f;
    }
    const float steps = distance / step + 1.0f;
    // The cap is applied before the conversion, so a huge quotient cannot overflow the integer.
    // The clamp counter rises only if the cap really cut substeps off, not when the count just
    // reaches it.
    int32_t n = steps >= static_cast<float>(kMaxSubSteps) ? kMaxSubSteps : static_cast<int32_t>(steps);
    if (steps >= static_cast<float>(kMaxSubSteps) + 1.0f) clamped = true;
    if (n < 1) n = 1;
    if (clamped) ++clampCount_;
    Vector3 subStep = direction * (distance / static_cast<float>(n));

    GameObject* owner = object->AsGameObject();
    const bool near = IsNear(object->GetBoundCenter());
    // Distant slow objects in throttled mode are tested on their phase turn only. Needing several
    // substeps, being near a view or having hit something last time forces the test. An untested
    // object still moves and still meets the terrain, it just gets no candidates.
    bool tested = n > 1 || !ThrottledMode() || phaseCounter == phase_ ||
                  (object->GetFlags() & CollisionObject::kFlagSweepNext) != 0 || near;
    if (tested && ClientViewMode() && NetSkipObjectUpdate(owner, 0.05f)) tested = false;
    object->SetFlags(static_cast<uint8_t>(object->GetFlags() & ~CollisionObject::kFlagSweepNext));

    ScratchMark mark;
    CollisionObject* found[kMaxCandidates];
    int32_t foundCount = 0;
    if (tested) {
        GatherContext gather;
        gather.classMask = mask;
        gather.self = object;
        gather.out = found;
        gather.capacity = kMaxCandidates;
        // One sphere around the whole path: centred half a move back, with half the distance added
        // to the radius. A move of 4 with bound radius 1 queries radius 3, so one query serves all
        // substeps.
        const Vector3 centre = object->GetBoundCenter() - move * 0.5f;
        const float radius = distance * 0.5f + object->GetBoundRadius();
        gather.boxMin = Vector3(centre.x - radius, centre.y - radius, centre.z - radius);
        gather.boxMax = Vector3(centre.x + radius, centre.y + radius, centre.z + radius);
        if (grid_ != nullptr)
            grid_->QuerySphere(centre, radius, GatherCandidate, &gather);
        else
            ForEachInClasses(gather.boxMin, gather.boxMax, GatherCandidate, mask, &gather);
        foundCount = gather.count;
        // Recent contacts first, in their order.
        int32_t front = 0;
        // Rotating keeps the order of the others: with found A, B, C and recent contact C the
        // array becomes C, A, B.
        for (int r = 0; r < 3; ++r) {
            CollisionObject* recent = object->GetRecentContact(r);
            if (recent == nullptr) continue;
            for (int32_t k = front; k < foundCount; ++k) {
                if (found[k] == recent) {
                    std::rotate(found + front, found + k, found + k + 1);
                    ++front;
                    break;
                }
            }
        }
    }

    // Pass context: body matrices, then one far mask per candidate body.
    CollisionModel* model = object->GetModel();
    const int32_t bodyCount = model != nullptr ? model->GetBodyCount() : 0;
    uint32_t farWords = 0;
    uint32_t farOffset[kMaxCandidates];
    int32_t farCount[kMaxCandidates];
    // Lays the candidates' masks end to end. Models of 2, 0 and 5 bodies get offsets 0, 2 and 2,
    // and 7 words in all.
    for (int32_t k = 0; k < foundCount; ++k) {
        const CollisionModel* m = found[k]->GetModel();
        farOffset[k] = farWords;
        farCount[k] = m != nullptr ? m->GetBodyCount() : 0;
        farWords += static_cast<uint32_t>(farCount[k]);
    }
    Matrix4 ownMatrices[CollisionModel::kMaxBodies];
    CollisionPassContext context;
    context.bodyMatrices = ownMatrices;
    context.bodyCount = bodyCount;
    context.MarkAllStale();
    uint64_t* farTable = nullptr;
    if (farWords != 0) {
        if (static_cast<uint64_t>(farWords) * sizeof(uint64_t) + 16 <= ScratchStack::Available()) {
            farTable = ScratchStack::AllocateArray<uint64_t>(farWords);
        }
        // Without room on the scratch stack the member buffer serves. If that fails too, the table
        // stays null and the candidates are tested without far masks.
        if (farTable == nullptr) {
            farTable = SpillBuffer(farWords);
            ++farSpillCount_;
        }
        if (farTable != nullptr) {
            // Cleared once per sweep, so the masks last across the substeps, while the body
            // matrices are marked stale at each one.
            for (uint32_t w = 0; w < farWords; ++w) farTable[w] = 0;
        }
    }

    ContactPlanes planes(10);
    planes.Clear();

    candidates_ = found;
    candidateCount_ = foundCount;
    sweepObject_ = object;
    bool collided = false;
    // The object is put back to its previous position and led forward again one substep at a time.
    // A null sweepObject_ means a response removed it, and from then on the object must not be
    // touched.
    for (int32_t j = 1; j <= n && sweepObject_ != nullptr; ++j) {
        object->SetPosition(object->GetPreviousPosition() + subStep);
        context.MarkAllStale();
        if (terrain_ != nullptr) {
            if (terrain_->CollideObject(object, &planes)) collided = true;
            if (sweepObject_ == nullptr) break;
        }
        uint32_t resolved[(kMaxCandidates + 31) / 32] = {};
        for (int32_t k = 0; k < foundCount && sweepObject_ != nullptr; ++k) {
            CollisionObject* candidate = found[k];
            if (candidate == nullptr || (resolved[k >> 5] >> (k & 31)) & 1u) continue;
            if (farTable != nullptr) {
                context.farMasks = farTable + farOffset[k];
                context.farCount = farCount[k];
            } else {
                context.farMasks = nullptr;
                context.farCount = 0;
            }
            if (object->CollideWith(candidate, &planes, &context)) {
                if (sweepObject_ == nullptr) break;
                // A candidate that has answered is left out for the rest of this substep. That
                // bounds the restarts below, since each restart retires one candidate. The flag
                // makes the next frame test the object even when it is not its turn.
                resolved[k >> 5] |= 1u << (k & 31);
                collided = true;
                object->SetFlags(static_cast<uint8_t>(object->GetFlags() | CollisionObject::kFlagSweepNext));
                k = -1;   // the object moved: test the earlier candidates again
            }
        }
        if (sweepObject_ == nullptr) break;
        // The next substep starts from where the responses left the object, so pushes are kept.
        // After the first contact the remaining movement is clipped against the gathered planes,
        // which stops later substeps from driving back into the surface.
        object->SetPreviousPosition(object->GetPosition());
        if (collided) planes.ClipVelocity(subStep);
    }
    sweepObject_ = nullptr;
    candidates_ = nullptr;
    candidateCount_ = 0;
}

void CollisionManager::RefreshGrid(List& list) {
    if (grid_ == nullptr) return;
    for (List::Node* n = list.First(); n != list.Head() && n->object != nullptr; n = n->next) {
        CollisionObject* o = n->object;
        const Vector3 centre = o->GetBoundCenter();
        const float radius = o->GetBoundRadius();
        grid_->Move(o, centre, 2.0f * radius, 2.0f * o->GetGridRadius());
    }
}

// ---------------------------------------------------------------------------
// Ordnance

bool CollisionManager::AddOrdnance(Ordnance* ordnance) {
    // An ordnance linked into any list is refused, so it cannot be stepped by two managers.
    if (ordnance == nullptr || GetOrdnanceCollisionLink(ordnance).list != nullptr) return false;
    return ordnance_.InsertTail(&GetOrdnanceCollisionLink(ordnance), ordnance);
}

bool CollisionManager::RemoveOrdnance(Ordnance* ordnance) {
    if (ordnance == nullptr) return false;
    KtlList<Ordnance>::Node& link = GetOrdnanceCollisionLink(ordnance);
    if (link.list != &ordnance_) return false;
    // Lets a step remove other ordnance, even the one due next, without breaking the walk in
    // UpdateOrdnance.
    if (ordnanceNext_ == &link) ordnanceNext_ = link.next;
    ordnance_.Remove(&link);
    link.object = ordnance;
    return true;
}

void CollisionManager::UpdateOrdnance() {
    ordnanceNext_ = ordnance_.First();
    while (ordnanceNext_ != nullptr && ordnanceNext_ != ordnance_.Head() && ordnanceNext_->object != nullptr) {
        Ordnance* o = ordnanceNext_->object;
        ordnanceNext_ = ordnanceNext_->next;
        // A false answer means the ordnance is finished. The cursor has already moved on, so
        // destroying it here does not disturb the walk.
        if (!StepOrdnanceCollision(o)) DestroyFinishedOrdnance(o);
    }
    ordnanceNext_ = nullptr;
}

bool CollisionManager::OrdnanceUpdate::Run(float) {
    manager_->UpdateOrdnance();
    return true;
}

// ---------------------------------------------------------------------------
// Globals

CollisionManager* GetCollisionManager() { return s_current; }

bool CreateCollisionManager(const Vector3& worldMin, const Vector3& worldMax, bool withGrid) {
    if (s_current != nullptr) return false;
    auto* manager = new (std::nothrow) CollisionManager(worldMin, worldMax, withGrid);
    if (manager == nullptr) return false;
    s_current = s_primary = manager;
    s_worldMin = worldMin;
    s_worldMax = worldMax;
    return true;
}

bool DestroyCollisionManager() {
    if (s_current == nullptr) return false;
    if (s_secondary != nullptr && s_current == s_secondary) s_current = s_primary;
    delete s_primary;
    s_current = s_primary = nullptr;
    return true;
}

bool CreateSecondaryCollisionManager() {
    if (s_primary == nullptr) return false;
    // With a single world there is no second manager: the primary's two updaters are restarted
    // with their usual priorities and the call still succeeds.
    if (IsSingleWorldNet()) {
        s_primary->Stop();
        s_primary->GetOrdnanceUpdater().Stop();
        s_primary->Start(-10, 2);
        s_primary->GetOrdnanceUpdater().Start(-60, 1);
        return true;
    }
    if (s_secondary != nullptr) return false;
    s_secondary = new (std::nothrow) CollisionManager(s_worldMin, s_worldMax);
    if (s_secondary == nullptr) return false;
    // Both managers use the same terrain object, set once here. A later SetCollisionTerrain
    // reaches only the current manager.
    s_secondary->SetTerrain(s_primary->GetTerrain());
    return true;
}

bool DestroySecondaryCollisionManager() {
    if (s_current == s_secondary && s_secondary != nullptr) s_current = s_primary;
    delete s_secondary;
    s_secondary = nullptr;
    return true;
}

void SelectSecondaryCollisionManager() {
    if (!IsSingleWorldNet() && s_secondary != nullptr) s_current = s_secondary;
}

void SelectPrimaryCollisionManager() {
    if (!IsSingleWorldNet() && s_primary != nullptr) s_current = s_primary;
}

bool SetCollisionTerrain(CollisionTerrain* terrain) {
    if (s_current == nullptr) return false;
    s_current->SetTerrain(terrain);
    return true;
}

bool SetCollisionWater(CollisionSurface* water) {
    if (s_current == nullptr) return false;
    s_current->SetWater(water);
    return true;
}

void SetMaxCollisionDistance(float distance) {
    // Stored squared because IsNear compares squared lengths: 50 becomes 2500.
    if (s_current != nullptr) s_current->SetMaxCollisionDistanceSq(distance * distance);
}

bool CollisionAddOrdnance(Ordnance* ordnance) { return s_current != nullptr && s_current->AddOrdnance(ordnance); }

bool CollisionRemoveOrdnance(Ordnance* ordnance) {
    return s_current != nullptr && s_current->RemoveOrdnance(ordnance);
}

// Copies the positions, dropping any beyond kMaxViews. A null array or a count of zero or less
// clears them. They are used only when the camera supplies no view.
void SetCollisionViewPositions(const Vector3* positions, int count) {
    s_viewCount = 0;
    if (positions == nullptr || count <= 0) return;
    s_viewCount = std::min(count, static_cast<int>(CollisionManager::kMaxViews));
    for (int i = 0; i < s_viewCount; ++i) s_viewPositions[i] = positions[i];
}
