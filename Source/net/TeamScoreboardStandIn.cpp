// Stand-in for the scoreboard's team values until the network game builds them: the reinforcement counts of teams 1 and 2.
#include "Source/net/NetServices.h"

#include "Source/objects/Team.h"

TeamScoreboardValues GetTeamScoreboardValues() {
    TeamScoreboardValues v;
    v.reinforcements = true;
    for (int t = 0; t < 2; ++t)
        if (const Team* team = Team::GetByIndex(t + 1)) v.score[t] = team->GetReinforcements();
    return v;
}
