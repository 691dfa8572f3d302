// The shell's movie script callbacks (the ten movie rows of InterfaceCallbacks.cpp)
// and the in-game movie name queue.
#include <lua5.1/lua.hpp>

#include <cmath>

#include "Graphics/scene/RenderViews.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/GameState.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/Localize.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "sound/RingIndex.h"

namespace {

uint32_t s_pendingNames[GameMovie::kPendingNames] = {};
Snd::RingIndex s_pendingRing;
// Set only when ScriptIsMoviePlaying hid the interface, so that it shows again only what it hid
// itself.
bool s_cursorHiddenByMovie = false;

// Drops the fraction, so -2.7 gives -2. Converting a float outside the int range is undefined in
// C++, hence the checks first: NaN and infinities give 0, and 3e9 gives INT32_MAX. The limit
// 2147483520 is the largest float below 2^31.
int IntegerPart(float f) {
    if (!std::isfinite(f)) return 0;
    if (f >= 2147483520.0f) return INT32_MAX;
    if (f <= -2147483520.0f) return INT32_MIN;
    return static_cast<int>(f);
}

}  // namespace

// False when the ring yields no slot; the hash is then not kept.
bool QueueInGameMovieName(uint32_t hash) {
    auto* slot = static_cast<uint32_t*>(s_pendingRing.Push(sizeof(uint32_t), s_pendingNames, GameMovie::kPendingNames));
    if (slot == nullptr) return false;
    *slot = hash;
    return true;
}

// Leaves `hash` untouched when nothing is waiting.
bool TakeInGameMovieName(uint32_t& hash) {
    auto* slot = static_cast<uint32_t*>(s_pendingRing.Pop(sizeof(uint32_t), s_pendingNames, GameMovie::kPendingNames));
    if (slot == nullptr) return false;
    hash = *slot;
    return true;
}

void ClearInGameMovieNames() { s_pendingRing.Reset(); }

// An argument that is neither a string nor a number raises a Lua error inside luaL_checklstring,
// so no movie call is made. The result of opening is not reported to the script.
int ScriptOpenMovie(lua_State* L) {
    const char* file = luaL_checklstring(L, 1, nullptr);
    const char* name = luaL_checklstring(L, 2, nullptr);
    GameMovie::OpenShellMovie(file, name, kHeapRuntime, kHeapRuntime);
    return 0;
}

int ScriptCloseMovie(lua_State*) {
    GameMovie::StopShellMovie();
    return 0;
}

// The script gives the movie first and the next name third, while PlayShellMovie takes the next
// name first. The second argument counts as true from 1 upwards: 0.5 is cut to 0 and gives false.
int ScriptPlayMovie(lua_State* L) {
    const char* movie = luaL_checklstring(L, 1, nullptr);
    const float loop = static_cast<float>(luaL_checknumber(L, 2));
    const char* next = luaL_checklstring(L, 3, nullptr);
    const int x = IntegerPart(static_cast<float>(luaL_checknumber(L, 4)));
    const int y = IntegerPart(static_cast<float>(luaL_checknumber(L, 5)));
    const int w = IntegerPart(static_cast<float>(luaL_checknumber(L, 6)));
    const int h = IntegerPart(static_cast<float>(luaL_checknumber(L, 7)));
    GameMovie::PlayShellMovie(next, movie, x, y, w, h, IntegerPart(loop) > 0);
    return 0;
}

// More than a query: outside the shell state, a call that finds a movie playing hides the
// full-screen interface, and the first later call that finds none shows it again.
int ScriptIsMoviePlaying(lua_State* L) {
    const bool playing = IsMoviePlaying();
    if (GameState::GetCurrentId() != GameState::kShellId) {
        if (playing) {
            SetFullScreenInterfaceVisible(false);
            s_cursorHiddenByMovie = true;
        } else if (s_cursorHiddenByMovie) {
            SetFullScreenInterfaceVisible(true);
            s_cursorHiddenByMovie = false;
        }
    }
    lua_pushboolean(L, playing ? 1 : 0);
    return 1;
}

int ScriptAreMoviePropertiesPlaying(lua_State* L) {
    lua_pushboolean(L, GameMovie::IsMovieActive(luaL_checklstring(L, 1, nullptr), false) ? 1 : 0);
    return 1;
}

// Differs from ScriptAreMoviePropertiesPlaying only in passing true for currentOnly.
int ScriptIsPropertyPlayingNow(lua_State* L) {
    lua_pushboolean(L, GameMovie::IsMovieActive(luaL_checklstring(L, 1, nullptr), true) ? 1 : 0);
    return 1;
}

int ScriptStopMovie(lua_State*) {
    GameMovie::StopShellPlayback();
    return 0;
}

int ScriptSetMovieAudioBus(lua_State* L) {
    GameMovie::SetAudioBus(luaL_checklstring(L, 1, nullptr));
    return 0;
}

// Takes the movie name from the second argument; the first is not read. Sounds are stopped and
// input flushed before the state is looked at, so this happens even when the name is only queued.
int ScriptPlayInGameMovie(lua_State* L) {
    const char* movie = luaL_checklstring(L, 2, nullptr);
    StopAllSounds();
    UpdateSound();
    OvInputManager::FlushInput();
    if (GameMovie::GetInGameState() == 1 || GameMovie::GetInGameState() == 2 || GameMovie::GetInGameState() == 3) {
        // In states 1 to 3 the name waits as a hash instead of starting a movie. A refused push is
        // ignored, so that name is lost without a sign to the script.
        QueueInGameMovieName(HashName(movie));
        return 0;
    }
    const int language = GetLanguage();
    // Languages other than French and German share ingame.mvs.
    const char* file = language == LANGUAGE_FRENCH ? "ingamefr.mvs" : language == LANGUAGE_GERMAN ? "ingamegr.mvs" : "ingame.mvs";
    GameMovie::PlayInGameMovie(file, movie);
    return 0;
}

int ScriptStopInGameMovie(lua_State*) {
    GameMovie::StopInGameMovie();
    return 0;
}
