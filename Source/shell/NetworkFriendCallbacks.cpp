// The shell network callbacks of the friends screen (the online friend list,
// its one action "JOIN") and of the online-profile screen's login texts.
#include <lua5.1/lua.hpp>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "Source/core/MissionListServices.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ShellServices.h"
#include "base/KtlString.h"
#include "online/TzOnline.h"

namespace {

// Sizes both the word table and the offered flags. A word's place is its action number, so
// kJoinAction must stay the place of "JOIN": counting from 0, the sixth word is 5.
constexpr int kActionCount = 14;
constexpr int kJoinAction = 5;
const char* const kFriendActionWords[kActionCount] = {"INVITE", "INVITEVOICE", "UNINVITE", "ADD",      "ADDVOICE",
                                                      "JOIN",   "ACCEPT",      "DECLINE",  "NEVER",    "YESINVITE",
                                                      "NOINVITE", "FEEDBACK",  "REMOVE",   "BACK"};
// Holds the result of the last ScriptGetFriendActions call, which clears every flag before it sets
// one. ScriptDoFriendAction does not read it and tests the friend again.
bool s_offered[kActionCount] = {};
constexpr uint8_t kKeepFlagsWritten = 0x10;

// Builds the complete table on the Lua stack before it replaces the global, then asks the top
// screen to repaint. Rows count from 1 while friend indexes count from 0, and a friend without a
// name gets an empty text.
void FillFriendsList(lua_State* L) {
    const unsigned n = tz::friends::friendCount();
    LuaCollectGarbage(false);
    lua_newtable(L);
    for (unsigned i = 0; i < n; ++i) {
        const char* name = tz::friends::friendNameByIndex(i);
        lua_newtable(L);
        lua_pushstring(L, name != nullptr ? name : "");
        lua_setfield(L, -2, "name");
        LuaPushFloat(L, 0.0f);
        lua_setfield(L, -2, "VoiceIcon");
        LuaPushFloat(L, 0.0f);
        lua_setfield(L, -2, "StateIcon");
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    lua_setglobal(L, "friends_listbox_contents");
    LuaCollectGarbage(false);
    CallLuaMethod(GetGuiTopScreenName(), "RepaintListbox");
}

// The friend index of "gsfriends_listbox_layout".SelectedIdx, -1 when none is selected.
int SelectedFriend() {
    // The list may have shrunk since the row was chosen, so the row is checked against the present
    // count. With 5 friends, row 3 gives index 2, while rows 0 and 6 give -1.
    float selected = 0.0f;
    if (!GetInterfaceTableNumber("gsfriends_listbox_layout", "SelectedIdx", &selected)) return -1;
    const int row = static_cast<int>(selected);
    return row >= 1 && static_cast<unsigned>(row) <= tz::friends::friendCount() ? row - 1 : -1;
}

// The friend's session id: the decimal number the connection text begins with (0: none).
uint64_t FriendSessionId(int index) {
    const char* text = tz::friends::connectionStringByIndex(static_cast<unsigned>(index));
    if (text == nullptr) return 0;
    uint64_t id = 0;
    for (int i = 0; text[i] >= '0' && text[i] <= '9' && i < 20; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying, so a number above the 64-bit range gives 0, the same as no
        // session, instead of wrapping round.
        if (id > (UINT64_MAX - digit) / 10) return 0;
        id = id * 10 + digit;
    }
    return id;
}

void JoinFriend(int index) {
    const uint64_t id = FriendSessionId(index);
    if (id == 0) return;
    uint8_t bytes[8];
    // The finder takes the id as eight bytes, lowest first: 258 becomes 2, 1 and six zeros.
    // SetTargetId below then gets the same id as a number.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(id >> (8 * i));
    DeleteSessionFinder();
    g_netFindGame = CreateNetFindGame(2, 0, bytes);
    if (g_netFindGame != nullptr) static_cast<CNetFindGame*>(g_netFindGame)->SetTargetId(id);
}

void PushText(lua_State* L, const char* text, size_t size) {
    // The source is a fixed array that may be full to its last byte. At most 64 bytes go into the
    // zeroed 65-byte copy, so the text Lua reads always ends.
    char copy[65] = {};
    std::memcpy(copy, text, size < sizeof copy - 1 ? size : sizeof copy - 1);
    lua_pushstring(L, copy);
}

}  // namespace

int ScriptBeginFriends(lua_State* L) {
    FillFriendsList(L);
    return 0;
}

int ScriptUpdateFriends(lua_State* L) {
    // Reading the mark also clears it, so one change rebuilds the list once. The false returned to
    // the script does not depend on that.
    if (tz::friends::getAndResetDirty()) FillFriendsList(L);
    lua_pushboolean(L, 0);
    return 1;
}

int ScriptGetFriendActions(lua_State* L) {
    // The returned table has a key with the value 1 for an offered action and no key for the
    // others, so scripts test for presence.
    for (bool& offered : s_offered) offered = false;
    const int selected = SelectedFriend();
    if (selected >= 0 && tz::friends::isJoinableByIndex(static_cast<unsigned>(selected))) s_offered[kJoinAction] = true;
    lua_newtable(L);
    for (int i = 0; i < kActionCount; ++i) {
        if (!s_offered[i]) continue;
        LuaPushFloat(L, 1.0f);
        lua_setfield(L, -2, kFriendActionWords[i]);
    }
    return 1;
}

int ScriptDoFriendAction(lua_State* L) {
    if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING) return 0;
    const char* word = lua_tostring(L, 1);
    int action = -1;
    for (int i = 0; i < kActionCount; ++i)
        if (strcasecmp(word, kFriendActionWords[i]) == 0) action = i;
    // The word matches in any letter case, but an action other than "JOIN" ends here. The friend's
    // state may have changed since the actions were offered, hence the second joinable test below.
    if (action != kJoinAction || !IsShellStateCurrent()) return 0;
    const int selected = SelectedFriend();
    if (selected >= 0 && tz::friends::isJoinableByIndex(static_cast<unsigned>(selected))) JoinFriend(selected);
    return 0;
}

int ScriptGetFriendListIcon(lua_State* L) {
    LuaPushFloat(L, 0.0f);
    return 1;
}

int ScriptGetGSProfileInfo(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) {
        // Without a profile the script still gets five results of the same types, so its
        // assignments stay in step.
        for (int i = 0; i < 3; ++i) lua_pushstring(L, "");
        lua_pushstring(L, "000");
        LuaPushFloat(L, 0.0f);
        return 5;
    }
    const char* persona = GetOnlinePersonaName();
    if (persona != nullptr && persona[0] != 0)
        lua_pushstring(L, persona);
    else
        PushText(L, p->accountText1, sizeof p->accountText1);
    PushText(L, p->accountText2, sizeof p->accountText2);
    PushText(L, p->accountText3, sizeof p->accountText3);
    char flags[4] = "000";
    // Bits 0 to 2 become characters 1 to 3: flags of 0x15 give "101". Without the 0x10 mark the
    // text stays "000".
    if (p->accountFlags & kKeepFlagsWritten)
        for (int bit = 0; bit < 3; ++bit) flags[bit] = (p->accountFlags >> bit & 1u) != 0 ? '1' : '0';
    lua_pushstring(L, flags);
    LuaPushFloat(L, static_cast<float>(p->accountOption));
    return 5;
}

// Texts 1 to 3, a three-character flags text, the choice 0..2. The first text is not kept, and the
// third (the password field) is never stored: only its keep flag is.
int ScriptSetGSProfileInfo(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || lua_gettop(L) != 5) return 0;
    // All argument checks come before the first write, so a rejected call leaves the profile as it
    // was.
    for (int i = 1; i <= 3; ++i)
        if (lua_type(L, i) != LUA_TSTRING) return 0;
    if (lua_type(L, 4) != LUA_TSTRING && lua_type(L, 4) != LUA_TNUMBER) return 0;
    if (lua_type(L, 5) != LUA_TNUMBER) return 0;
    const int choice = LuaToInt(L, 5);
    // Clamped before the narrowing to one byte: -1 is stored as 0 and 7 as 2.
    p->accountOption = static_cast<uint8_t>(choice < 0 ? 0 : choice > 2 ? 2 : choice);
    std::memset(p->accountText1, 0, sizeof p->accountText1);
    std::memset(p->accountText2, 0, sizeof p->accountText2);
    std::memset(p->accountText3, 0, sizeof p->accountText3);
    p->accountFlags = kKeepFlagsWritten;
    size_t length = 0;
    // A number passes the type check above but is not read as flags: the three flags then stay
    // clear and the second text empty. A text of "101" stores 0x10, 0x01 and 0x04, which is 0x15.
    const char* flags = lua_type(L, 4) == LUA_TSTRING ? lua_tolstring(L, 4, &length) : nullptr;
    if (flags != nullptr && length == 3) {
        if (flags[0] != '0') p->accountFlags |= 0x01;
        if (flags[1] != '0') {
            p->accountFlags |= 0x02;
            StringCopy(p->accountText2, lua_tostring(L, 2), sizeof p->accountText2);
        }
        if (flags[2] != '0') p->accountFlags |= 0x04;
    }
    // Must follow the last field change, since the checksum covers the profile as it is at this
    // moment.
    p->UpdateChecksum();
    return 0;
}
