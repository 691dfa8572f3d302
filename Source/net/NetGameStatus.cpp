/*
 * Answers a score query by reading both teams' figures at the moment of the call and storing those
 * the caller asked for. Nothing is cached between calls.
 */
#include "Source/net/NetGameStatus.h"

#include "Source/net/NetSettings.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"

namespace {

// A team that does not exist scores 0, so both figures can be filled without checking the teams
// first.
int32_t Points(int index) {
    const Team* t = Team::GetByIndex(index);
    return t != nullptr ? t->GetPoints() : 0;
}

int32_t Reinforcements(int index) {
    const Team* t = Team::GetByIndex(index);
    return t != nullptr ? t->GetReinforcements() : 0;
}

// A null pointer marks a figure the caller does not want.
void Put(int32_t* out, int32_t value) {
    if (out != nullptr) *out = value;
}

}  // namespace

// Space assault keeps its own score against the assault limit; the flag
// games (kinds 2 and 3) count points; every other mission counts reinforcements.
void GetTeamScoreAndTickets(int32_t* team1, int32_t* team2, int32_t* limit1, int32_t* limit2, bool* isModeScore,
                            bool* isPoints) {
    const bool assault = SpaceAssault::Get().IsEnabled();
    const int32_t flagKind = FlagItem::GetGameType();
    const bool points = assault || flagKind == 2 || flagKind == 3;
    // Outside space assault both limits are written as 0, in flag games too.
    const int32_t limit = assault ? GetNetSettings().assaultScoreLimit : 0;
    Put(team1, points ? Points(1) : Reinforcements(1));
    Put(team2, points ? Points(2) : Reinforcements(2));
    Put(limit1, limit);
    Put(limit2, limit);
    if (isModeScore != nullptr) *isModeScore = assault;
    if (isPoints != nullptr) *isPoints = points;
}
