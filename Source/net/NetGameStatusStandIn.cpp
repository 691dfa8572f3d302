// Stand-in for the team scores until the scoring modes are built: the scores are the teams' points, without limits.
#include "Source/net/NetGameStatus.h"

#include "Source/objects/Team.h"

void GetTeamScoreAndTickets(int32_t* team1, int32_t* team2, int32_t* limit1, int32_t* limit2, bool* isModeScore,
                            bool* isPoints) {
    const Team* a = Team::GetByIndex(1);
    const Team* b = Team::GetByIndex(2);
    if (team1 != nullptr) *team1 = a != nullptr ? a->GetPoints() : 0;
    if (team2 != nullptr) *team2 = b != nullptr ? b->GetPoints() : 0;
    if (limit1 != nullptr) *limit1 = 0;
    if (limit2 != nullptr) *limit2 = 0;
    if (isModeScore != nullptr) *isModeScore = false;
    if (isPoints != nullptr) *isPoints = true;
}
