#include "Source/script/LuaRuntime.h"

#include <csetjmp>
#include <initializer_list>
#include <cstring>

#include "base/KtlString.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "platform/win32/Win32.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/ScriptChunk.h"

namespace {

LuaRuntime s_runtime;
std::jmp_buf* s_panicJump = nullptr;

constexpr int kChunkNameCapacity = 256;
// Instructions between two looks at a close request while a script runs.
constexpr int kCloseCheckInstructions = 10000;
constexpr char kBinaryChunkRefused[] = "binary chunks are not loaded: scripts are source text";

// A chunk that the Lua library would take as precompiled: its first byte is
// the escape of the binary signature.
bool IsBinaryChunk(const char* bytes, size_t size) { return size > 0 && bytes[0] == LUA_SIGNATURE[0]; }

// While a close request is pending every Lua instruction raises an error,
// so no script (not even one that catches errors) outlasts it.
void CloseHook(lua_State* L, lua_Debug*) {
    if (!PlatformCloseRequested()) return;
    lua_sethook(L, &CloseHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "the game is closing");
}

// loadstring(text [, chunkname]) for source text only.
int LuaLoadString(lua_State* L) {
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    const int status =
        IsBinaryChunk(text, size) ? LUA_ERRSYNTAX : luaL_loadbuffer(L, text, size, chunkName);
    if (status == 0) return 1;
    lua_pushnil(L);
    if (IsBinaryChunk(text, size))
        lua_pushstring(L, kBinaryChunkRefused);
    else
        lua_insert(L, -2);
    return 2;
}

// The pieces of load(function [, chunkname]); the first must not begin a
// binary chunk. The current piece is kept in stack slot 3.
const char* ReadSourcePiece(lua_State* L, void* context, size_t* size) {
    bool& first = *static_cast<bool*>(context);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    lua_replace(L, 3);
    const char* piece = lua_tolstring(L, 3, size);
    if (first && *size > 0) {
        first = false;
        if (IsBinaryChunk(piece, *size)) {
            lua_pushstring(L, kBinaryChunkRefused);
            lua_error(L);
        }
    }
    return piece;
}

int LuaLoad(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 3);
    bool first = true;
    if (lua_load(L, &ReadSourcePiece, &first, chunkName) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int LuaPrint(lua_State* L) {
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    const int tostring = n + 1;
    lua_pushliteral(L, "");
    for (int i = 1; i <= n; ++i) {
        if (i > 1) {
            lua_pushliteral(L, "    ");
            lua_concat(L, 2);
        }
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        lua_concat(L, 2);
    }
    lua_pushliteral(L, "\n");
    lua_concat(L, 2);
    LogSetSeverity(LOG_INFORM);
    LogMessage("%s", lua_tostring(L, -1));
    return 0;
}

int LuaAlert(lua_State* L) {
    LuaErrorHook(luaL_checkstring(L, 1));
    return 0;
}

int LuaPanic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    // The library's memory error outside any protected call: a fatal stop.
    if (TakeLuaAllocationFailure() && message != nullptr && std::strcmp(message, "not enough memory") == 0)
        LuaOutOfMemoryFatal();
    SK_LOG(LOG_WARNING, "Lua error outside a protected call: %s", message != nullptr ? message : "(no message)");
    LuaErrorHook(message);
    if (s_panicJump != nullptr) std::longjmp(*s_panicJump, 1);
    return 0;  // the library ends the process: only reachable when a call bypassed LuaRunUnpanicked
}

// collectgarbage as scripts have always called it: no argument or a number
// (a threshold in kilobytes) collects when the threshold is at or below the
// current use; an option text behaves as the library's own.
int LuaCollectGarbageCompat(lua_State* L) {
    if (lua_isnoneornil(L, 1) || lua_type(L, 1) == LUA_TNUMBER) {
        const double limit = lua_isnoneornil(L, 1) ? 0.0 : lua_tonumber(L, 1);
        if (!(limit > lua_gc(L, LUA_GCCOUNT, 0))) lua_gc(L, LUA_GCCOLLECT, 0);
        return 0;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void ClearTable(lua_State* L, int index, bool keepUserdata) {
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const bool keep = keepUserdata && lua_type(L, -1) == LUA_TUSERDATA;
        lua_pop(L, 1);
        if (keep) continue;
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, index);
    }
}

void OpenLibraries(lua_State* L, void*) {
    lua_atpanic(L, &LuaPanic);
    const lua_CFunction libraries[] = {luaopen_base, luaopen_table, luaopen_io, luaopen_string, luaopen_math,
                                       luaopen_debug};
    for (lua_CFunction open : libraries) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    // io: the standard handles only, and handles without methods.
    lua_getglobal(L, "io");
    ClearTable(L, lua_gettop(L), true);
    lua_pop(L, 1);
    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (lua_istable(L, -1)) {
        ClearTable(L, lua_gettop(L), false);
        lua_newtable(L);
        lua_setfield(L, -2, "__index");
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_setglobal(L, "os");
    // No file access from scripts, and nothing that waits on the console.
    for (const char* name : {"dofile", "loadfile", "require", "module", "package"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // No console, and the close hook stays: scripts cannot replace it.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        for (const char* name : {"debug", "sethook"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, name);
        }
    }
    lua_pop(L, 1);
    // Source text only: no loading nor making of binary chunks.
    lua_getglobal(L, "string");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, "dump");
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, &LuaLoadString);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, &LuaLoad);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, &LuaPrint);
    lua_setglobal(L, "print");
    lua_pushcfunction(L, &LuaAlert);
    lua_setglobal(L, "_ALERT");
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, &LuaCollectGarbageCompat, 1);
    lua_setglobal(L, "collectgarbage");
}

struct RunContext {
    const uint8_t* body;
    size_t size;
    const char* chunkName;
    int status;
};

void LoadAndRun(lua_State* L, void* context) {
    auto* run = static_cast<RunContext*>(context);
    const int top = lua_gettop(L);
    run->status = luaL_loadbuffer(L, reinterpret_cast<const char*>(run->body), run->size, run->chunkName);
    if (run->status == 0) run->status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (run->status != 0) {
        LogLuaError(L, run->chunkName);
        lua_getglobal(L, "_ALERT");
        if (lua_isfunction(L, -1)) {
            lua_insert(L, -2);
            lua_pcall(L, 1, 0, 0);
        }
    }
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// Runs a held script: load, protected call, free the body, full collection.
int RunHeldScript(const char* name, uint32_t hash) {
    ScriptChunk* script = FindScriptChunk(hash);
    if (script == nullptr) return -1;
    char chunkName[kChunkNameCapacity];
    StringCopy(chunkName, name, kChunkNameCapacity);
    StringAppend(chunkName, ".lua", kChunkNameCapacity);
    static const uint8_t kEmpty[1] = {0};
    RunContext run{script->body != nullptr ? script->body : kEmpty,
                   script->body != nullptr ? static_cast<size_t>(script->bodySize) : 0, chunkName, 0};
    if (IsBinaryChunk(reinterpret_cast<const char*>(run.body), run.size)) {
        SK_LOG(LOG_WARNING, "script %s: a precompiled chunk, skipped (scripts are loaded as source text only)",
               chunkName);
        run.status = LUA_ERRSYNTAX;
    } else if (!LuaRunUnpanicked(&LoadAndRun, &run)) {
        run.status = LUA_ERRRUN;
    }
    // The run may have read more scripts (the list can move): find it again.
    if (ScriptChunk* ran = FindScriptChunk(hash)) ran->FreeBody();
    return run.status;
}

// A new level layout recreates the "Lua" heap: the state that lived there is
// gone with it, and the new pools are built.
void OnLevelHeaps(bool shell) {
    CloseLuaState();
    CreateLuaPools(shell);
}

struct InstallLevelHeapsHook {
    InstallLevelHeapsHook() { MemHeapSetLevelPoolsHook(&OnLevelHeaps); }
} s_installLevelHeapsHook;

}  // namespace

LuaRuntime& GetLuaRuntime() { return s_runtime; }
lua_State* GetLuaState() { return s_runtime.state; }
bool IsLuaStateOpen() { return s_runtime.open; }

bool LuaRunUnpanicked(void (*body)(lua_State* L, void* context), void* context) {
    lua_State* L = s_runtime.state;
    if (L == nullptr) return false;
    std::jmp_buf jump;
    std::jmp_buf* outer = s_panicJump;
    s_panicJump = &jump;
    const int top = lua_gettop(L);
    if (setjmp(jump) != 0) {
        s_panicJump = outer;
        lua_settop(L, top);
        return false;
    }
    body(L, context);
    s_panicJump = outer;
    return true;
}

void OpenLuaState() {
    if (s_runtime.open) return;
    lua_State* L = lua_newstate(&LuaAllocFunction, nullptr);
    if (L == nullptr) return;
    s_runtime.state = L;
    s_runtime.open = true;
    ++s_runtime.openSerial;
    s_runtime.callBase = 0;
    lua_sethook(L, &CloseHook, LUA_MASKCOUNT, kCloseCheckInstructions);
    if (!LuaRunUnpanicked(&OpenLibraries, nullptr)) SK_LOG(LOG_WARNING, "Lua libraries could not be opened");
}

void CloseLuaState() {
    // The state's memory lies in the "Lua" heap, which the next load recreates.
    s_runtime.open = false;
    s_runtime.state = nullptr;
    s_runtime.callBase = 0;
    s_runtime.currentScript = 0;
}

bool RunLuaScript(const char* name) {
    if (s_runtime.currentScript != 0) return false;
    const uint32_t hash = HashName(name);
    s_runtime.currentScript = hash;
    ScriptChunk* script = FindScriptChunk(hash);
    if (hash == 0 || script == nullptr || script->body == nullptr) {
        s_runtime.currentScript = 0;
        return false;
    }
    OpenLuaState();
    RunHeldScript(name, hash);
    return true;
}

bool ClearRunningLuaScript() {
    if (s_runtime.currentScript == 0) return false;
    s_runtime.currentScript = 0;
    return true;
}

int DoLuaFile(const char* name) {
    if (name == nullptr || s_runtime.state == nullptr) return 0;
    if (LoadDisplay::Exists()) LoadDisplay::Update();
    const int status = RunHeldScript(name, HashName(name));
    return status < 0 ? 0 : status;
}

void RegisterLuaFunction(const char* name, lua_CFunction function, int upvalues) {
    lua_State* L = s_runtime.state;
    if (L == nullptr || name == nullptr) return;
    struct Registration {
        const char* name;
        lua_CFunction function;
        int upvalues;
    } registration{name, function, upvalues};
    const int top = lua_gettop(L) - upvalues;
    const bool done = LuaRunUnpanicked(
        [](lua_State* S, void* context) {
            auto* r = static_cast<Registration*>(context);
            lua_pushcclosure(S, r->function, r->upvalues);
            lua_setglobal(S, r->name);
        },
        &registration);
    if (!done) lua_settop(L, top);
}

void LuaErrorHook(const char*) {}

void ResetScriptSoundState() {
    ScriptSoundState& sound = s_runtime.sound;
    sound.shellMusic = 0;
    sound.shellMusicTimer = 0.0f;
    sound.soundEnabled = true;
    sound.music = GameMusic();
    ++sound.musicHandlesMade;
    sound.musicFadeTimes[0] = sound.musicFadeTimes[1] = 15.0f;
}

void LogLuaError(lua_State* L, const char* where) {
    const char* message = L != nullptr ? lua_tostring(L, -1) : nullptr;
    SK_LOG(LOG_WARNING, "%s: %s", where != nullptr ? where : "script", message != nullptr ? message : "(error object is not a string)");
}
