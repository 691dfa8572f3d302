/*
 * Turns mission-script calls into queries and changes on hero settings and character slots. Most
 * character functions resolve argument 1 through one lookup that reports a bad index under the
 * function's name and gives null, then check the remaining arguments and only then act, so a
 * rejected call changes nothing. The hero rules instead write shared network game settings, with
 * keywords matched by hash against small tables. Queries that yield an object share one helper,
 * which pushes the controlled entity or nil.
 */
#include "Source/script/CharacterScriptFunctions.h"

#include <lua5.1/lua.hpp>

#include <cctype>
#include <cstdint>

#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/objects/Character.h"
#include "Source/objects/UnitRelease.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/Entity.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "base/NameHash.h"

namespace {

constexpr float kFlagInteractionDelay = 0.3f;

// One accepted script word, kept as its HashName value, and the setting value it selects.
struct HeroKeyword {
    uint32_t hash;
    int32_t value;
};
constexpr HeroKeyword kTeamRules[] = {{0x9EC703F1u, 4}, {0xBA2719EFu, 1}, {0xEA81EEA2u, 3}};
constexpr HeroKeyword kPlayerRules[] = {{HashName("random"), 7}, {0x082BA9D5u, 1}, {0x5FB6BB4Fu, 2},
                                        {0x2471DD69u, 3},        {0xC01E36E1u, 4}, {0xA97B828Bu, 5},
                                        {0x76BDD7F5u, 6},        {0xE614FA73u, 8}};

Character* CharacterAt(lua_State* L, int n, const char* function) {
    int index = -1;
    if (LuaArgCharacter(L, n, Character::GetCount(), &index)) return GetCharacter(index);
    LuaArgRejected(function, n, "not a character");
    return nullptr;
}

bool HeroRulesApply() { return !IsNetworkGame() && AreProfileHeroesOn(); }

// The argument is read before the rule check, so a missing keyword raises the Lua argument error
// even where hero rules do not apply. A word that is not in the table leaves the setting as it
// was; "random" sets the player rule to 7.
template <size_t N>
int SetHeroKeywordRule(lua_State* L, NetGameSetting setting, const HeroKeyword (&table)[N]) {
    const uint32_t hash = HashName(luaL_checkstring(L, 1));
    if (!HeroRulesApply()) return 0;
    for (const HeroKeyword& k : table)
        if (k.hash == hash) SetNetGameSetting(setting, k.value);
    return 0;
}

// The decimal value of the text's leading digits (after an optional sign), saturated to 32 bits.
int32_t LeadingInteger(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    // Growth stops once the value passes INT32_MAX, so a long run of digits cannot overflow the
    // 64-bit total: "99999999999" stops at 9999999999 and the clamp below returns 2147483647.
    // "45s" gives 45, and text without leading digits gives 0.
    for (; std::isdigit(static_cast<unsigned char>(*p)) != 0; ++p)
        if (value <= INT32_MAX) value = value * 10 + (*p - '0');
    if (negative) value = -value;
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value));
}

void PushControllableEntity(lua_State* L, const Controllable* c) {
    LuaPushPointerOrNil(L, c != nullptr ? c->GetEntity() : nullptr);
}

// The character of argument 1 when its class is a soldier class and it has a unit.
Character* SoldierCharacterAt(lua_State* L, const char* function) {
    Character* c = CharacterAt(L, 1, function);
    return IsSoldierWithUnit(c) ? c : nullptr;
}

}  // namespace

bool IsSoldierWithUnit(const Character* c) {
    const EntityClass* cls = c != nullptr ? c->GetClass() : nullptr;
    // The unit is tested here so that callers can use c->GetUnit() without checking it again.
    return cls != nullptr && cls->IsKindOf(HashName("EntitySoldierClass")) && c->GetUnit() != nullptr;
}

int ScriptSetHeroTeamRule(lua_State* L) { return SetHeroKeywordRule(L, NetGameSetting::HeroTeam, kTeamRules); }

int ScriptSetHeroPlayerRule(lua_State* L) { return SetHeroKeywordRule(L, NetGameSetting::HeroPlayer, kPlayerRules); }

int ScriptSetHeroRespawnRule(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    if (!HeroRulesApply()) return 0;
    // "never" stores mode 1 and leaves HeroRespawnValue alone. Other text stores mode 2 and its
    // leading number: "45" gives 2 and 45, a word without digits 2 and 0.
    if (HashName(text) == HashName("never")) {
        SetNetGameSetting(NetGameSetting::HeroRespawn, 1);
    } else {
        SetNetGameSetting(NetGameSetting::HeroRespawn, 2);
        SetNetGameSetting(NetGameSetting::HeroRespawnValue, LeadingInteger(text));
    }
    return 0;
}

int ScriptEnableSPScriptedHeroes(lua_State*) {
    // Tests only for a network game, not for the profile's hero option that the three rule
    // functions also require.
    if (IsNetworkGame()) return 0;
    SetSessionHeroRules(true);
    SetNetGameSetting(NetGameSetting::HeroUnlock, 7);
    SetNetGameSetting(NetGameSetting::HeroRespawn, 1);
    SetNetGameSetting(NetGameSetting::HeroRespawnValue, -1);
    return 0;
}

int ScriptUnlockHeroForTeam(lua_State* L) {
    int team = 0;
    if (!LuaArgTeam(L, 1, &team)) {
        LuaArgRejected("UnlockHeroForTeam", 1, "not a team 0..7");
        return 0;
    }
    NetSetHeroUnlocked(team);
    // The unlock above is made in either kind of session, the announcement only outside network
    // games.
    if (!IsNetworkGame()) HeroMessageDisplay::AnnounceHeroUnlocked(team);
    return 0;
}

int ScriptAcceptHero(lua_State* L) {
    Character* c = CharacterAt(L, 1, "AcceptHero");
    if (c == nullptr) return 0;
    NetAcceptHeroOffer(c->GetTeamIndex(), c->GetPlayerIndex());
    ReleasePlayerUnit(c);
    return 0;
}

int ScriptSelectCharacterTeam(lua_State* L) {
    Character* c = CharacterAt(L, 1, "SelectCharacterTeam");
    int team = 0;
    if (c == nullptr) return 0;
    if (!LuaArgTeam(L, 2, &team)) {
        LuaArgRejected("SelectCharacterTeam", 2, "not a team 0..7");
        return 0;
    }
    c->ChangeTeam(team);
    return 0;
}

int ScriptIsCharacterHuman(lua_State* L) {
    const Character* c = CharacterAt(L, 1, "IsCharacterHuman");
    if (c == nullptr) return 0;
    lua_pushboolean(L, c->IsHuman() ? 1 : 0);
    return 1;
}

int ScriptGetCharacterClass(lua_State* L) {
    const Character* c = CharacterAt(L, 1, "GetCharacterClass");
    if (c == nullptr) {
        lua_pushnil(L);
    } else {
        LuaPushInt(L, c->GetClassIndex());
    }
    return 1;
}

int ScriptSelectCharacterClass(lua_State* L) {
    Character* c = CharacterAt(L, 1, "SelectCharacterClass");
    if (c == nullptr) return 0;
    // The index stays 0 when argument 2 is neither a number nor a string. A number goes to
    // SetClass without a lookup, while a string must name a class found in the character's team.
    int32_t index = 0;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        index = LuaToInt(L, 2);
    } else if (lua_type(L, 2) == LUA_TSTRING) {
        const Team* t = c->GetTeam();
        const EntityClass* cls = FindEntityClass(HashName(lua_tostring(L, 2)));
        const int32_t found = t != nullptr && cls != nullptr ? t->FindClassIndex(cls) : -1;
        if (found < 0) {
            LuaArgRejected("SelectCharacterClass", 2, "a class the team lacks");
            return 0;
        }
        index = found;
    }
    c->SetClass(index);
    return 0;
}

int ScriptGetCharacterVehicle(lua_State* L) {
    const Character* c = CharacterAt(L, 1, "GetCharacterVehicle");
    PushControllableEntity(L, c != nullptr ? c->GetVehicle() : nullptr);
    return 1;
}

int ScriptGetCharacterRemote(lua_State* L) {
    const Character* c = CharacterAt(L, 1, "GetCharacterRemote");
    PushControllableEntity(L, c != nullptr ? c->GetRemoteControlled() : nullptr);
    return 1;
}

int ScriptGetCharacterControllable(lua_State* L) {
    const Character* c = CharacterAt(L, 1, "GetCharacterControllable");
    const Controllable* out = nullptr;
    // The order decides when several apply: a character in a vehicle that also steers a remote
    // object reports the remote object.
    if (c != nullptr)
        out = c->GetRemoteControlled() != nullptr ? c->GetRemoteControlled()
                                                  : (c->GetVehicle() != nullptr ? c->GetVehicle() : c->GetUnit());
    PushControllableEntity(L, out);
    return 1;
}

int ScriptPlayerSuicide(lua_State* L) {
    if (LuaArgCount(L) < 1 || !IsLuaArgNumber(L, 1) || !IsMissionLoaded()) return 0;
    const float value = LuaToFloat(L, 1);
    // The range is tested on the float, so huge values never reach LuaFloatToInt, and the negated
    // form also rejects NaN, for which both comparisons are false. With two local players, 0 and 1
    // pass while 2 and -1 do not.
    if (!(value > -1.0f && value < static_cast<float>(GetLocalPlayerCount()))) return 0;
    const int32_t local = LuaFloatToInt(value);
    Character* c = GetLocalPlayerCharacter(local);
    if (c == nullptr || Character::GetActive(c->GetIndex()) == nullptr) return 0;
    // In a network game the death is only requested, by local player number. Otherwise the unit's
    // death is handled at once, and a character without a unit is left alone.
    if (IsNetworkGame()) {
        NetRequestSuicide(local);
    } else if (Controllable* unit = c->GetUnit()) {
        unit->HandleDeath();
    }
    return 0;
}

int ScriptEnterVehicle(lua_State* L) {
    // The vehicle is checked before the character, so with two bad arguments only argument 2 is
    // reported.
    Entity* vehicle = LuaArgObject(L, 2, HashName("EntityEx"));
    if (vehicle == nullptr || !(vehicle->IsKindOf(HashName("EntityWalker")) || vehicle->IsKindOf(HashName("EntityHover")) ||
                                vehicle->IsKindOf(HashName("EntityFlyer")))) {
        LuaArgRejected("EnterVehicle", 2, "not a walker, hover or flyer");
        return 0;
    }
    Character* c = SoldierCharacterAt(L, "EnterVehicle");
    GameObject* object = vehicle->AsGameObject();
    if (c != nullptr && object != nullptr) c->GetUnit()->BoardVehicle(object);
    return 0;
}

int ScriptExitVehicle(lua_State* L) {
    if (Character* c = SoldierCharacterAt(L, "ExitVehicle")) c->GetUnit()->LeaveVehicle(true, true);
    return 0;
}

int ScriptCanCharacterInteractWithFlag(lua_State* L) {
    const Character* c = CharacterAt(L, 1, "CanCharacterInteractWithFlag");
    // The comparison is strict: after an interaction at mission time 10.0 the answer is still
    // false at 10.2 and true at 10.4. A bad character, or one steering a remote object, also gives
    // false rather than nil.
    const bool can = c != nullptr && c->GetRemoteControlled() == nullptr &&
                     GetMissionTime() - c->GetFlagInteractionTime() > kFlagInteractionDelay;
    lua_pushboolean(L, can ? 1 : 0);
    return 1;
}

int ScriptGetFlagCarrier(lua_State* L) {
    // Flags are found among the listed ones by address; the address itself is never read.
    const FlagItem* flag = nullptr;
    // The loop ends at the first match because it runs only while flag is null. Other argument
    // types, and an address that matches no listed flag, give nil.
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA)
        for (int i = 0; i < FlagItem::GetCount() && flag == nullptr; ++i)
            if (static_cast<const void*>(FlagItem::Get(i)) == lua_touserdata(L, 1)) flag = FlagItem::Get(i);
    const Character* carrier = flag != nullptr ? flag->GetCarrier() : nullptr;
    if (carrier == nullptr) {
        lua_pushnil(L);
    } else {
        LuaPushInt(L, carrier->GetIndex());
    }
    return 1;
}
