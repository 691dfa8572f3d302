// The general script functions of texts, localization, random numbers, dates and platform facts.
#include <lua5.1/lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Graphics/interface/RedInterfaceElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/core/MissionListServices.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/GeneralFunctions.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/WideString.h"
#include "platform/win32/Win32.h"

namespace {

// Results go through buffers of 256 units: at most 255 characters and the terminator.
constexpr int kResultCapacity = 256;

// The on-screen keyboard: A-Z, a-z, 0-9, 32 signs, ten blanks.
constexpr char kKeyboard[104 + 1] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "@.- #$%&()[]*+'\"!=^{}_<>:;?`|/,~"
    "          ";
// 62 letters and digits, 32 signs and 10 blanks make 104 characters plus the terminator.
// ScriptGetVKeyboardCharacter relies on this when it accepts indices 0 to 103.
static_assert(sizeof kKeyboard == 105);

// Searches the first 94 characters, which leaves out the ten trailing blanks. A space still
// passes, because it is also one of the signs.
bool OnKeyboard(char c) { return c != 0 && std::memchr(kKeyboard, c, 94) != nullptr; }

// Shared by all script random calls, so one script's draws shift the sequence another one sees.
uint32_t s_randomState = 1;

// The last indexed multipage text: its key and the start of each page.
constexpr int kMaxPages = 300;
// Written by ScriptIndexMultipageText and read by ScriptShowMultipageText. The starts are offsets
// in 16-bit units into the localized text, and only the first count entries are valid; a key of 0
// means nothing is indexed.
struct MultipageIndex {
    uint32_t key = 0;
    int starts[kMaxPages] = {};
    int count = 0;
};
MultipageIndex s_pages;

RedTextElement* TextElementNamed(const char* name) {
    RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
    // The type test must precede the cast, since a name may belong to an element that is not a
    // text. Callers get null for that as well as for an unknown name.
    return e != nullptr && (e->IsText() || e->IsFlashyText()) ? static_cast<RedTextElement*>(e) : nullptr;
}

}  // namespace

// Returns 0 so that a callback can return this call directly: the script then receives no results
// and no Lua error is raised.
int RefuseScriptArguments(const char* function) {
    DebugPrint("%s: arguments of the wrong kind or number; nothing done\n", function);
    return 0;
}

void SeedScriptRandom(uint32_t seed) { s_randomState = seed; }

int NextScriptRandom() {
    // A linear congruential step whose unsigned arithmetic wraps modulo 2 to the 32nd. The result
    // is bits 16 to 30, so it runs from 0 to 32767: state 1 becomes 2745024, which gives 41.
    s_randomState = s_randomState * 214013u + 2531011u;
    return static_cast<int>(s_randomState >> 16 & 0x7FFFu);
}

int ScriptGetLanguage(lua_State* L) {
    lua_pushstring(L, GetLanguageName());
    lua_pushnumber(L, GetLanguage());
    return 2;
}

int ScriptGetBuildStr(lua_State* L) {
    lua_pushstring(L, GetNetVersionText());
    return 1;
}

int ScriptGetShellActive(lua_State* L) {
    lua_pushboolean(L, IsShellStateCurrent() ? 1 : 0);
    return 1;
}

int ScriptFormatTimeString(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return RefuseScriptArguments("ScriptCB_FormatTimeString");
    const int s = LuaToInt(L, 1);
    // Minutes are what remains after whole hours: 3725 seconds gives h = 1 and m = 62 - 60 = 2,
    // shown as 01:02:05. Under an hour the hour field is dropped, so 125 gives 02:05.
    const int h = s / 3600, m = s / 60 - 60 * h;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s % 60);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", m, s % 60);
    char16_t wide[kResultCapacity];
    Latin1ToWide(wide, text, kResultCapacity);
    PushLuaWideString(L, wide);
    return 1;
}

int ScriptGetDateStr(lua_State* L) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[254] = {};
    // The text begins with a space. If the local time can't be had, the zeroed buffer yields an
    // empty string.
    if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, " %Y-%m-%d %H%M", &local);
    char16_t wide[kResultCapacity];
    Latin1ToWide(wide, text, kResultCapacity);
    PushLuaWideString(L, wide);
    return 1;
}

int ScriptGetVKeyboardCharacter(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return RefuseScriptArguments("ScriptCB_GetVKeyboardCharacter");
    int index = LuaToInt(L, 1);
    // Indices start at 0, so 26 is "a"; one outside the table falls back to "A".
    if (index < 0 || index > 103) index = 0;
    // The length is given explicitly because the character sits inside the table with no
    // terminator after it.
    lua_pushlstring(L, &kKeyboard[index], 1);
    return 1;
}

int ScriptIsLegalGamespyString(lua_State* L) {
    if (lua_gettop(L) != 3 || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING ||
        lua_type(L, 3) != LUA_TSTRING)
        return RefuseScriptArguments("ScriptCB_IsLegalGamespyString");
    const char* texts[3] = {lua_tostring(L, 1), lua_tostring(L, 2), lua_tostring(L, 3)};
    const char* nick = texts[0];
    const char* mail = texts[1];
    const char* reason = "";
    // The first failing test decides the reason, so their order matters. This group requires three
    // non-empty texts made of keyboard characters and a first text of at least three characters.
    bool valid = std::strlen(nick) >= 3;
    for (const char* t : texts) {
        if (t[0] == 0) valid = false;
        for (const char* p = t; *p != 0 && valid; ++p)
            if (!OnKeyboard(*p)) valid = false;
    }
    if (!valid) {
        reason = "ifs.gsprofile.badchars";
    } else if (nick[0] >= '0' && nick[0] <= '9') {
        reason = "gamespy.errors.nick_nonumber";
    } else if (std::strchr(nick, ' ') != nullptr) {
        reason = "gamespy.errors.nick_nospaces";
    } else if (std::strchr(nick, '!') != nullptr || std::strchr(nick, '\\') != nullptr) {
        reason = "gamespy.errors.nick_validchars";
    } else if (std::strchr("@+:#", nick[0]) != nullptr || std::strchr("@+:#", mail[0]) != nullptr ||
               std::strchr("@+:#", texts[2][0]) != nullptr) {
        reason = "ifs.gsprofile.badchars";
    } else {
        const char* at = mail[0] != 0 ? std::strchr(mail + 1, '@') : nullptr;
        const bool mailOk = at != nullptr && std::strchr(at + 1, '@') == nullptr && std::strlen(at + 1) >= 2 &&
                            std::strchr(at + 2, '.') != nullptr;
        if (!mailOk) reason = "ifs.gsprofile.bademail";
    }
    lua_pushboolean(L, reason[0] == 0 ? 1 : 0);
    lua_pushstring(L, reason);
    return 2;
}

int ScriptUnicodeStrCat(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 1) return RefuseScriptArguments("ScriptCB_UnicodeStrCat");
    // Starts zeroed because each append needs a terminated string to extend.
    char16_t out[kResultCapacity] = {};
    char16_t piece[kResultCapacity];
    for (int i = 1; i <= n; ++i) {
        // Arguments that are not strings, numbers included, are skipped rather than converted.
        if (lua_type(L, i) != LUA_TSTRING) continue;
        ReadLuaWideString(L, i, piece, kResultCapacity);
        WideStringAppend(out, piece, kResultCapacity);
    }
    PushLuaWideString(L, out);
    return 1;
}

int ScriptUStrUpper(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return RefuseScriptArguments("ScriptCB_ustrupper");
    char16_t text[kResultCapacity];
    ReadLuaWideString(L, 1, text, kResultCapacity);
    for (char16_t* p = text; *p != 0; ++p)
        if (*p >= u'a' && *p <= u'z') *p = static_cast<char16_t>(*p - 32);
    PushLuaWideString(L, text);
    return 1;
}

int ScriptGetLocalizeStr(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 1 || n > 2 || lua_type(L, 1) != LUA_TSTRING) return RefuseScriptArguments("ScriptCB_getlocalizestr");
    const char* key = lua_tostring(L, 1);
    const char16_t* text = Localize(HashName(key), n == 2);
    // The number of arguments selects the behaviour, not the second one's value: with two, a key
    // without a text gives no result; with one, the key itself is returned as the text.
    if (text == nullptr && n == 2) return 0;
    char16_t own[kResultCapacity];
    if (text == nullptr) {
        Latin1ToWide(own, key, kResultCapacity);
        text = own;
    }
    PushLuaWideString(L, text);
    return 1;
}

int ScriptSRand(lua_State* L) {
    uint32_t seed;
    if (lua_gettop(L) >= 1)
        seed = lua_isnumber(L, 1) ? static_cast<uint32_t>(LuaToInt(L, 1)) : 0xDEADBEEFu;
    else
        seed = static_cast<uint32_t>(std::time(nullptr)) + GetTickCount();
    SeedScriptRandom(seed);
    return 0;
}

int ScriptRandom(lua_State* L) {
    // Both ends are reachable: 0 gives 0.0 and 32767 gives 1.0, so a script that scales this to an
    // index must allow for 1.0.
    LuaPushFloat(L, static_cast<float>(NextScriptRandom() / 32767.0));
    return 1;
}

int ScriptGetTeamName(lua_State* L) {
    const int n = lua_gettop(L);
    if (n > 1 || (n == 1 && !lua_isnumber(L, 1))) return RefuseScriptArguments("ScriptCB_GetTeamName");
    // Without an argument the team at index 0 is asked for. A missing team and an empty name both
    // give nil.
    const Team* team = Team::GetByIndex(n == 1 ? LuaToInt(L, 1) : 0);
    const char16_t* name = team != nullptr ? team->GetDisplayName() : nullptr;
    if (name == nullptr || name[0] == 0) {
        lua_pushnil(L);
        return 1;
    }
    PushLuaWideString(L, name);
    return 1;
}

int ScriptIndexMultipageText(lua_State* L) {
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING)
        return RefuseScriptArguments("ScriptCB_IndexMultipageText");
    // The old index is dropped first, so a missing element or text leaves a count of 0 instead of
    // pages of another text.
    s_pages = MultipageIndex{};
    s_pages.key = HashName(lua_tostring(L, 1));
    RedTextElement* element = TextElementNamed(lua_tostring(L, 2));
    const char16_t* text = Localize(s_pages.key);
    if (element != nullptr && text != nullptr) {
        const int length = WideStringLength(text);
        int at = 0;
        while (at < length && s_pages.count < kMaxPages) {
            s_pages.starts[s_pages.count++] = at;
            // Layout's result is taken as the number of units that fit on the page. For a text of
            // 250 units with fits of 100, 100 and 48 the starts are 0, 101 and 202, and the next
            // position, 251, ends the loop. A fit of 0 or less must break, or the position would
            // stop advancing.
            const int fit = element->Layout(text + at);
            if (fit <= 0) break;
            at += fit + 1;   // and the separator after the page
        }
        element->SetText(text, false);
    }
    lua_pushnumber(L, s_pages.count);
    return 1;
}

int ScriptShowMultipageText(lua_State* L) {
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING || !lua_isnumber(L, 2))
        return RefuseScriptArguments("ScriptCB_ShowMultipageText");
    const int page = LuaToInt(L, 2);
    // A page number outside 1 to 300 leaves the element untouched, while one past the indexed
    // count blanks it below.
    if (page < 1 || page > kMaxPages) return 0;
    RedTextElement* element = TextElementNamed(lua_tostring(L, 1));
    if (element == nullptr) return 0;
    const char16_t* text = s_pages.key != 0 ? Localize(s_pages.key, true) : nullptr;
    if (text == nullptr || page > s_pages.count) {
        element->SetText(u"", true);
        return 0;
    }
    const int start = s_pages.starts[page - 1];
    // The text is looked up again by key, so it may be shorter than when it was indexed; a start
    // beyond its end shows an empty string instead of reading past it.
    element->SetText(start <= WideStringLength(text) ? text + start : u"", true);
    return 0;
}
