/*
 * Chooses, keeps and drops the objects a local player's HUD targets, and works out where their
 * markers lie on the screen. UpdateTargetTrackers runs each present tracker's Update, which calls
 * Acquire to maintain the records and the lock, then UpdateDisplaySlot to fill the matching
 * display slots. tracked_ and display_ share indices; the slots from kMaxTracked on belong to
 * s_marked, one table that both trackers read and team masks filter. CreateTargetTrackers must run
 * first, as absent trackers are skipped.
 */
#include "Source/hud/TargetTracker.h"

#include <algorithm>
#include <cmath>

#include "Graphics/interface/RedInterface.h"
#include "Source/ai/AIUtil.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/InterpolationSlots.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "base/NameHash.h"

namespace {

constexpr int kTrackers = 2;
// How many acquisition passes a lock request may stay open before it lapses.
constexpr int kPendingFrames = 5;
constexpr uint32_t kGatherMask = 58;
constexpr uint32_t kFlyer = HashName("EntityFlyer");
constexpr uint32_t kLockSoundHash = 0x6A942216u;
constexpr uint32_t kAnchorBone = 0x3483A489u;
constexpr uint32_t kCollisionVehicleClass = 32;

SoundRef s_lockSound;

// A seated object (collision class 32) is aimed at a little above its seat point.
Vector3 AnchorOf(const GameObject* x) {
    const Matrix4& m = x->GetMatrix();
    return x->GetCollisionClass() == kCollisionVehicleClass ? m.Row(3) + m.Row(1) * 0.4f : m.Row(3);
}
uint32_t s_lockSoundPlays = 0;

TargetTracker s_trackers[kTrackers];
// A tracker that is not present is neither updated nor returned by GetTargetTracker.
bool s_present[kTrackers] = {false, false};
TrackedTarget s_marked[TargetTracker::kMaxMarked];
uint32_t s_frame = 0;

float LengthSq(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

uint32_t TeamBit(const GameObject* o) {
    // Team 3 gives bit 8. A team outside 0 to 31 gives 0, which matches no record's mask; no
    // object counts as team 0.
    const int32_t t = o != nullptr ? o->GetTeam() : 0;
    return t >= 0 && t < 32 ? 1u << t : 0u;
}

// A lower score is a better target.
struct Candidate {
    GameObject* object;
    float score;
};

}  // namespace

// The base comes from the strongest state, with locked ahead of attacker and attacker ahead of the
// carried-flag bit; 1 is added without clear sight and 2 when off screen. A locked target in clear
// sight but off screen gives 4 + 2 = 6.
int TargetDisplaySlot::GetTrackedCategory() const {
    int c = (flags & kLocked) != 0 ? 4 : (flags & kAttacker) != 0 ? 0 : (flags2 & 1) != 0 ? 12 : 8;
    if ((flags & kSightClear) == 0) c += 1;
    if ((flags & kOnScreen) == 0) c += 2;
    return c;
}

// The same additions on a base of 0 or 4, so the result lies in 0 to 7.
int TargetDisplaySlot::GetMarkedCategory() const {
    int c = (flags2 & 1) != 0 ? 4 : 0;
    if ((flags & kSightClear) == 0) c += 1;
    if ((flags & kOnScreen) == 0) c += 2;
    return c;
}

TargetTracker::TargetTracker(int32_t localPlayer) : player_(localPlayer) {
    // Off-screen markers stay inside the interface's viewport.
    const float w = RedInterface::Screen().ViewportWidth();
    // A width of zero, below zero or above 1 falls back to the full range of 1.
    edgeBound_ = w > 0.0f && w <= 1.0f ? w : 1.0f;
}

Character* TargetTracker::GetCharacter() const { return Character::GetActive(GetLocalPlayerSlot(player_)); }

// A remotely controlled object comes before the vehicle, and the vehicle before the unit on foot,
// so ranges and aim are measured from what the player is steering. Null when there is no character
// or nothing to control.
GameObject* TargetTracker::GetControlledObject() const {
    Character* c = GetCharacter();
    if (c == nullptr) return nullptr;
    Controllable* k = c->GetRemoteControlled();
    if (k == nullptr) k = c->GetVehicle();
    if (k == nullptr) k = c->GetUnit();
    return k != nullptr ? k->GetEntity() : nullptr;
}

// Changes the lock and passes it on to the controlled object. With a valid slot it also updates
// the display flags, and a new lock plays the sound; null releases the lock.
void TargetTracker::SetLockTarget(GameObject* object, int32_t slot) {
    lockTarget_.Set(object);
    if (GameObject* o = GetControlledObject())
        if (Controllable* k = o->GetControllable()) k->SetTarget(object);
    // Any other slot value changes the lock alone, with no flags and no sound.
    if (slot < 0 || slot >= kMaxTracked) return;
    if (object != nullptr) {
        // Clears the flag everywhere first, so at most one tracked slot shows as locked.
        for (int i = 0; i < kMaxTracked; ++i)
            display_[i].flags = static_cast<uint8_t>(display_[i].flags & ~TargetDisplaySlot::kLocked);
        display_[slot].flags |= TargetDisplaySlot::kLocked;
        s_lockSound.Play(nullptr, nullptr);
        ++s_lockSoundPlays;
    } else {
        // Dropping the tested flag makes the slot due for a fresh sight test.
        display_[slot].flags &= static_cast<uint8_t>(~(TargetDisplaySlot::kSightTested | TargetDisplaySlot::kLocked));
    }
}

// With an object, Acquire tries to lock that one; with null, it chooses a target itself, the one
// nearest the crosshair first. The lock is not set here but in a later Update.
void TargetTracker::RequestLockTarget(GameObject* object) {
    pending_.Set(object);
    countdown_ = kPendingFrames;
}

void TargetTracker::PruneStaleTargets() {
    if (GameObject* lock = lockTarget_.Get()) {
        GameObject* o = GetControlledObject();
        if (IsValidTarget(lock, o, false, settings_.categoryMask, slots_, IsTrackingEnabled()))
            for (int i = 0; i < kMaxTracked; ++i)
                if (tracked_[i].object.Get() == lock) EmptyRecord(i);
        SetLockTarget(nullptr);
    } else {
        lockTarget_.Clear();
    }
    // Ends an open request too, so the next pass does not lock again on its behalf.
    countdown_ = 0;
    pending_.Clear();
    ++prunes_;
}

void TargetTracker::SetTrackingEnabled(bool on) {
    // Network games force the flag off whatever the caller asks for.
    if (IsNetworkGame() || !on) {
        flags_ = static_cast<uint8_t>(flags_ & ~kFlagTrackingEnabled);
    } else {
        flags_ = static_cast<uint8_t>(flags_ | kFlagTrackingEnabled);
    }
    // Turning tracking on keeps the current records; otherwise each record is emptied and the HUD
    // is told to reset that slot.
    if (on && !IsNetworkGame()) return;
    for (int i = 0; i < kMaxTracked; ++i) {
        tracked_[i] = TrackedTarget();
        display_[i].flags &= static_cast<uint8_t>(~0x78u);
        FireHudInt(GetHudPlayerEvent(kHudTargetResetPlayer), i);
    }
}

bool TargetTracker::IsTrackingEnabled() const { return !IsNetworkGame() && (flags_ & kFlagTrackingEnabled) != 0; }

void TargetTracker::EmptyRecord(int i) {
    // The lock is released before the record is cleared, because the comparison needs the record's
    // object. The null checks keep an empty record from matching an empty lock.
    if (tracked_[i].object.StoredObject() != nullptr && tracked_[i].object.Get() == lockTarget_.Get() &&
        lockTarget_.Get() != nullptr)
        SetLockTarget(nullptr, i);
    tracked_[i] = TrackedTarget();
    display_[i].Reset();
}

void TargetTracker::ResetDisplays() {
    for (TargetDisplaySlot& s : display_) s.Reset();
}

bool TargetTracker::IsTrackedHere(GameObject* object) {
    return object != nullptr && FindRecord(tracked_, kMaxTracked, object) != nullptr;
}

// A ring of recently locked objects that lets repeated requests step through different targets.
// When full, the oldest entry is overwritten; an object already in it is not added twice.
void TargetTracker::AddToHistory(GameObject* object) {
    if (object == nullptr || InHistory(object)) return;
    history_[historyIndex_].Set(object);
    historyIndex_ = (historyIndex_ + 1) % kHistory;
    if (historyCount_ < kHistory) ++historyCount_;
}

bool TargetTracker::InHistory(GameObject* object) {
    // Count and index are always reset together, so the entries in use are the first historyCount_
    // ones.
    for (int i = 0; i < historyCount_; ++i)
        if (history_[i].Get() == object) return true;
    return false;
}

// Gives 1 straight ahead, 0 at right angles and -1 behind. An offset of (3, 0, 4) with aim (0, 0,
// 1) gives 4 / 5 = 0.8. The aim need not be normalized, since its length is divided out.
float TargetTracker::ConeCosine(GameObject* o, GameObject* object) const {
    if (object == o) return 1.0f;
    const Vector3 d = object->GetPosition() - o->GetPosition();
    const Controllable* k = o->GetControllable();
    Vector3 aim = k != nullptr ? k->GetAimDirection() : o->GetMatrix().Row(2);
    const float l = std::sqrt(LengthSq(d) * LengthSq(aim));
    // Two objects at the same place have no direction between them and count as dead ahead, which
    // avoids a division by zero.
    return l > 1e-12f ? Dot(d, aim) / l : 1.0f;
}

void TargetTracker::Update(float dt, uint32_t frame, int32_t views) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    if (wantedSlots_ == 2 || wantedSlots_ == 3) wantedSlots_ = 1;
    // With two views the trackers take turns: player 0 acquires on even frames and player 1 on odd
    // ones. An open lock request skips the wait, but sight tests still keep to the turn.
    const bool turn = views <= 1 || static_cast<int32_t>(frame % static_cast<uint32_t>(views)) == player_;
    GameObject* o = GetControlledObject();
    if (turn || countdown_ > 0) {
        // Wanting no slots makes the comparison below empty the records when slots were in use.
        if (o == nullptr) {
            wantedSlots_ = 0;
            wantedKey_ = 0;
            ResetDisplays();
        }
        // Records chosen under another slot count or key are not carried over; the lock and any
        // request go with them.
        if (wantedSlots_ != slots_ || wantedKey_ != key_) {
            for (int i = 0; i < kMaxTracked; ++i) EmptyRecord(i);
            slots_ = wantedSlots_;
            key_ = wantedKey_;
            countdown_ = 0;
            SetLockTarget(nullptr);
        }
        if (o != nullptr && slots_ > 0) Acquire(o, dt);
    }
    if ((flags_ & kFlagScreenRecords) == 0 || o == nullptr) return;
    // tested is shared by both loops, so one Update makes at most one sight test for display,
    // however many targets there are.
    bool tested = false, made = false;
    for (int i = 0; i < kMaxTracked; ++i)
        if (tracked_[i].object.Get() != nullptr) {
            UpdateDisplaySlot(o, tracked_[i], display_[i], false, turn, &tested);
            made = true;
        }
    for (int i = 0; i < kMaxMarked; ++i)
        if (s_marked[i].object.Get() != nullptr) {
            UpdateDisplaySlot(o, s_marked[i], display_[kMaxTracked + i], true, turn, &tested);
            made = true;
        }
    // When records exist but none needed a test, the round is complete; clearing the flags starts
    // the next one, so sight results are renewed in rotation.
    if (turn && made && !tested)
        for (TargetDisplaySlot& s : display_) s.flags &= static_cast<uint8_t>(~TargetDisplaySlot::kSightTested);
}

// The numbered steps depend on their order: records are cleaned before they time out, a lock
// request is tried on tracked objects before a search, and only then are new ones gathered. Since
// EmptyRecord and SetLockTarget may change the lock midway, it is read again from lockTarget_
// where needed.
void TargetTracker::Acquire(GameObject* o, float dt) {
    const int count = std::min(slots_, kMaxTracked);
    const uint32_t mask = settings_.categoryMask;
    const bool tracking = IsTrackingEnabled();
    auto valid = [&](GameObject* x, bool forTracking) {
        return IsValidTarget(x, o, forTracking, mask, slots_, tracking);
    };
    // 1. The pending lock follows its object into a vehicle, or ends.
    if (countdown_ > 0) {
        // A request without an object runs down from 5 and lapses. One with a valid object renews
        // the countdown here and is settled later in the same pass.
        if (--countdown_ == 0) pending_.Clear();
        if (GameObject* p = pending_.Get()) {
            GameObject* v = GetVehicleOrSelf(p);
            // When the wanted object has entered a valid vehicle, the request moves on to the
            // vehicle.
            if (v != p && valid(v, false)) {
                pending_.Set(v);
                countdown_ = kPendingFrames;
            } else if (valid(p, false)) {
                countdown_ = kPendingFrames;
            } else {
                pending_.Clear();
                countdown_ = 0;
            }
        }
    }
    GameObject* lock = lockTarget_.Get();
    // 2. Keeping.
    for (int i = 0; i < count; ++i) {
        TargetDisplaySlot& slot = display_[i];
        GameObject* x = tracked_[i].object.Get();
        if (x == nullptr) {
            tracked_[i].object.Clear();
            slot.flags &= static_cast<uint8_t>(~0x7Au);
            slot.flags2 &= static_cast<uint8_t>(~1u);
            continue;
        }
        if (x != lock) slot.flags &= static_cast<uint8_t>(~TargetDisplaySlot::kLocked);
        // An object held by two records stays in the one with the lower index.
        for (int j = i + 1; j < count; ++j)
            if (tracked_[j].object.Get() == x) EmptyRecord(j);
        GameObject* v = GetVehicleOrSelf(x);
        // The record follows its object into the vehicle and keeps its slot. The current lock is
        // validated with forTracking false, here and below, unlike ordinary targets.
        if (v != x && v != nullptr && valid(v, v != lock)) {
            tracked_[i].object.Set(v);
            if (x == lock) {
                // Written directly, so moving the lock to the vehicle does not replay the lock
                // sound.
                lockTarget_.Set(v);
                lock = v;
            }
            slot.flags &= static_cast<uint8_t>(~(TargetDisplaySlot::kShown | TargetDisplaySlot::kFriendly));
            if (o->GetTeamRelation(v) >= 0) slot.flags |= TargetDisplaySlot::kFriendly;
            slot.flags2 = static_cast<uint8_t>((slot.flags2 & ~1u) | (v->GetCarriedFlag() != nullptr ? 1u : 0u));
            continue;
        }
        if (!valid(x, x != lock)) {
            if (x == lock) lock = nullptr;
            EmptyRecord(i);
        }
    }
    // 3. Lock time and the history.
    lock = lockTarget_.Get();
    if (lock != nullptr && valid(lock, false)) {
        // Time does not count while a request is open, so the half second below measures a settled
        // lock.
        if (countdown_ == 0) lockHeld_ += dt;
    } else {
        lockHeld_ = 0.0f;
    }
    GameObject* pending = pending_.Get();
    if (countdown_ > 0 && pending != nullptr && valid(pending, false)) historyCount_ = historyIndex_ = 0;
    // Requests in quick succession move on to new targets, while holding a lock for over half a
    // second makes the earlier ones eligible again. The lock is added after this reset, so the
    // next request still passes over it.
    if (lockHeld_ > 0.5f) historyCount_ = historyIndex_ = 0;
    if (lock != nullptr) AddToHistory(lock);
    // 4. Lost times.
    for (int i = 0; i < count; ++i) {
        GameObject* x = tracked_[i].object.Get();
        if (x == nullptr) continue;
        const bool isLock = x == lock;
        const float keep = isLock ? settings_.lockKeepTime : settings_.keepTime;
        const float cone = isLock ? settings_.lockKeepCone : settings_.keepCone;
        const float rangeSq = isLock ? settings_.lockKeepRangeSq : settings_.keepRangeSq;
        const uint8_t bit = isLock ? kFlagHiddenLockLost : kFlagHiddenTargetLost;
        const float c = ConeCosine(o, x);
        const bool inside = c >= cone && LengthSq(x->GetPosition() - o->GetPosition()) <= rangeSq;
        // Sight counts only once tested; a slot waiting for its test is not treated as hidden.
        const bool hidden = (flags_ & bit) != 0 && (display_[i].flags & TargetDisplaySlot::kSightTested) != 0 &&
                            (display_[i].flags & TargetDisplaySlot::kSightClear) == 0;
        if (inside && !hidden) {
            tracked_[i].lostTime = 0.0f;
            continue;
        }
        tracked_[i].lostTime += dt;
        if (tracked_[i].lostTime >= keep) EmptyRecord(i);
    }
    // 5. A lock request picks the tracked target nearest the crosshair.
    if (countdown_ > 0 && pending_.Get() == nullptr) {
        int best = -1;
        // A cosine of 0.98 is about 11.5 degrees, so only targets close to the crosshair qualify
        // here.
        float bestC = 0.98f;
        for (int i = 0; i < count; ++i) {
            GameObject* x = tracked_[i].object.Get();
            if (x == nullptr || InHistory(x) || !valid(x, false)) continue;
            const float c = ConeCosine(o, x);
            if (c > bestC) {
                bestC = c;
                best = i;
            }
        }
        if (best >= 0) {
            GameObject* x = tracked_[best].object.Get();
            SetLockTarget(x, best);
            // Closes the request, so the search below does not choose a second target for it.
            countdown_ = 0;
            AddToHistory(x);
        }
    }
    // 6. New targets.
    const bool requesting = countdown_ > 0;
    int firstEmpty = -1;
    for (int i = 0; i < count && firstEmpty < 0; ++i)
        if (tracked_[i].object.Get() == nullptr) firstEmpty = i;
    // Without a request the search needs both an empty record and the auto-fill flag.
    if (!requesting && (firstEmpty < 0 || (flags_ & kFlagAutoFill) == 0)) return;
    const bool lockNow = requesting || (flags_ & kFlagLockAtOnce) != 0;
    GameObject* found[kMaxCandidates];
    int n = 0;
    pending = pending_.Get();
    // A valid requested object is the only candidate, so no search is made and nothing else can
    // win.
    if (requesting && pending != nullptr && valid(pending, false)) {
        found[n++] = pending;
    } else {
        n = CollisionGatherInRadius(o->GetPosition(), found, settings_.searchRange, kMaxCandidates, o, kGatherMask);
        // The count is used as a loop bound over found, so it is held to the array's size.
        n = std::clamp(n, 0, kMaxCandidates);
    }
    // 7. Scoring.
    Candidate scored[kMaxCandidates];
    int m = 0;
    for (int k = 0; k < n; ++k) {
        GameObject* x = found[k];
        if (x == nullptr) continue;
        // Riders are replaced by their vehicle, so several may become the same object; the check
        // below keeps one of them.
        if (GameObject* v = GetVehicleOrSelf(x); v != x && v != nullptr && valid(v, !lockNow)) x = v;
        bool duplicate = false;
        for (int j = 0; j < m && !duplicate; ++j) duplicate = scored[j].object == x;
        if (duplicate || !valid(x, !lockNow)) continue;
        // A request may choose an object that is already tracked but not one recently locked;
        // automatic filling does the opposite.
        if (requesting ? InHistory(x) : IsTrackedHere(x)) continue;
        const float s = LengthSq(x->GetPosition() - o->GetPosition());
        const float c = ConeCosine(o, x);
        if (s > settings_.maxRangeSq) continue;
        // Plain tracking and locking have separate cones and ranges, and a candidate is judged by
        // the pair that suits this pass.
        const bool plain = c >= settings_.acquireCone && s < settings_.keepRangeSq && !lockNow;
        const bool forLock = c >= settings_.lockAcquireCone && s < settings_.lockKeepRangeSq && lockNow;
        if (!plain && !forLock) continue;
        // Squared distance divided by squared cosine, with such large bonuses near the crosshair
        // that aim beats distance. At distance 100 and cosine 0.99 the score is 10000 * 1e-6 /
        // 0.98, about 0.01; at distance 10 and cosine 0.9 it is 100 / 0.81, about 123. Above 0.998
        // both factors apply.
        float sc = s;
        if (c > 0.998f) sc *= 1e-8f;
        if (c > 0.98f) sc *= 1e-6f;
        // The floor of 0.1 prevents a division by zero and keeps targets to the side or behind
        // from gaining by the squaring.
        const float cc = c <= 0.1f ? 0.1f : c;
        scored[m++] = {x, sc / (cc * cc)};
    }
    // A stable sort leaves equal scores in the order they were gathered.
    std::stable_sort(scored, scored + m, [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    // 8. The winners fill the records.
    const Vector3 eye = o->GetPosition() + Vector3(0, 1.5f, 0);
    int next = 0;
    // A request starts at the first empty record, or takes over record 0 when all are full.
    // Automatic filling passes over records in use.
    for (int i = requesting ? (firstEmpty >= 0 ? firstEmpty : 0) : 0; i < count && next < m; ++i) {
        if (!requesting && tracked_[i].object.Get() != nullptr) continue;
        GameObject* winner = nullptr;
        // next is not reset between records, so each candidate is offered once, and sight is
        // checked only for those actually reached.
        while (next < m && winner == nullptr) {
            GameObject* x = scored[next++].object;
            if ((flags_ & kFlagNewNeedSight) != 0 && !CheckLineOfSight(eye, o, AnchorOf(x), x)) continue;
            winner = x;
        }
        if (winner == nullptr) break;
        // Must come before SetLockTarget, because filling overwrites the slot's flags and would
        // erase the locked flag.
        FillTrackedRecord(i, winner, o);
        FireHudInt(GetHudPlayerEvent(kHudTargetResetPlayer), i);
        if (lockNow) {
            AddToHistory(winner);
            SetLockTarget(winner, i);
            countdown_ = 0;
            pending_.Clear();
            break;
        }
    }
    // 9. A request still pending.
    if (countdown_ > 0) {
        GameObject* p = pending_.Get();
        // Ends a request whose object was valid, or which found nothing with an empty history.
        // Otherwise the history may have excluded the targets, so it is cleared and the request
        // stays open for another pass.
        if ((p != nullptr && valid(p, false)) || historyCount_ == 0) {
            countdown_ = 0;
            pending_.Clear();
        } else {
            historyCount_ = historyIndex_ = 0;
        }
    }
}

void TargetTracker::FillTrackedRecord(int i, GameObject* winner, GameObject* o) {
    // If the record being overwritten holds the lock, the lock is released first, so it cannot
    // outlive its record.
    if (GameObject* old = tracked_[i].object.Get(); old != nullptr && old == lockTarget_.Get()) SetLockTarget(nullptr, i);
    // A request can pick an object tracked in another record; that record is emptied to keep each
    // object in one place.
    if (countdown_ > 0)
        for (int j = 0; j < kMaxTracked; ++j)
            if (j != i && tracked_[j].object.Get() == winner) EmptyRecord(j);
    TrackedTarget& r = tracked_[i];
    r = TrackedTarget();
    r.object.Set(winner);
    // The record belongs to the team of the controlled object; UpdateDisplaySlot skips it if that
    // team changes.
    r.teamMask = TeamBit(o);
    if (const GameObjectClass* c = winner->GetObjectClass()) {
        r.maxDistance = c->valueG;
        r.farDistance = c->valueF;
        r.nearDistance = c->valueE;
    } else {
        r.maxDistance = 200000.0f;
        r.farDistance = 500.0f;
        r.nearDistance = 100.0f;
    }
    TargetDisplaySlot& s = display_[i];
    // Assigned, not combined, so the old sight results go and the new target is tested afresh.
    s.flags = TargetDisplaySlot::kShown;
    if (o->GetTeamRelation(winner) >= 0) s.flags |= TargetDisplaySlot::kFriendly;
    s.flags2 = winner->GetCarriedFlag() != nullptr ? 1 : 0;
}

// Returns true with the projected position when the point is in view, or false with a position on
// the edge of the bounds. With useCamera false the angle is measured from the controlled object's
// aim instead of the camera's direction. Without a view the outputs stay zero.
bool TargetTracker::ProjectToScreen(const Vector3& point, bool useCamera, float* x, float* y, float* depth) const {
    *x = *y = 0.0f;
    *depth = 0.0f;
    CameraManager* m = GetCameraManager();
    const ViewCamera* view = m != nullptr ? m->GetViewCamera(player_) : nullptr;
    if (view == nullptr) return false;
    const RedCamera& camera = view->renderCamera;
    Vector3 v = Transform(point, camera.GetViewMatrix());
    // The camera looks along its negative z axis, so a positive z lies behind it.
    const bool behind = v.z > 0.0f;
    // Keeps the point off the camera plane, where the perspective division would break down.
    if (std::fabs(v.z) < 1e-4f) v.z = behind ? 1e-4f : -1e-4f;
    Vector3 p;
    camera.ProjectPoint(&p, v);
    // Projection mirrors points behind the camera; negating both coordinates puts the marker back
    // on the correct side.
    float px = behind ? -p.x : p.x;
    float py = behind ? -p.y : p.y;
    *depth = p.z;
    const Vector3 toPoint = point - camera.GetWorldMatrix().Row(3);
    Vector3 forward = camera.GetWorldMatrix().Row(2) * -1.0f;
    if (!useCamera)
        if (GameObject* o = GetControlledObject())
            if (const Controllable* k = o->GetControllable()) forward = k->GetAimDirection();
    const float l = std::sqrt(LengthSq(toPoint) * LengthSq(forward));
    const float g = l > 1e-12f ? Dot(toPoint, forward) / l : 1.0f;
    GameObject* o = GetControlledObject();
    const bool flying = o != nullptr && o->IsKindOf(kFlyer);
    // Far off the aim, markers are pressed toward the left and right edges, except while flying.
    // The limit blends with g so the marker does not jump: px 1, py 0.8 and g 0.1 give h = 0.3 and
    // a new py of 0.3 + 0.5 * 0.5 = 0.55, while at g = 0.2 py is unchanged.
    if (!flying && g < 0.2f) {
        const float h = 0.3f * std::fabs(px);
        const float lim = g <= 0.0f ? h : h + (std::fabs(py) - h) * g / 0.2f;
        if (std::fabs(py) > h) py = std::copysign(lim, py);
    }
    if (!std::isfinite(px) || !std::isfinite(py)) px = py = 0.0f;
    const float e = edgeBound_;
    if (g > 0.0f && std::fabs(px) <= e && std::fabs(py) <= e) {
        *x = px;
        *y = py;
        return true;
    }
    // Scales both coordinates by the larger one, keeping the direction from the centre while the
    // marker moves to the edge. With a bound of 1, (2, 0.5) becomes (1, 0.25), and a point behind
    // at (0.2, 0.1) is pushed out to (1, 0.5).
    const float big = std::max(std::fabs(px), std::fabs(py));
    if (big > 0.0f) {
        px *= e / big;
        py *= e / big;
    } else {
        py = e;   // straight behind: the bottom edge
    }
    *x = px;
    *y = py;
    return false;
}

void TargetTracker::UpdateDisplaySlot(GameObject* o, TrackedTarget& record, TargetDisplaySlot& slot, bool marked,
                                      bool turn, bool* tested) {
    GameObject* x = record.object.Get();
    // Marked records serve only the teams in their mask; a mask without the controlled object's
    // team leaves the slot as it was.
    if (x == nullptr || (record.teamMask & TeamBit(o)) == 0) return;
    const Matrix4& m = x->GetMatrix();
    const bool seated = x->GetCollisionClass() == kCollisionVehicleClass;
    Vector3 anchor = AnchorOf(x);
    if (const BoneMatrixTable* pose = x->GetPose())
        if (const Matrix4* bone = pose->Find(kAnchorBone)) anchor = bone->Row(3);   // pose matrices are world matrices
    // A locked target is shown at the anchor itself; the others get an offset above it.
    const bool locked = !marked && x == lockTarget_.Get();
    Vector3 offset(0, 0, 0);
    if (marked) {
        offset = m.Row(1) * 1.3f;
    } else if (x == o) {
        if (!locked) offset = m.Row(1) * 0.3f - m.Row(2) * (0.2f * x->GetBoundRadius());
    } else if (!locked) {
        // Rises with the object's size up to 4 units: a radius of 2 gives 1.4, a radius of 10
        // gives 4.
        offset = Vector3(0, std::min(0.7f * x->GetBoundRadius(), 4.0f), 0);
    }
    // Drawn where the object is shown: its display matrix (a seated object's vehicle's; in a network
    // game the render-interpolated one) against its collision matrix.
    GameObject* shown = x;
    if (seated)
        if (Controllable* k = x->GetControllable())
            if (Character* c = k->GetCharacter(); c != nullptr && c->GetVehicle() != nullptr && c->GetVehicle()->GetEntity() != nullptr)
                shown = c->GetVehicle()->GetEntity();
    Matrix4 display = shown->GetCurrentMatrix();
    if (IsNetworkGame()) GetInterpolatedMatrix(shown->GetInterpolationSlot(), &display);
    // Moves the anchor by the gap between the drawn and the collision position, so the marker does
    // not lag behind or run ahead of the visible model.
    anchor = anchor + (display.Row(3) - shown->GetMatrix().Row(3));
    CameraManager* cm = GetCameraManager();
    const ViewCamera* view = cm != nullptr ? cm->GetViewCamera(player_) : nullptr;
    const Vector3 eye = view != nullptr ? view->renderCamera.GetWorldMatrix().Row(3) : o->GetPosition();
    const float distance = std::sqrt(LengthSq(anchor - eye));
    slot.distance = distance;
    if (distance > record.maxDistance) return;
    float sx, sy, depth;
    const bool on = ProjectToScreen(anchor + offset, !locked, &sx, &sy, &depth);
    slot.flags = static_cast<uint8_t>((slot.flags & ~TargetDisplaySlot::kOnScreen) | (on ? TargetDisplaySlot::kOnScreen : 0));
    // Uses up this Update's one test on the first slot still due. The ray starts at the camera
    // where there is one and ends at the marker's own point.
    if (turn && !*tested && (slot.flags & TargetDisplaySlot::kSightTested) == 0) {
        const bool clear = CheckLineOfSight(eye, o, anchor + offset, x);
        slot.flags = static_cast<uint8_t>((slot.flags & ~TargetDisplaySlot::kSightClear) |
                                          (clear ? TargetDisplaySlot::kSightClear : 0) |
                                          TargetDisplaySlot::kSightTested | TargetDisplaySlot::kShown);
        *tested = true;
    }
    slot.x = sx;
    slot.y = sy;
    // The carried-flag bit is set for tracked objects only, and is refreshed here as flags change
    // hands.
    slot.flags2 = static_cast<uint8_t>((slot.flags2 & ~1u) | (!marked && x->GetCarriedFlag() != nullptr ? 1u : 0u));
    slot.flags = static_cast<uint8_t>((slot.flags & ~TargetDisplaySlot::kFriendly) |
                                      (o->GetTeamRelation(x) >= 0 ? TargetDisplaySlot::kFriendly : 0));
}

void TargetTracker::MarkObject(GameObject* object, uint32_t teamMask) {
    if (object == nullptr) return;
    int slot = -1;
    for (int i = 0; i < kMaxMarked && slot < 0; ++i) {
        GameObject* held = s_marked[i].object.Get();
        if (held == nullptr || held == object || s_marked[i].teamMask == 0) slot = i;
    }
    // With the table full of other objects the new mark is dropped; no existing one is pushed out.
    if (slot < 0) return;
    TrackedTarget& r = s_marked[slot];
    // Marking the same object again adds teams: an old mask of 2 and a new one of 4 give 6.
    const uint32_t old = r.object.Get() == object ? r.teamMask : 0u;
    r = TrackedTarget();
    r.object.Set(object);
    r.teamMask = old | teamMask;
    r.maxDistance = 10000.0f;
    r.farDistance = 10000.0f;
    r.nearDistance = 100.0f;
    // The table is shared, so the matching slots are reset in both trackers; none keeps the
    // position or sight result of an earlier occupant.
    for (int t = 0; t < kTrackers; ++t)
        for (int i = 0; i < kMaxMarked; ++i) s_trackers[t].display_[kMaxTracked + i].Reset();
    FireHudInt(GetHudGlobalEvent(kHudTargetResetCommon), slot);
}

void TargetTracker::UnmarkObject(GameObject* object, uint32_t teamMask) {
    if (object == nullptr) return;
    // Removes the given teams only: a mask of 6 less 2 leaves 4, and the record is freed when it
    // reaches 0. remaining holds the teams not yet found, so the search ends early.
    uint32_t remaining = teamMask;
    for (TrackedTarget& r : s_marked) {
        if (remaining == 0) break;
        if (r.object.Get() != object) continue;
        const uint32_t shared = r.teamMask & remaining;
        r.teamMask &= ~shared;
        remaining &= ~shared;
        if (r.teamMask == 0) r = TrackedTarget();
    }
}

bool TargetTracker::IsMarked(GameObject* object) {
    if (object == nullptr) return false;
    if (FindRecord(s_marked, kMaxMarked, object) != nullptr) return true;
    // An object that a present tracker follows counts as marked too.
    return IsTracked(object);
}

bool TargetTracker::IsTracked(GameObject* object) {
    for (int t = 0; t < kTrackers; ++t)
        if (s_present[t] && s_trackers[t].IsTrackedHere(object)) return true;
    return false;
}

TrackedTarget* TargetTracker::FindRecord(TrackedTarget* records, int count, GameObject* object) {
    // Empty records return null as their object, so the null check keeps a null search from
    // matching one of them.
    for (int i = 0; i < count; ++i)
        if (records[i].object.Get() == object && object != nullptr) return &records[i];
    return nullptr;
}

TrackedTarget& TargetTracker::GetMarkedRecord(int i) { return s_marked[Clamp(i, kMaxMarked)]; }

void TargetTracker::ClearMarkedObjects() {
    for (TrackedTarget& r : s_marked) r = TrackedTarget();
}

const SoundRef& GetLockSound() { return s_lockSound; }
uint32_t GetLockSoundPlays() { return s_lockSoundPlays; }
void SetLockSound(const char* name) { SetLevelSoundRef(s_lockSound, name); }

// Null for an index out of range or a tracker that is not present.
TargetTracker* GetTargetTracker(int32_t localPlayer) {
    if (localPlayer < 0 || localPlayer >= kTrackers || !s_present[localPlayer]) return nullptr;
    return &s_trackers[localPlayer];
}

void SetTargetTrackerPresent(int32_t localPlayer, bool present) {
    if (localPlayer < 0 || localPlayer >= kTrackers) return;
    s_present[localPlayer] = present;
    // Replaced in both cases, so switching a tracker on or off drops its records, lock, history
    // and request.
    s_trackers[localPlayer] = TargetTracker(localPlayer);
}

void DestroyTargetTrackers() {
    s_lockSound = SoundRef();
    for (int t = 0; t < kTrackers; ++t) SetTargetTrackerPresent(t, false);
    // The marked table belongs to no tracker, so resetting the trackers does not empty it.
    TargetTracker::ClearMarkedObjects();
}

void CreateTargetTrackers() {
    s_lockSound = SoundRef();
    s_lockSound.Resolve(kLockSoundHash);
    // There is at least one tracker, even when no camera view is counted.
    const int views = std::clamp(GetCameraViewCount(), 1, kTrackers);
    for (int t = 0; t < kTrackers; ++t) SetTargetTrackerPresent(t, t < views);
    TargetTracker::ClearMarkedObjects();
    // The profile keeps no tracking option: tracking is on outside network games.
    if (!(IsNetworkGame() && IsDedicatedServer())) s_trackers[0].SetTrackingEnabled(!IsNetworkGame());
}

void UpdateTargetTrackers() {
    // Advanced once for both trackers, so with two views exactly one of them has its turn on each
    // call.
    ++s_frame;
    const int views = std::clamp(GetCameraViewCount(), 1, kTrackers);
    for (int t = 0; t < kTrackers; ++t)
        if (s_present[t]) s_trackers[t].Update(GetSimDt(), s_frame, views);
}
