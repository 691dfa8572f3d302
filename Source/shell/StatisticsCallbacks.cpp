// The shell statistics callbacks: 18 rows in registration order.
#include "Source/script/MissionRuleFunctions.h"
#include "Source/script/ScriptTables.h"

const ScriptFunctionRow kStatisticsCallbackRows[] = {
    {"ScriptCB_ClientGotStats", nullptr},
    {"ScriptCB_GetTeamstats", nullptr},
    {"ScriptCB_SetTeamStatsSortMode", nullptr},
    {"ScriptCB_GetPersonalStats", nullptr},
    {"ScriptCB_GetAwardStats", nullptr},
    {"ScriptCB_GetMedalStats", nullptr},
    {"ScriptCB_GetCareerPersonalStats", nullptr},
    {"ScriptCB_GetCareerRank", nullptr},
    {"ScriptCB_GetCareerMedals", nullptr},
    {"ScriptCB_GetCareerMedalLevel", nullptr},
    {"ScriptCB_TeamStatsValidatePos", nullptr},
    {"ScriptCB_TeamStatsGetTeam1", nullptr},
    {"ScriptCB_TeamStatsGetTeamColor", nullptr},
    {"ScriptCB_TeamStatsSetTitles", nullptr},
    {"ScriptCB_PersonalStatsSetTitles", nullptr},
    {"ScriptCB_SetPlayerStatsPoints", ScriptSetPlayerStatsPoints},
    {"ScriptCB_GetRank", nullptr},
    {"ScriptCB_GetPlayerIDAtRank", nullptr},
};
const int kStatisticsCallbackRowCount = static_cast<int>(sizeof(kStatisticsCallbackRows) / sizeof(kStatisticsCallbackRows[0]));

void RegisterStatisticsCallbacks() { RegisterScriptTable(kStatisticsCallbackRows, kStatisticsCallbackRowCount); }
