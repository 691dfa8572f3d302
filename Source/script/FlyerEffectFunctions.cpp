/*
 * Turns Lua calls into operations on flyers, animation groups and effect objects. The helpers in
 * the unnamed namespace resolve the arguments and yield null or false when one does not fit, and
 * the script functions then do nothing and return no value. Flyer paths, animations and effect
 * classes are found by the hash of their name, whereas an effect instance travels through scripts
 * as a light userdata pointer.
 */
#include "Source/script/FlyerEffectFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/FlyerPathFollower.h"
#include "Source/world/EntityPath.h"
#include "Source/world/PAAnimationGroup.h"
#include "base/NameHash.h"

namespace {

// Effect arguments are live, not removed instances only.
void* LiveEffect(uint32_t) { return nullptr; }
bool IsLiveEffect(const void* address) { return OvEffectObject::FindLive(address) != nullptr; }
// The comma expression lets the lookup be installed during static initialization; the bool exists
// only to carry that call.
const bool s_effectLookup = (SetScriptThingLookup(ScriptThingKind::Effect, &LiveEffect, &IsLiveEffect), true);

OvEffectObject* EffectArg(lua_State* L, int n) { return static_cast<OvEffectObject*>(LuaArgEffect(L, n)); }

EntityFlyer* FlyerArg(lua_State* L, int n) {
    Entity* e = LuaArgObject(L, n, EntityEx::kTypeId);
    // The argument lookup accepts the wider EntityEx type, so the kind is tested before the
    // downcast.
    return e != nullptr && e->IsKindOf(EntityFlyer::kTypeId) ? static_cast<EntityFlyer*>(e) : nullptr;
}

// A missing or non-string argument raises a Lua error here, while an unknown name just gives null.
PAAnimationGroup* AnimationArg(lua_State* L, int n) { return PAAnimationGroup::Find(HashName(luaL_checkstring(L, n))); }

bool FiniteMatrix(const Matrix4& m) {
    // Reads the matrix as 16 consecutive floats; a single NaN or infinity rejects it.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite((&m.m[0][0])[i])) return false;
    return true;
}

// An optional local matrix at slot n: the identity when absent; false for a bad one.
bool LocalMatrixArg(lua_State* L, int n, Matrix4* out) {
    *out = Matrix4::Identity();
    if (lua_isnoneornil(L, n)) return true;
    return LuaArgMatrix(L, n, out) && FiniteMatrix(*out);
}

}  // namespace

int ScriptEntityFlyerTakeOff(lua_State* L) {
    if (EntityFlyer* f = FlyerArg(L, 1)) f->TakeOff();
    return 0;
}

int ScriptEntityFlyerLand(lua_State* L) {
    if (EntityFlyer* f = FlyerArg(L, 1)) f->Land();
    return 0;
}

int ScriptEntityFlyerInitAsFlying(lua_State* L) {
    if (EntityFlyer* f = FlyerArg(L, 1)) f->InitAsFlying();
    return 0;
}

int ScriptEntityFlyerInitAsLanded(lua_State* L) {
    if (EntityFlyer* f = FlyerArg(L, 1)) f->InitAsLanded();
    return 0;
}

int ScriptEnableFlyerPath(lua_State* L) {
    // Unlike the animation functions, wrong arguments are ignored here without a Lua error.
    if (LuaArgCount(L) != 2 || !IsLuaArgString(L, 1) || !IsLuaArgNumber(L, 2)) return 0;
    const uint32_t path = HashName(lua_tostring(L, 1));
    const bool on = LuaToInt(L, 2) != 0;
    EnableFlyerPathFollowers(path, on);
    EnableEntityPath(path, on);   // nor taken by new followers
    return 0;
}

int ScriptPlayAnimation(lua_State* L) {
    if (PAAnimationGroup* g = AnimationArg(L, 1)) g->Play();
    return 0;
}

int ScriptPauseAnimation(lua_State* L) {
    if (PAAnimationGroup* g = AnimationArg(L, 1)) g->Pause();
    return 0;
}

int ScriptRewindAnimation(lua_State* L) {
    if (PAAnimationGroup* g = AnimationArg(L, 1)) {
        // Going back to the start also replaces the stop time that ScriptPlayAnimationFromTo sets.
        g->SetTime(0.0f);
        g->SetStopTime(-1.0f);
    }
    return 0;
}

int ScriptPlayAnimationFromTo(lua_State* L) {
    PAAnimationGroup* g = AnimationArg(L, 1);
    // Both numbers are checked before the group is, so a bad number is reported even for an
    // unknown animation. The range 0 to 2.5 plays; 2 to 2 and -1 to 3 are ignored.
    const float from = LuaCheckFloat(L, 2), to = LuaCheckFloat(L, 3);
    // NaN fails every comparison, infinity the finite test.
    if (g == nullptr || !(from >= 0.0f && from < to) || !std::isfinite(to)) return 0;
    // The group is paused while its time and stop time change, so playback resumes with both in
    // place.
    g->Pause();
    g->SetTime(from);
    g->SetStopTime(to);
    g->Play();
    return 0;
}

int ScriptSetAnimationStartPoint(lua_State* L) {
    if (PAAnimationGroup* g = AnimationArg(L, 1)) g->CaptureStartPoint();
    return 0;
}

int ScriptCreateEffect(lua_State* L) {
    OvEffectClass* c = OvEffectClass::Find(HashName(luaL_checkstring(L, 1)));
    OvEffectObject* e = c != nullptr ? c->CreateInstance() : nullptr;
    // An unknown class and a failed creation look alike to the script: no result, which it reads
    // as nil.
    if (e == nullptr) return 0;
    lua_pushlightuserdata(L, e);
    return 1;
}

int ScriptRemoveEffect(lua_State* L) {
    if (OvEffectObject* e = EffectArg(L, 1)) e->Remove();
    return 0;
}

int ScriptAttachEffectToObject(lua_State* L) {
    OvEffectObject* e = EffectArg(L, 1);
    Entity* object = LuaArgObject(L, 2, EntityGeometry::kTypeId);
    // The exact type test keeps a number from being converted to text and hashed; anything but a
    // string gives hardpoint 0.
    const uint32_t hardpoint = lua_type(L, 3) == LUA_TSTRING ? HashName(lua_tostring(L, 3)) : 0;
    Matrix4 local;
    if (e == nullptr || object == nullptr || !LocalMatrixArg(L, 4, &local)) return 0;
    e->AttachToObjectHardpoint(object, hardpoint, &local);
    return 0;
}

int ScriptAttachEffectToMatrix(lua_State* L) {
    OvEffectObject* e = EffectArg(L, 1);
    Matrix4 frame, local;
    // The order matters: the frame is tested for finite values only once LuaArgMatrix has filled
    // it.
    if (e == nullptr || !LuaArgMatrix(L, 2, &frame) || !FiniteMatrix(frame) || !LocalMatrixArg(L, 3, &local)) return 0;
    e->PlaceAtPointWithOffset(&frame, &local, false);
    return 0;
}

int ScriptGetEffectMatrix(lua_State* L) {
    const OvEffectObject* e = EffectArg(L, 1);
    if (e == nullptr) return 0;
    LuaPushMatrix(L, e->GetWorldMatrix());
    return 1;
}

int ScriptSetEffectMatrix(lua_State* L) {
    OvEffectObject* e = EffectArg(L, 1);
    Matrix4 m;
    if (e != nullptr && LuaArgMatrix(L, 2, &m) && FiniteMatrix(m)) e->SetMatrix(m);
    return 0;
}

int ScriptIsEffectActive(lua_State* L) {
    const OvEffectObject* e = EffectArg(L, 1);
    // An effect that is gone gives no result rather than false, so a script can tell nil from
    // inactive.
    if (e == nullptr) return 0;
    lua_pushboolean(L, e->IsActive() ? 1 : 0);
    return 1;
}

int ScriptSetEffectActive(lua_State* L) {
    OvEffectObject* e = EffectArg(L, 1);
    if (e == nullptr) return 0;
    if (LuaArgBool(L, 2))
        e->Activate();
    else
        e->Deactivate();
    return 0;
}
