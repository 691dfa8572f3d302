// Stand-in for the flyers' path followers until vehicles are built: followers are listed with their path and flags and read the squadron keys; none holds a path, so none moves a flyer.
#include "Source/vehicles/EntityPathFollower.h"

#include "Source/vehicles/FlyerPathFollower.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {
FlyerPathFollower* s_followers[FlyerPathFollower::kMaxFollowers] = {};
int s_count = 0;
bool s_said = false;

// Followers made in a discarded level heap leave the list with it.
void ForgetFollowersIn(const void* begin, const void* end) {
    // Kept entries slide down over dropped ones in their old order, so slots 0 to s_count - 1 stay
    // filled. The loop itself does not read through the pointers, as the followers' memory goes
    // with the heap.
    int kept = 0;
    for (int i = 0; i < s_count; ++i)
        if (!LiesInSpan(s_followers[i], begin, end)) s_followers[kept++] = s_followers[i];
    for (int i = kept; i < s_count; ++i) s_followers[i] = nullptr;
    s_count = kept;
}
}  // namespace

FlyerPathFollower::FlyerPathFollower(uint32_t pathHash) : path_(pathHash) {
    // A function-local static runs its initialiser once, so later followers do not add the hook
    // again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetFollowersIn);
    (void)s_hooked;
    // With the list full the follower is left out, and switching its path by hash then passes it
    // by.
    if (s_count < kMaxFollowers) s_followers[s_count++] = this;
}

FlyerPathFollower::~FlyerPathFollower() {
    for (int i = 0; i < s_count; ++i)
        if (s_followers[i] == this) {
            // The last entry fills the gap, which is quick but changes the order. If the removed
            // one is itself last, it is copied onto itself and then cleared.
            s_followers[i] = s_followers[--s_count];
            s_followers[s_count] = nullptr;
            return;
        }
}

void EnableFlyerPathFollowers(uint32_t pathHash, bool on) {
    if (!s_said) {
        SK_LOG(LOG_INFORM, "flyer paths: followers are switched, no flyer flies a path yet");
        s_said = true;
    }
    for (int i = 0; i < s_count; ++i) {
        FlyerPathFollower* f = s_followers[i];
        if (f->GetPathHash() != pathHash) continue;
        f->SetFlags(on ? (f->GetFlags() | FlyerPathFollower::kEnabled) : (f->GetFlags() & ~FlyerPathFollower::kEnabled));
    }
}

bool EntitySquadronClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
    case kPropFormation:
        // Formations past the limit are dropped, yet the key still counts as handled.
        if (formationCount < kMaxFormations) formations[formationCount++] = HashName(value);
        return true;
    case kPropSlotClass: slotClass = HashName(value); return true;
    case kPropBlendTime: ReadClassFloat(value, &blendTime); return true;
    default: return false;
    }
}

// Adds no keys of its own; the squadron's result is passed on, so an unknown key still returns
// false.
bool EntityPathFollowerClass::SetProperty(uint32_t nameHash, const char* value) {
    return EntitySquadronClass::SetProperty(nameHash, value);
}

bool EntityPathFollower::Update(float, const SteeringContext&, Vector3* velocity, Matrix4*, float, float) {
    // The output is zeroed even though false is returned, so a caller never reads an unset
    // velocity.
    if (velocity != nullptr) *velocity = Vector3(0, 0, 0);
    return false;
}

int32_t EntityPathFollower::TryFlyBy(const SteeringContext&) { return 0; }

int32_t EntityPathFollower::GatherSquadron(float, const Vector3&, const Vector3&, float) { return 0; }

void EntityPathFollower::LeavePath() { hasTarget_ = false; }

bool EntityPathFollower::PickRandomTarget(float, float, const SteeringContext&) { return false; }

void EntityPathFollower::GetPathSpeeds(float top, float* low, float* high) const {
    // Without a path to slow it, the flyer's top speed serves as both bounds.
    if (low != nullptr) *low = top;
    if (high != nullptr) *high = top;
}

bool EntityPathFollower::TakeLandingRequest() {
    // Reading clears the request, so one request is answered with true once.
    const bool was = landingRequest_;
    landingRequest_ = false;
    return was;
}
