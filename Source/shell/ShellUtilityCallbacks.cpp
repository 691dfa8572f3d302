// The shell's utility script callbacks: files, screen metrics, entity class
// models (and the model of a class's first weapon) and labels for the model
// elements, the key names of the front end's prompts, and the interface
// lighting.
#include <lua5.1/lua.hpp>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/InterfaceLightSet.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/ScriptModelHandles.h"
#include "Source/weapons/WeaponClass.h"
#include "base/ConfinedPath.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

namespace {

constexpr int kDataPathCapacity = 256;
constexpr int kKeyNameCapacity = 128;

// The class is looked up by the hash of its name. A missing or non-string first argument gives
// null, which the callers treat like an unknown class.
EntityClass* ClassArg(lua_State* L) {
    return lua_type(L, 1) == LUA_TSTRING ? FindEntityClass(HashName(lua_tostring(L, 1))) : nullptr;
}

// The first model of a geometry class's game model, or null.
RedModel* GeometryModel(EntityClass* c) {
    // The kind test must come before the static_cast below, which checks nothing itself.
    if (c == nullptr || !c->IsKindOf(EntityGeometryClass::kTypeId)) return nullptr;
    const GameModel* geometry = static_cast<EntityGeometryClass*>(c)->GetGeometry();
    return geometry != nullptr ? geometry->firstModel : nullptr;
}

// The colour fields "red", "green", "blue" of the table on the top that are numbers.
void ReadColour(lua_State* L, Vector4* colour) {
    static const char* const kKeys[3] = {"red", "green", "blue"};
    // Same order as kKeys. The fourth component has no entry here, so it keeps the value the
    // caller put in.
    float* c[3] = {&colour->x, &colour->y, &colour->z};
    for (int i = 0; i < 3; ++i) {
        lua_getfield(L, -1, kKeys[i]);
        // lua_isnumber also accepts a string that reads as a number. A missing field leaves the
        // component as it was, so a script may give only some of the three.
        if (lua_isnumber(L, -1)) *c[i] = LuaToFloat(L, -1);
        lua_pop(L, 1);
    }
}

// Leaves the new table on top of the stack. Each value sits above the table when it is stored,
// hence index -2, and lua_setfield pops it again.
void PushTriple(lua_State* L, const char* k0, float v0, const char* k1, float v1, const char* k2, float v2) {
    lua_newtable(L);
    LuaPushFloat(L, v0);
    lua_setfield(L, -2, k0);
    LuaPushFloat(L, v1);
    lua_setfield(L, -2, k1);
    LuaPushFloat(L, v2);
    lua_setfield(L, -2, k2);
}

void PushColour(lua_State* L, const Vector4& c) { PushTriple(L, "red", c.x, "green", c.y, "blue", c.z); }

}  // namespace

// Wrong arguments return no value at all, which a script can tell from the 0 of a file that was
// not found.
int ScriptIsFileExist(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
    const char* name = lua_tostring(L, 1);
    char path[kDataPathCapacity];
    // The order matters: a name that leads outside the working folder is refused before a path is
    // built or the disk is asked, and FileExists needs the path that BuildDataPath fills in.
    const bool exists = IsPathInsideWorkingFolder(name) &&
                        BuildDataPath(name, kDataPathOther, path, sizeof path, false) && FileExists(path);
    // The answer is a number, not a boolean. Lua treats 0 as true, so scripts have to compare it
    // with a number.
    LuaPushFloat(L, exists ? 1.0f : 0.0f);
    return 1;
}

int ScriptGetScreenInfo(lua_State* L) {
    const RedInterface& screen = RedInterface::Screen();
    const float aspect = GetScreenAspect();
    LuaPushFloat(L, static_cast<float>(screen.Width()));
    LuaPushFloat(L, static_cast<float>(screen.Height()));
    LuaPushFloat(L, screen.ScreenScale());
    // An aspect of 0.75 gives 1, and 0.5625 gives about 1.33. The test keeps a zero aspect from
    // being divided by.
    LuaPushFloat(L, aspect > 0.0f ? 0.75f / aspect : 1.0f);
    return 4;
}

int ScriptGetSafeScreenInfo(lua_State* L) {
    const RedInterface& screen = RedInterface::Screen();
    // A width of 800 with a safe zone of 0.9 gives 720.
    LuaPushFloat(L, static_cast<float>(screen.Width()) * screen.SafeZone());
    LuaPushFloat(L, static_cast<float>(screen.Height()) * screen.SafeZone());
    LuaPushFloat(L, 1.0f);
    return 3;
}

int ScriptGetEntityMesh(lua_State* L) {
    // An unknown class, or one without a model, arrives here as null; the script still gets one
    // result.
    PushScriptModel(L, GeometryModel(ClassArg(L)));
    return 1;
}

int ScriptGetEntityWeaponMesh(lua_State* L) {
    EntityClass* c = ClassArg(L);
    RedModel* model = nullptr;
    if (c != nullptr && c->IsKindOf(GameObjectClass::kTypeId)) {
        const auto* object = static_cast<const GameObjectClass*>(c);
        // The count is tested first so that weapon 0 is asked for only when the class has one.
        const WeaponClass* weapon = object->GetWeaponClassCount() > 0 ? object->GetWeaponClass(0) : nullptr;
        if (weapon != nullptr) model = weapon->model;
    }
    PushScriptModel(L, model);
    return 1;
}

int ScriptGetEntityLabel(lua_State* L) {
    const EntityClass* c = ClassArg(L);
    if (c == nullptr)
        lua_pushnil(L);
    else
        PushLuaWideString(L, c->displayName);
    return 1;
}

int ScriptGetInputKeyName(lua_State* L) {
    char16_t name[kKeyNameCapacity];
    // Anything but a string becomes -1 and so ends in the same nil as a control that is not found.
    const int control = lua_type(L, 1) == LUA_TSTRING ? GuiManager::GetInputControl(lua_tostring(L, 1)) : -1;
    // The buffer is not initialised, so it may be read only after GetInterfaceKeyName has reported
    // success.
    if (control >= 0 && OvInputManager::GetInterfaceKeyName(control, name, kKeyNameCapacity))
        PushLuaWideString(L, name);
    else
        lua_pushnil(L);
    return 1;
}

// Resets the interface lighting to no ambient light and one white light. Light 1 is not touched
// and keeps what a script set before.
int ScriptSetSunlight(lua_State*) {
    const Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    SetInterfaceAmbient(black, black);
    RedDirectionalLight& sun = GetInterfaceLight(0);
    sun.SetDirection(Vector3(1.0f, -1.0f, -1.0f));
    sun.SetColor(Vector4(255.0f, 255.0f, 255.0f, 1.0f));
    return 0;
}

// Builds ambient {top, bottom} and directional {1, 2}, each light with direction {x, y, z} and
// color {red, green, blue}. ScriptSetIFaceLighting reads the same shape, so a script can keep the
// result and hand it back later.
int ScriptGetIFaceLighting(lua_State* L) {
    const LightSetAmbient& ambient = GetInterfaceLightSet()->ambient;
    lua_newtable(L);
    // This second table becomes "ambient"; the result table waits below it until the lua_setfield
    // that stores it.
    lua_newtable(L);
    PushColour(L, ambient.topColour);
    lua_setfield(L, -2, "top");
    PushColour(L, ambient.bottomColour);
    lua_setfield(L, -2, "bottom");
    lua_setfield(L, -2, "ambient");
    lua_newtable(L);
    for (int i = 0; i < 2; ++i) {
        const RedDirectionalLight& light = GetInterfaceLight(i);
        lua_newtable(L);
        PushTriple(L, "x", light.direction_.x, "y", light.direction_.y, "z", light.direction_.z);
        lua_setfield(L, -2, "direction");
        PushColour(L, light.Color());
        lua_setfield(L, -2, "color");
        // Lua rows count from 1, so light 0 becomes row 1 and light 1 row 2.
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "directional");
    return 1;
}

// Works as a partial update: every value starts from the current lighting, and only the fields
// present in the table replace it.
int ScriptSetIFaceLighting(lua_State* L) {
    if (!lua_istable(L, -1)) return 0;
    lua_getfield(L, -1, "ambient");
    if (lua_istable(L, -1)) {
        const LightSetAmbient& current = GetInterfaceLightSet()->ambient;
        // Copies, because both colours are set in one call; a table with only "top" must pass the
        // current bottom colour along.
        Vector4 top = current.topColour, bottom = current.bottomColour;
        lua_getfield(L, -1, "top");
        if (lua_istable(L, -1)) ReadColour(L, &top);
        lua_pop(L, 1);
        lua_getfield(L, -1, "bottom");
        if (lua_istable(L, -1)) ReadColour(L, &bottom);
        lua_pop(L, 1);
        SetInterfaceAmbient(top, bottom);
    }
    // Runs whether or not "ambient" was a table, so that the argument is on top again for the next
    // lookup.
    lua_pop(L, 1);
    lua_getfield(L, -1, "directional");
    if (lua_istable(L, -1)) {
        for (int i = 0; i < 2; ++i) {
            // A missing row pushes nil, and that light is left alone.
            lua_rawgeti(L, -1, i + 1);
            if (lua_istable(L, -1)) {
                RedDirectionalLight& light = GetInterfaceLight(i);
                Vector3 direction = light.direction_;
                Vector4 colour = light.Color();
                lua_getfield(L, -1, "direction");
                if (lua_istable(L, -1)) {
                    static const char* const kAxes[3] = {"x", "y", "z"};
                    float* d[3] = {&direction.x, &direction.y, &direction.z};
                    for (int a = 0; a < 3; ++a) {
                        lua_getfield(L, -1, kAxes[a]);
                        if (lua_isnumber(L, -1)) *d[a] = LuaToFloat(L, -1);
                        lua_pop(L, 1);
                    }
                }
                lua_pop(L, 1);
                lua_getfield(L, -1, "color");
                if (lua_istable(L, -1)) ReadColour(L, &colour);
                lua_pop(L, 1);
                // Set after both sub-tables were read; a part the script left out is written back
                // with its current value.
                light.SetDirection(direction);
                light.SetColor(colour);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return 0;
}

int ScriptShowLoadDisplay(lua_State* L) {
    // Lua truth applies: nil, false or no argument hides the display, while the number 0 shows it.
    if (lua_toboolean(L, 1))
        LoadDisplay::Show();
    else
        LoadDisplay::Hide();
    return 0;
}
