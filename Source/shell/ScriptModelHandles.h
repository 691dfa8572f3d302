// The renderer models the shell callbacks have handed to scripts as light
// userdata (ScriptCB_GetEntityMesh, ScriptCB_GetEntityWeaponMesh). A model a
// script passes back (ScriptCB_IFModel_SetModel) is used only when it is one
// of these and still the model of its name in the model table.
//
//   PushScriptModel(L, model);                           // nil for null
//   RedModel* m = FindScriptModel(lua_touserdata(L, 1)); // null otherwise
//   ClearScriptModels();                                 // level unload
//
// At most 1,024 models are kept (the model table's size); the oldest is
// forgotten first. Main thread only.
#pragma once

struct lua_State;
class RedModel;

void PushScriptModel(lua_State* L, RedModel* model);
RedModel* FindScriptModel(const void* address);
void ClearScriptModels();
