/*
 * Binds tables of native functions to Lua globals. Each registrar passes its rows to
 * RegisterScriptTable, which registers either the real function or a placeholder closure that
 * carries its own name. Order matters, since a later registration under the same name wins.
 */
#include "Source/script/ScriptRegistration.h"

#include "base/Log.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptTables.h"

// Upvalue 1: the name; upvalue 2: whether the line was written in this state.
int ScriptFunctionPlaceholder(lua_State* L) {
    if (!lua_toboolean(L, lua_upvalueindex(2))) {
        // The flag lives in the closure, so each placeholder reports once for itself, and
        // registering the row again starts with a fresh false flag.
        lua_pushboolean(L, 1);
        lua_replace(L, lua_upvalueindex(2));
        const char* name = lua_tostring(L, lua_upvalueindex(1));
        SK_LOG(LOG_WARNING, "%s not available", name != nullptr ? name : "?");
    }
    return 0;
}

void RegisterScriptTable(const ScriptFunctionRow* rows, int count) {
    lua_State* L = GetLuaState();
    if (L == nullptr || rows == nullptr) return;
    for (int i = 0; i < count; ++i) {
        const ScriptFunctionRow& row = rows[i];
        if (row.function != nullptr) {
            RegisterLuaFunction(row.name, row.function, 0);
        } else {
            // Push order fixes the upvalue numbers: the name becomes 1 and the flag 2, as the
            // placeholder reads them.
            lua_pushstring(L, row.name);
            lua_pushboolean(L, 0);
            RegisterLuaFunction(row.name, &ScriptFunctionPlaceholder, 2);
        }
    }
}

void RegisterScriptCallbacks() {
    int rows = 0;
    const ScriptFunctionRow* general = GetScriptTable(ScriptTable::General, &rows);
    RegisterScriptTable(general, rows);
    RegisterProfileCallbacks();
    RegisterOptionCallbacks();
    RegisterMissionScriptApi();
    RegisterInterfaceCallbacks();
    RegisterSoundCallbacks();
    RegisterNetworkCallbacks();
    RegisterStatisticsCallbacks();
    // Comes last so that its rows win over equal names in the tables before it.
    const ScriptFunctionRow* pc = GetScriptTable(ScriptTable::PcOptions, &rows);
    RegisterScriptTable(pc, rows);
}

bool RunMissionScriptBody(const char* name) {
    // A failed run returns before the table is registered again.
    if (!RunLuaScript(name)) return false;
    RegisterMissionScriptApi();
    return true;
}

const ScriptFunctionRow* GetScriptTable(ScriptTable table, int* rows) {
    struct Entry {
        const ScriptFunctionRow* rows;
        int count;
    };
    // Indexed by the enum's value, so the entries must stay in the order of ScriptTable;
    // PcOptions, for instance, is 8 and picks the ninth.
    static const Entry kTables[] = {
        {kGeneralCallbackRows, kGeneralCallbackRowCount},
        {kProfileCallbackRows, kProfileCallbackRowCount},
        {kOptionCallbackRows, kOptionCallbackRowCount},
        {kMissionScriptApiRows, kMissionScriptApiRowCount},
        {kInterfaceCallbackRows, kInterfaceCallbackRowCount},
        {kSoundCallbackRows, kSoundCallbackRowCount},
        {kNetworkCallbackRows, kNetworkCallbackRowCount},
        {kStatisticsCallbackRows, kStatisticsCallbackRowCount},
        {kPcOptionCallbackRows, kPcOptionCallbackRowCount},
    };
    const int i = static_cast<int>(table);
    if (i < 0 || i >= static_cast<int>(ScriptTable::Count)) {
        if (rows != nullptr) *rows = 0;
        return nullptr;
    }
    if (rows != nullptr) *rows = kTables[i].count;
    return kTables[i].rows;
}
