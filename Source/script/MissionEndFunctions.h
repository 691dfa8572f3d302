// Mission-script functions that decide a mission: "MissionVictory" and
// "MissionDefeat" (team, or a table of teams). The winner mask becomes the
// mask of the team (bit t for team t), or the OR of the masks of the table's
// number entries 1 to its length; "MissionDefeat" sets its complement. Any
// other argument (for both) gives 0 and a line naming the function.
#pragma once

#include <cstdint>

struct lua_State;

int ScriptMissionVictory(lua_State* L);
int ScriptMissionDefeat(lua_State* L);
