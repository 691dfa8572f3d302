/*
 * Keeps a fixed table of records per team, each with the position and bound radius last read from
 * its object, and answers sphere and corridor queries from it. Bounds are not followed live:
 * MarkAllStale flags the teams, and FindNear rereads a flagged team before testing it. The spatial
 * queries all end in FindNear, whose mask picks teams by relation. Records hold handles, so an
 * object that is gone is skipped once its handle yields null.
 */
#include "Source/ai/TeamUnitServices.h"

#include <cmath>

#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"

namespace {

struct Record {
    KtlHandleRef<GameObject> object;
    Vector3 centre = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
};

struct Team {
    Record records[TeamUnitRegistry::kPerTeam];
    int32_t count = 0;
    bool stale = true;
};

Team s_teams[TeamUnitRegistry::kTeams];

Team* TeamOf(const GameObject* o) {
    const int32_t t = o->GetTeam();
    return t >= 0 && t < TeamUnitRegistry::kTeams ? &s_teams[t] : nullptr;
}

// Pointer and handle id must both match, so a record left by a gone object is not taken for a new
// one with another id at the same address.
int32_t IndexIn(Team& team, const GameObject* o) {
    for (int32_t i = 0; i < team.count; ++i)
        if (team.records[i].object.StoredObject() == o && team.records[i].object.StoredId() == o->GetHandleId())
            return i;
    return -1;
}

void Read(Record& r, GameObject* o) {
    r.centre = o->GetMatrix().Row(3);
    r.radius = o->GetBoundRadius();
}

}  // namespace

void TeamUnitRegistry::Add(GameObject* object) {
    if (object == nullptr || IsMultiplayerClient() || !object->IsTargetable()) return;
    Team* team = TeamOf(object);
    if (team == nullptr || IndexIn(*team, object) >= 0) return;
    if (team->count >= kPerTeam) {   // the places of gone objects go first
        int32_t kept = 0;
        // Compacting in place works because kept never passes i; the survivors keep their order.
        for (int32_t i = 0; i < team->count; ++i)
            if (team->records[i].object.Get() != nullptr) team->records[kept++] = team->records[i];
        for (int32_t i = kept; i < team->count; ++i) team->records[i] = Record();
        team->count = kept;
    }
    if (team->count >= kPerTeam) {
        SK_LOG(LOG_WARNING, "team %d has %d units already: one more is not listed", object->GetTeam(), kPerTeam);
        return;
    }
    Record& r = team->records[team->count++];
    r.object.Set(object);
    // Read at once, since the team may not be stale and the next query would otherwise test a zero
    // centre and radius.
    Read(r, object);
}

void TeamUnitRegistry::Remove(GameObject* object) {
    if (object == nullptr || IsMultiplayerClient() || !object->IsTargetable()) return;
    Team* team = TeamOf(object);
    if (team == nullptr) return;
    const int32_t i = IndexIn(*team, object);
    if (i < 0) return;
    // The last record fills the gap, so order is not kept: removing index 1 of 4 moves record 3
    // there and clears slot 3.
    team->records[i] = team->records[--team->count];
    team->records[team->count] = Record();
}

// Counts places, so gone objects that Add has not yet compacted away are included.
int32_t TeamUnitRegistry::GetCount() {
    int32_t n = 0;
    for (const Team& t : s_teams) n += t.count;
    return n;
}

void TeamUnitRegistry::Reset() {
    for (Team& t : s_teams) {
        for (int32_t i = 0; i < t.count; ++i) t.records[i] = Record();
        t.count = 0;
        t.stale = true;
    }
}

void TeamUnitRegistry::MarkAllStale() {
    if (IsMultiplayerClient()) return;
    for (Team& t : s_teams) t.stale = true;
}

void TeamUnitRegistry::Refresh(int32_t team) {
    if (team < 0 || team >= kTeams || IsMultiplayerClient()) return;
    Team& t = s_teams[team];
    for (int32_t i = 0; i < t.count; ++i)
        if (GameObject* o = t.records[i].object.Get()) Read(t.records[i], o);
    t.stale = false;
}

int32_t TeamUnitRegistry::FindNear(const Vector3& point, GameObject** out, float radius, int32_t max, int32_t row,
                                   uint32_t mask, const GameObject* excluded) {
    if (out == nullptr || max <= 0 || IsMultiplayerClient()) return 0;
    int32_t n = 0;
    for (int32_t team = 0; team < kTeams && n < max; ++team) {
        const int32_t relation = GameObject::GetTeamRelationRow(row, team);
        // Relations -1, 0 and 1 map to bits 0, 1 and 2: mask 0x5 takes relations -1 and 1 and
        // skips 0.
        if ((mask & (1u << (relation + 1))) == 0) continue;
        if (s_teams[team].stale) Refresh(team);
        Team& t = s_teams[team];
        // The records in reach first (without branches), then their living objects in record order.
        int32_t near[kPerTeam];
        int32_t m = 0;
        for (int32_t i = 0; i < t.count; ++i) {
            const Record& r = t.records[i];
            const Vector3 d = r.centre - point;
            const float reach = radius + r.radius;
            // The index is always written but m advances only on a hit, so the next record
            // overwrites a miss. With radius 30 and bound radius 2, a centre 31 away is a hit: 961
            // <= 1024.
            near[m] = i;
            m += d.x * d.x + d.y * d.y + d.z * d.z <= reach * reach ? 1 : 0;
        }
        // When max cuts the list, lower team numbers and earlier records win, not the nearest
        // objects.
        for (int32_t k = 0; k < m && n < max; ++k) {
            GameObject* o = t.records[near[k]].object.Get();
            if (o != nullptr && o != excluded) out[n++] = o;
        }
    }
    return n;
}

int32_t TeamUnitRegistry::FindNearUnit(const Vector3& point, GameObject** out, float radius, int32_t max,
                                       const GameObject* unit, uint32_t mask) {
    if (unit == nullptr) return 0;
    return FindNear(point, out, radius, max, unit->GetTeam(), mask, unit);
}

int32_t TeamUnitRegistry::FindNearForRow(const Vector3& point, GameObject** out, float radius, int32_t max,
                                         int32_t row, uint32_t mask) {
    return FindNear(point, out, radius, max, row, mask, nullptr);
}

int32_t TeamUnitRegistry::FindAlongSegment(const Vector3& from, const Vector3& to, float width, GameObject** out,
                                           int32_t max, const GameObject* unit) {
    if (out == nullptr || max <= 0) return 0;
    const Vector3 axis = to - from;
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // The sphere about the midpoint spans the segment end to end. Here max limits the candidates
    // before the width test, so fewer may remain.
    const int32_t found = FindNearUnit((from + to) * 0.5f, out, length * 0.5f, max, unit, 0x1);
    int32_t n = 0;
    for (int32_t i = 0; i < found; ++i) {
        const Vector3 p = out[i]->GetMatrix().Row(3) - from;
        float distanceSq = p.x * p.x + p.y * p.y + p.z * p.z;
        if (length > 0.0f) {
            const float t = (p.x * axis.x + p.y * axis.y + p.z * axis.z) / length;
            // Takes off the part along the axis, leaving the squared distance to the line. For a
            // segment from (0,0,0) to (10,0,0) and p (4,3,0), t is 4 and 25 - 16 = 9, so a width
            // of 3 accepts it.
            distanceSq -= t * t;
        }
        if (distanceSq <= width * width) out[n++] = out[i];
    }
    return n;
}
