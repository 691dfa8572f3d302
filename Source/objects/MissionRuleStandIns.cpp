// Stand-in for the mission rules (teams, spawning, bonuses, timers, awards) until they are built: each hook
// does nothing, except the friendly-fire scale, which the damage rules compute, the winner mask, which is kept,
// and space assault's table of critical systems (kept and chained; no system is attacked, shown or scored).
#include "Source/objects/MissionRules.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/SpaceAssault.h"

namespace {
uint32_t s_winnerMask = 0;
TeamActionAward s_teamAward;
}

void UpdateFriendlyFireScale() {
    DamageRules::UpdateFriendlyFireScale(IsNetworkGame(), GetProfileFriendlyDamagePercent(), IsSessionFriendlyFireOn());
}
void ResetScriptTimers() {}
void CreateSpaceAssault() { SpaceAssault::Get().Reset(); }
void DestroySpaceAssault() { SpaceAssault::Get().Reset(); }
uint32_t GetWinnerMask() { return s_winnerMask; }
void SetWinnerMask(uint32_t mask) { s_winnerMask = mask; }

// Space assault is not built: the award is recorded, no team gains points.
void AddTeamActionPoints(int32_t team, int32_t code) {
    s_teamAward.team = team;
    s_teamAward.code = code;
    ++s_teamAward.count;
}
TeamActionAward GetLastTeamActionAward() { return s_teamAward; }
void ResetTeamActionAwards() { s_teamAward = TeamActionAward(); }

SpaceAssault& SpaceAssault::Get() {
    static SpaceAssault s_spaceAssault;
    return s_spaceAssault;
}

int SpaceAssault::FindSystem(const GameObject* object) const {
    if (object == nullptr) return -1;
    for (int i = 0; i < count_; ++i)
        if (const_cast<System&>(systems_[i]).object.Get() == object) return i;
    return -1;
}

bool SpaceAssault::AddCriticalSystem(GameObject* object, uint16_t points, float displayX, float displayY, bool shown) {
    if (object == nullptr || count_ >= kMaxSystems || FindSystem(object) >= 0) return false;
    System& s = systems_[count_++];
    s = System();
    s.object.Set(object);
    s.points = points;
    s.displayX = displayX;
    s.displayY = displayY;
    s.shown = shown;
    s.team = object->GetTeam();
    return true;
}

void SpaceAssault::LinkCriticalSystems(GameObject* const* objects, int count) {
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const int index = FindSystem(objects[i]);
        // A repeated system would close the chain into a loop: it ends the chain like an unknown one.
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || objects[j] == objects[i];
        if (index < 0 || seen) break;
        if (previous >= 0) {
            systems_[previous].next = index;
            systems_[index].shown = false;
        }
        previous = index;
    }
}

void SpaceAssault::SetupTeamNumbers(int32_t first, int32_t second) {
    teams_[0] = first;
    teams_[1] = second;
}

void SpaceAssault::SetupBitmaps(const uint32_t (&hashes)[kBitmaps]) {
    for (int i = 0; i < kBitmaps; ++i) bitmaps_[i] = hashes[i];
}

void SpaceAssault::Reset() { *this = SpaceAssault(); }
