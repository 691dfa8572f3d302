// The metagame, campaign and mission-setup rows of the profile callback table
// (SaveGameCallbacks.cpp), which ProfileCallbacks.cpp registers, and the
// profile binding the network sign-in shares.
#pragma once

#include <cstdint>

struct lua_State;

// Profile slot `slot` made current and bound to controller 0.
void MakeProfileCurrentAndBind(int32_t slot);

int ScriptStartLoadMetagame(lua_State* L);
int ScriptStartSaveMetagame(lua_State* L);
int ScriptIsCurrentMetagame(lua_State* L);
int ScriptStartDeleteMetagame(lua_State* L);
int ScriptStartLoadCampaign(lua_State* L);
int ScriptStartSaveCampaign(lua_State* L);
int ScriptIsCurrentCampaign(lua_State* L);
int ScriptStartDeleteCampaign(lua_State* L);
int ScriptSaveMetagameState(lua_State* L);
int ScriptLoadMetagameState(lua_State* L);
int ScriptClearMetagameState(lua_State* L);
int ScriptIsMetagameStateSaved(lua_State* L);
int ScriptSaveCampaignState(lua_State* L);
int ScriptLoadCampaignState(lua_State* L);
int ScriptClearCampaignState(lua_State* L);
int ScriptIsCampaignStateSaved(lua_State* L);
int ScriptSetInTrainingMission(lua_State* L);
int ScriptGetInTrainingMission(lua_State* L);
int ScriptSaveMissionSetup(lua_State* L);
int ScriptLoadMissionSetup(lua_State* L);
int ScriptClearMissionSetup(lua_State* L);
int ScriptIsMissionSetupSaved(lua_State* L);
int ScriptGetSavedMetagameList(lua_State* L);
int ScriptStartNewMetagame(lua_State* L);
int ScriptDoesMetagameExistOnCard(lua_State* L);
int ScriptGetSavedCampaignList(lua_State* L);
int ScriptStartNewCampaign(lua_State* L);
int ScriptDoesCampaignExistOnCard(lua_State* L);
