/*
 * Native functions through which mission scripts read and change live objects, their classes, path
 * points and command posts. Small helpers turn a script argument into a typed pointer, or null
 * when it does not match, and each function then decides whether null means no action, nil or
 * zeros. Names travel as hashes: text is hashed on the way in and looked up in the string pool on
 * the way out. Functions return the number of values they pushed.
 */
#include "Source/script/ObjectFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/EntityEx.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/world/RedPath.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

constexpr uint32_t kBuildingCategory = 4;

GameObject* ObjectArg(lua_State* L, int n) {
    Entity* e = LuaArgObject(L, n, GameObject::kTypeId);
    return e != nullptr ? e->AsGameObject() : nullptr;
}

// The static_cast relies on the type id passed to LuaArgObject; the id and the cast must name the
// same class.
EntityEx* EntityArg(lua_State* L, int n) { return static_cast<EntityEx*>(LuaArgObject(L, n, EntityEx::kTypeId)); }

EntityGeometry* GeometryArg(lua_State* L, int n) {
    return static_cast<EntityGeometry*>(LuaArgObject(L, n, EntityGeometry::kTypeId));
}

// "1" or "0" for a boolean, the text of anything else (checked).
const char* PropertyValue(lua_State* L, int n) {
    // Booleans are handled first because luaL_checkstring raises an error for them; it accepts
    // numbers and converts them to text.
    if (lua_type(L, n) == LUA_TBOOLEAN) return lua_toboolean(L, n) != 0 ? "1" : "0";
    return luaL_checkstring(L, n);
}

int PushThree(lua_State* L, float a, float b, float c) {
    LuaPushFloat(L, a);
    LuaPushFloat(L, b);
    LuaPushFloat(L, c);
    return 3;
}

void PushStringOrNil(lua_State* L, const char* text) {
    if (text != nullptr)
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
}

}  // namespace

int ScriptActivateObject(lua_State* L) {
    if (GameObject* o = ObjectArg(L, 1)) o->Activate();
    return 0;
}

int ScriptDeactivateObject(lua_State* L) {
    if (GameObject* o = ObjectArg(L, 1)) o->Deactivate();
    return 0;
}

int ScriptSetObjectTeam(lua_State* L) {
    GameObject* o = ObjectArg(L, 1);
    // Read before the null test, so a bad team number raises its error even when the object is
    // gone.
    const int team = LuaCheckInt(L, 2);
    if (o != nullptr) o->SetTeam(team);
    return 0;
}

// A missing object reads as team 0, so a script cannot tell it from an object on team 0.
int ScriptGetObjectTeam(lua_State* L) {
    const GameObject* o = ObjectArg(L, 1);
    LuaPushInt(L, o != nullptr ? o->GetTeam() : 0);
    return 1;
}

// Gives nil for a missing object and false for a dead one; both count as false in a Lua condition.
int ScriptIsObjectAlive(lua_State* L) {
    if (const GameObject* o = ObjectArg(L, 1))
        lua_pushboolean(L, o->IsAlive() ? 1 : 0);
    else
        lua_pushnil(L);
    return 1;
}

int ScriptGetObjectHealth(lua_State* L) {
    const GameObject* o = ObjectArg(L, 1);
    // Three zeros keep the number of results the same, so a script can unpack current, maximum and
    // regeneration without a test.
    if (o == nullptr) return PushThree(L, 0, 0, 0);
    return PushThree(L, o->GetHealth(), o->GetMaxHealth(), o->GetHealthRegen());
}

int ScriptGetObjectShield(lua_State* L) {
    const GameObject* o = ObjectArg(L, 1);
    if (o == nullptr) return PushThree(L, 0, 0, 0);
    return PushThree(L, o->GetShield(), o->GetMaxShield(), o->GetShieldRegen());
}

int ScriptAddShieldStrength(lua_State* L) {
    GameObject* o = ObjectArg(L, 1);
    const float amount = LuaCheckFloat(L, 2);
    if (o == nullptr || !std::isfinite(amount)) return 0;
    // The amount may be negative, but the maximum stops at 0. From a maximum of 100 and a shield
    // of 80, -50 gives 50 and 50, while +50 gives 150 and leaves the shield at 80.
    const float maximum = std::fmax(o->GetMaxShield() + amount, 0.0f);
    o->SetMaxShield(maximum);
    if (o->GetShield() > maximum) o->SetShield(maximum);
    return 0;
}

// Returns no value at all, rather than nil, when there is no object, weapon, living attacker or
// known name.
int ScriptGetObjectLastHitWeaponClass(lua_State* L) {
    GameObject* o = ObjectArg(L, 1);
    if (o == nullptr) return 0;
    DamageOwner& last = o->GetCheckedLastDamage();
    // The weapon belongs to the attacking object: only read while that object lives.
    if (last.weapon == nullptr || last.GetAttackingObject() == nullptr) return 0;
    const WeaponClass* c = last.weapon->GetClass();
    // The class keeps only the hash of its name; the text comes from the pool, which may not know
    // it.
    const char* name = c != nullptr ? FindPooledName(c->GetTypeNameHash()) : nullptr;
    if (name == nullptr) return 0;
    lua_pushstring(L, name);
    return 1;
}

int ScriptRespawnObject(lua_State* L) {
    if (GameObject* o = ObjectArg(L, 1)) o->OnRestored();
    return 0;
}

int ScriptSetAIDamageThreshold(lua_State* L) {
    GameObject* o = ObjectArg(L, 1);
    const float value = LuaCheckFloat(L, 2);
    if (o != nullptr && std::isfinite(value)) o->SetFloorFraction(value);
    return 0;
}

int ScriptEnableBuildingLockOn(lua_State* L) {
    GameObject* o = ObjectArg(L, 1);
    const bool on = lua_isnoneornil(L, 2) || LuaArgBool(L, 2);
    // Objects of other damage categories are left unchanged. Category 3 is set for on and 8 for
    // off, and a missing argument means on.
    if (o != nullptr && o->GetDamageCategory() == kBuildingCategory) o->SetLockOnCategory(on ? 3 : 8);
    return 0;
}

int ScriptGetEntityName(lua_State* L) {
    const EntityEx* e = EntityArg(L, 1);
    // Nil covers both a missing entity and an id whose text the pool does not hold.
    PushStringOrNil(L, e != nullptr ? FindPooledName(e->GetObjectId()) : nullptr);
    return 1;
}

int ScriptGetEntityClass(lua_State* L) {
    EntityEx* e = EntityArg(L, 1);
    LuaPushPointerOrNil(L, e != nullptr ? e->GetClass() : nullptr);
    return 1;
}

int ScriptGetEntityClassName(lua_State* L) {
    EntityEx* e = EntityArg(L, 1);
    const EntityClass* c = e != nullptr ? e->GetClass() : nullptr;
    PushStringOrNil(L, c != nullptr ? FindPooledName(c->GetTypeNameHash()) : nullptr);
    return 1;
}

int ScriptSetProperty(lua_State* L) {
    EntityEx* e = EntityArg(L, 1);
    // The name and value are checked before the entity is tested, so wrong types raise an error
    // even for a missing entity.
    const uint32_t property = HashName(luaL_checkstring(L, 2));
    const char* value = PropertyValue(L, 3);
    if (e == nullptr) return 0;
    e->SetInstanceProperty(property, value);
    if (IsNetworkGame())
        if (GameObject* o = e->AsGameObject())
            if (GameObject* mirror = NetFindMirrorObject(o); mirror != nullptr && mirror != o)
                mirror->SetInstanceProperty(property, value);
    return 0;
}

// Takes a class, an optional matrix and an optional name; gives the new entity, or nil if there is
// no such class or nothing was created.
int ScriptCreateEntity(lua_State* L) {
    EntityClass* c = LuaArgClass(L, 1);
    if (c == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    EntityDesc desc;
    Matrix4 placement;
    // The type is tested first, so a nil or other value simply leaves the placement that
    // EntityDesc starts with.
    if (lua_type(L, 2) == LUA_TUSERDATA && LuaArgMatrix(L, 2, &placement)) desc.placement = placement;
    if (lua_type(L, 3) == LUA_TSTRING) {
        desc.objectId = HashName(lua_tostring(L, 3));
        // Stores the text under its hash, so that GetEntityName can later turn the object id back
        // into this name.
        InternName(desc.objectId, lua_tostring(L, 3));
    }
    LuaPushPointerOrNil(L, c->CreateObject(desc));
    return 1;
}

int ScriptDeleteEntity(lua_State* L) {
    EntityEx* e = EntityArg(L, 1);
    if (e == nullptr) return 0;
    if (const GameObject* o = e->AsGameObject()) {
        // The const_cast is needed because GetControllable is called through a non-const object;
        // nothing is changed here.
        const Controllable* c = const_cast<GameObject*>(o)->GetControllable();
        // A unit that a character is using is refused, since the character would be left pointing
        // to a deleted unit.
        if (c != nullptr && c->GetCharacter() != nullptr) {
            SK_LOG(LOG_WARNING, "DeleteEntity: a character's unit is not deleted (KillObject ends it)");
            return 0;
        }
    }
    // The entity goes into the delete queue instead of being destroyed in the middle of the
    // script's call.
    QueueEntityDelete(e);
    return 0;
}

int ScriptGetEntityClassPtr(lua_State* L) {
    LuaPushPointerOrNil(L, LuaArgClass(L, 1));
    return 1;
}

// This changes the class itself, not one entity as SetProperty does.
int ScriptSetClassProperty(lua_State* L) {
    EntityClass* c = LuaArgClass(L, 1);
    const uint32_t property = HashName(luaL_checkstring(L, 2));
    const char* value = PropertyValue(L, 3);
    if (c != nullptr) c->SetProperty(property, value);
    return 0;
}

int ScriptSetEntityMatrix(lua_State* L) {
    EntityGeometry* g = GeometryArg(L, 1);
    Matrix4 m;
    if (g == nullptr || !LuaArgMatrix(L, 2, &m)) return 0;
    // Reads the matrix as 16 floats in a row; one infinite or NaN element rejects it all before
    // the collision object is touched.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite((&m.m[0][0])[i])) return 0;
    g->GetCollisionObject()->SetMatrix(m);
    return 0;
}

int ScriptGetEntityMatrix(lua_State* L) {
    EntityGeometry* g = GeometryArg(L, 1);
    if (g == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const CollisionObject* body = g->GetCollisionObject();
    // The entity's own matrix is the default result, also kept when the named point is not found.
    Matrix4 result = body->GetMatrix();
    if (lua_type(L, 2) == LUA_TSTRING) {
        // Pose entries and bones are keyed by the CRC name hash.
        const uint32_t point = HashNameCrc(lua_tostring(L, 2));
        Matrix4 local;
        // A pose table takes priority: if there is one but it lacks the point, the model is not
        // asked.
        if (const BoneMatrixTable* pose = body->GetPose()) {
            if (const Matrix4* m = pose->Find(point)) result = *m * body->GetMatrix();
        } else if (const GameModel* model = g->GetGeometry();
                   model != nullptr && model->firstModel != nullptr && model->firstModel->GetBoneMatrix(point, &local)) {
            // The bone's matrix is relative to the entity, so it comes first in the product and
            // the entity's matrix carries it into the world.
            result = local * body->GetMatrix();
        }
    }
    LuaPushMatrix(L, result);
    return 1;
}

int ScriptGetPathPoint(lua_State* L) {
    const RedPath* path = FindPath(HashName(luaL_checkstring(L, 1)));
    const float node = lua_isnoneornil(L, 2) ? 0.0f : LuaCheckFloat(L, 2);
    const int index = LuaFloatToInt(node);
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // The test for a negative index must come before the unsigned cast. With four nodes, 0 to 3
    // pass and 4 gives nil.
    if (path == nullptr || !(node > -1.0f) || index < 0 || static_cast<uint32_t>(index) >= path->GetNodeCount()) {
        lua_pushnil(L);
        return 1;
    }
    Quaternion q = path->GetNodeRotation(static_cast<uint32_t>(index));
    // Negating x, y and z gives the conjugate, which for a unit quaternion is the opposite
    // rotation.
    q.x = -q.x;
    q.y = -q.y;
    q.z = -q.z;
    Matrix4 m = Matrix4::Identity();
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero or non-finite quaternion cannot be normalised; the matrix then stays the identity,
    // and the half turn below still applies.
    if (std::isfinite(length) && length > 0.0f) {
        D3DXQuaternionNormalize(&q, &q);
        D3DXMatrixRotationQuaternion(&m, &q);
    }
    // A half turn about the node's up axis.
    for (int c = 0; c < 3; ++c) {
        // Negating rows 0 and 2 but not row 1 is a turn of 180 degrees about row 1: the identity
        // becomes -1, 1, -1 on its diagonal. Flipping just one row would mirror the matrix
        // instead.
        m.m[0][c] = -m.m[0][c];
        m.m[2][c] = -m.m[2][c];
    }
    m.Row(3) = path->GetNodePosition(static_cast<uint32_t>(index));
    m.m[3][3] = 1.0f;
    LuaPushMatrix(L, m);
    return 1;
}

int ScriptGetCommandPostCaptureRegion(lua_State* L) {
    CommandPost* post = FindCommandPostByName(luaL_checkstring(L, 1));
    // Gives nil both for an unknown post and for one without a capture region.
    LuaPushPointerOrNil(L, post != nullptr ? post->GetCaptureRegion() : nullptr);
    return 1;
}

int ScriptGetCommandPostTeam(lua_State* L) {
    CommandPost* post = FindCommandPostByName(luaL_checkstring(L, 1));
    // The team is read from the post's host object, so a post without a host gives nil rather than
    // a team number.
    const GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    if (host != nullptr)
        LuaPushInt(L, host->GetTeam());
    else
        lua_pushnil(L);
    return 1;
}
