/*
 * Keeps timed claims in one fixed array that every function here shares. Queries and removals
 * alike run through Sweep, which drops stale records as it goes, so even a count can change the
 * array. A removal moves the last record into the gap, so a record pointer or a formation index
 * holds only until the next walk. Formation places are the order of a leader's records in that
 * array, which GetFormationOffset turns into positions.
 */
#include "Source/ai/ClaimRegistry.h"

#include <cmath>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/KtlList.h"
#include "base/RandomGenerator.h"

namespace {

// Records 0 to count - 1 are in use; the slots after them are kept in their default state.
struct Registry {
    ClaimRegistry::Record records[ClaimRegistry::kCapacity];
    int32_t count = 0;
};
Registry s_claims;

// A record holds while both objects live and within its timeout.
bool Valid(ClaimRegistry::Record& r) {
    // The comparison is strict: a claim stamped at 100 s lapses at 110 s. Visitors rely on this
    // test when they call GetTeam on either object without a null check.
    return r.claimer.Get() != nullptr && r.target.Get() != nullptr && GetMissionTime() < r.time + ClaimRegistry::kTimeout;
}

// Removes the invalid records and those `remove` names; the last record takes the freed place and is examined
// next. `visit` sees every record kept, in array order, until it answers true.
template <class R, class V>
void Sweep(R remove, V visit) {
    // The index stays put after a removal. With three records and the first one stale, record 2
    // moves to slot 0, count becomes 2 and slot 0 is tested again.
    for (int32_t i = 0; i < s_claims.count;) {
        ClaimRegistry::Record& r = s_claims.records[i];
        if (!Valid(r) || remove(r)) {
            r = s_claims.records[--s_claims.count];
            // Empties the vacated slot; when the removed record was itself the last, this is what
            // clears it.
            s_claims.records[s_claims.count] = ClaimRegistry::Record();
            continue;
        }
        // Stopping early leaves stale records further on in place until a later walk reaches them.
        if (visit(r)) return;
        ++i;
    }
}

template <class F>
void Walk(F f) {
    Sweep([](ClaimRegistry::Record&) { return false; }, f);
}

template <class R>
void RemoveWhere(R remove) {
    Sweep(remove, [](ClaimRegistry::Record&) { return false; });
}

int32_t Identity(GameObject* o) { return o != nullptr ? o->GetHandleId() : 0; }

// n + 1 signed vectors drawn from the seed: the last one.
Vector3 Draw(uint32_t seed, int32_t n) {
    // Restarting from the seed makes the result depend on seed and n alone, so an offset stays the
    // same between calls.
    RandomGenerator g;
    g.Seed(seed);
    Vector3 v = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i <= n; ++i) v = g.NextSignedVector();
    return v;
}

}  // namespace

void SetupClaims() { s_claims = Registry(); }
void CleanupClaims() { s_claims = Registry(); }

void ClaimRegistry::Claim(GameObject* claimer, GameObject* target, int32_t kind) {
    if (claimer == nullptr || target == nullptr) return;
    if (Record* r = Find(claimer, target, kind)) {
        r->time = GetMissionTime();
        return;
    }
    // A failed Find has walked the whole array, so count covers only valid records here. With 60
    // of them the new claim is dropped without notice.
    if (s_claims.count >= kCapacity) return;
    Record& r = s_claims.records[s_claims.count++];
    r.claimer.Set(claimer);
    r.target.Set(target);
    r.kind = kind;
    r.time = GetMissionTime();
}

ClaimRegistry::Record* ClaimRegistry::Find(GameObject* claimer, GameObject* target, int32_t kind) {
    Record* found = nullptr;
    Walk([&](Record& r) {
        if (r.kind != kind || r.claimer.Get() != claimer || r.target.Get() != target) return false;
        found = &r;
        return true;
    });
    return found;
}

int32_t ClaimRegistry::CountByTeam(GameObject* claimer, int32_t team, int32_t kind) {
    int32_t n = 0;
    Walk([&](Record& r) {
        if (r.kind == kind && r.claimer.Get() == claimer && r.target.Get()->GetTeam() == team) ++n;
        return false;
    });
    return n;
}

int32_t ClaimRegistry::CountPlayerOccupants(GameObject* object) { return CountPlayerSeats(object); }

int32_t ClaimRegistry::FreePlaces(GameObject* object, int32_t team, int32_t kind) {
    if (object == nullptr) return 0;
    int32_t c = object->GetClaimPlaces(team, kind);
    // A formation's records are the leader's own; the other kinds' are claims on the object.
    const int32_t d = kind == kFormation ? CountByTeam(object, team, kind) : CountTeamClaimsOn(object, team, kind);
    const int32_t e = kind == kSeat ? CountPlayerOccupants(object) : 0;
    // With 2 places, 1 claim and 1 player, c rises to 3 and one place is reported free; with 1
    // place and the same load the result is 0.
    if (kind == kSeat && c >= d + e) ++c;
    return c < d + e ? 0 : c - d - e;
}

int32_t ClaimRegistry::CountTeamClaimsOn(GameObject* target, int32_t team, int32_t kind) {
    int32_t n = 0;
    if (target == nullptr) return 0;
    Walk([&](Record& r) {
        if (r.kind == kind && r.target.Get() == target && r.claimer.Get()->GetTeam() == team) ++n;
        return false;
    });
    return n;
}

GameObject* ClaimRegistry::GetClaimedTarget(GameObject* claimer) {
    GameObject* found = nullptr;
    Walk([&](Record& r) {
        // Only seat claims are looked at; the first in array order wins.
        if (r.kind != kSeat || r.claimer.Get() != claimer) return false;
        found = r.target.Get();
        return true;
    });
    return found;
}

GameObject* ClaimRegistry::GetFirstClaimerOn(GameObject* target, int32_t kind) {
    GameObject* found = nullptr;
    Walk([&](Record& r) {
        if (r.kind != kind || r.target.Get() != target) return false;
        found = r.claimer.Get();
        return true;
    });
    return found;
}

void ClaimRegistry::RemoveOnTarget(GameObject* target, int32_t kind) {
    RemoveWhere([&](Record& r) { return r.kind == kind && r.target.Get() == target; });
}

void ClaimRegistry::RemoveByClaimer(GameObject* claimer, int32_t kind) {
    RemoveWhere([&](Record& r) { return r.kind == kind && r.claimer.Get() == claimer; });
}

void ClaimRegistry::RemoveFormation(GameObject* leader) {
    RemoveWhere([&](Record& r) { return r.kind == kFormation && r.claimer.Get() == leader; });
}

int32_t ClaimRegistry::FormationIndex(GameObject* leader, GameObject* member) {
    int32_t n = 0, index = 0;
    Walk([&](Record& r) {
        if (r.kind != kFormation || r.claimer.Get() != leader) return false;
        if (r.target.Get() == member) {
            index = n;
            return true;
        }
        ++n;
        return false;
    });
    return index;
}

void ClaimRegistry::GetFormationOffset(GameObject* member, GameObject* leader, int32_t formation, Vector3* out) {
    if (out == nullptr) return;
    *out = Vector3(0.0f, 0.0f, 0.0f);
    // Claiming first gives a new member a place to be counted and renews an old one, so asking for
    // the offset regularly keeps the place.
    Claim(leader, member, kFormation);
    int32_t count = 0, n = -1;
    Walk([&](Record& r) {
        if (r.kind != kFormation || r.claimer.Get() != leader) return false;
        if (r.target.Get() == member) n = count;
        ++count;
        return false;
    });
    // No record is found when the registry was full or the leader is null; the member then takes
    // the offset of place 0.
    if (n < 0) n = 0;
    // Places pair up: 0 and 1 share b = 0.25 with s = 1 and -1, places 2 and 3 share b = 1.25.
    const float b = static_cast<float>(n / 2) + 0.25f;
    const float s = n % 2 == 0 ? 1.0f : -1.0f;
    const float now = GetMissionTime();
    const int32_t leaderId = Identity(leader);
    switch (formation) {
        case 0: {
            // Truncation makes the seed step every 8 s: at 20 s it is the leader's id + 2, from 24
            // s id + 3. Members share the seed and differ by n.
            const uint32_t seed = static_cast<uint32_t>(leaderId - static_cast<int32_t>(now * -0.125f));
            const Vector3 v = Draw(seed, n);
            *out = Vector3(v.x * 1.5f, 0.0f, v.z * 1.5f);
            break;
        }
        case 1: *out = Vector3(0.0f, 0.0f, -static_cast<float>(n)); break;
        case 2: *out = Vector3(0.75f * s, 0.0f, -b); break;
        case 3: {
            // A shift of 0 to 7 s taken from the member's id staggers the changes: an id of 96
            // gives 3, so its seed steps at 5 s, 13 s and so on.
            const int32_t shift = (Identity(member) >> 5) & 7;
            const uint32_t seed =
                static_cast<uint32_t>(leaderId - static_cast<int32_t>((now + static_cast<float>(shift)) * -0.125f));
            const Vector3 v = Draw(seed, n);
            *out = Vector3(0.75f * s + 0.2f * v.x, 0.2f * v.y, -b + 0.2f * v.z);
            break;
        }
        case 4: {
            // Spreads the members evenly on a unit circle, starting behind the leader: of four,
            // place 1 gets a quarter turn and stands at x = 1.
            const float a = static_cast<float>(n) / static_cast<float>(count > 0 ? count : 1) * 6.2831853f;
            *out = Vector3(std::sin(a), 0.0f, -std::cos(a));
            break;
        }
        case 5: *out = Vector3(0.75f * s, 0.0f, static_cast<float>(n / 2) - 0.25f); break;
        // The sideways distance grows with the depth: the first pair stands at x = 1 and -1, the
        // second at 2 and -2 and one unit further back.
        case 6: *out = Vector3(0.75f * s + s * b, 0.0f, -b); break;
        default: break;
    }
}

int32_t ClaimRegistry::GetCount() {
    int32_t n = 0;
    Walk([&](Record&) {
        ++n;
        return false;
    });
    return n;
}
