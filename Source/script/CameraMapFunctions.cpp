/*
 * Lets mission scripts steer view 0's cameras and the map camera, place map markers and turn
 * object positions into world or screen coordinates. Cameras are looked up through the camera
 * manager on every call, as there may be none, and no pointer is kept. The position setters copy
 * the current matrix, replace its translation and hand it back, so the rotation survives. Each
 * function returns the number of values it pushed for Lua; refused arguments usually end in 0
 * values and no change.
 */
#include "Source/script/CameraMapFunctions.h"

#include <lua5.1/lua.hpp>

#include <cmath>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/RedDebug.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/control/DeathCamera.h"
#include "Source/control/FreeCamera.h"
#include "Source/control/GameCamera.h"
#include "Source/control/MapCamera.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameObject.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RegionListQueries.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Region arguments: a listed region's address or a region name.
void* RegionByHash(uint32_t hash) { return FindRegionById(hash); }
// The comma expression registers the region lookup during static initialisation; the constant
// exists just to make that call run. Region arguments can then be given as a name or as the
// address of a listed region.
const bool s_regionLookup = (SetScriptThingLookup(ScriptThingKind::Region, &RegionByHash, &IsListedRegion), true);
constexpr uint32_t kSmallMiniMapOn = 1u << 3;
constexpr uint32_t kSmallMiniMapOff = 1u << 2;

// Arguments first .. first+count-1 as finite floats; false when any is missing, not a number or not finite.
bool FiniteArgs(lua_State* L, int first, int count, const char* function, float* out) {
    // Reading stops at the first bad argument and may leave the array partly filled, so callers
    // use it only after true.
    for (int i = 0; i < count; ++i)
        if (!LuaArgFiniteFloat(L, first + i, function, &out[i])) return false;
    return true;
}

MapCamera* Map() {
    CameraManager* m = GetCameraManager();
    return m != nullptr ? m->GetMapCamera() : nullptr;
}

ChaseCamera* Chase() {
    CameraManager* m = GetCameraManager();
    // The view count is checked before view 0 is asked for its camera.
    return m != nullptr && m->GetViewCount() > 0 ? m->GetChaseCamera(0) : nullptr;
}

// View 0's current camera.
GameCamera* CurrentCamera() {
    CameraManager* m = GetCameraManager();
    if (m == nullptr || m->GetViewCount() < 1) return nullptr;
    // The first camera that reports itself current wins; when none of the three does, the map
    // camera is the answer, which callers still test for null.
    if (m->IsChaseCameraCurrent(0)) return m->GetChaseCamera(0);
    if (m->IsFreeCameraCurrent(0)) return m->GetFreeCamera();
    if (m->IsDeathCameraCurrent(0)) return m->GetDeathCamera(0);
    return m->GetMapCamera();
}

EntityGeometry* GeometryArg(lua_State* L, int n) {
    return static_cast<EntityGeometry*>(LuaArgObject(L, n, EntityGeometry::kTypeId));
}

int PushVector(lua_State* L, const Vector3& v) {
    LuaPushFloat(L, v.x);
    LuaPushFloat(L, v.y);
    LuaPushFloat(L, v.z);
    return 3;
}

// The marker's kind, size, team mask, colour and flags (arguments 2 to 8); false: no marker.
struct MarkerArgs {
    uint32_t icon = 0;
    float size = 0.0f;
    uint32_t teamMask = 0;
    uint32_t colour = 0;
    bool flags[3] = {true, true, true};
};

bool ReadMarkerArgs(lua_State* L, const char* function, MarkerArgs* out) {
    if (!IsLuaArgString(L, 2)) return false;
    out->icon = HashName(lua_tostring(L, 2));
    // A marker needs a size above zero; zero and negative sizes refuse it.
    if (!LuaArgFiniteFloat(L, 3, function, &out->size) || !(out->size > 0.0f)) return false;
    const int team = LuaToInt(L, 4);
    // Team 0 stands for all teams, any other number for one bit: team 2 gives 0x4. The & 31 keeps
    // the shift within the 32 bits of the mask, as a larger shift is undefined.
    out->teamMask = team == 0 ? kAllTeamsMask : 1u << (static_cast<uint32_t>(team) & 31u);
    out->colour = IsLuaArgString(L, 5) ? HashName(lua_tostring(L, 5)) : 0;
    // A flag left out or nil counts as true, so a script has to pass false to clear it.
    for (int i = 0; i < 3; ++i) out->flags[i] = lua_isnoneornil(L, 6 + i) || LuaArgBool(L, 6 + i);
    return true;
}

uint32_t RemoveMaskArg(lua_State* L, int n) {
    // Without a team number the marker is removed for all teams; team 3 gives 0x8.
    if (lua_isnoneornil(L, n) || !IsLuaArgNumber(L, n)) return kAllTeamsMask;
    return 1u << (static_cast<uint32_t>(LuaToInt(L, n)) & 31u);
}

void AddMarker(GameObject* object, const RedRegion* region, const MarkerArgs& a) {
    // The last value follows the size: a marker of size 10 passes 3.
    AddMapMarker(object, region, a.size, a.icon, a.teamMask, a.colour, a.flags[0], a.flags[1], a.flags[2], a.size * 0.3f);
}

GameObject* ObjectArg(lua_State* L, int n) {
    Entity* e = LuaArgObject(L, n, GameObject::kTypeId);
    return e != nullptr ? e->AsGameObject() : nullptr;
}

}  // namespace

int ScriptAddCameraShot(lua_State* L) {
    float v[7];
    CameraManager* m = GetCameraManager();
    if (!FiniteArgs(L, 1, 7, "AddCameraShot", v) || m == nullptr) return 0;
    // The script gives w first, the constructor takes it last, hence v[0] at the end. Arguments 5
    // to 7 are the position.
    m->AddShot(Quaternion(v[1], v[2], v[3], v[0]), Vector3(v[4], v[5], v[6]));
    return 0;
}

int ScriptSetCameraRotation(lua_State* L) {
    float v[4];
    ChaseCamera* chase = Chase();
    if (!FiniteArgs(L, 1, 4, "SetCameraRotation", v) || chase == nullptr) return 0;
    Quaternion q(v[1], v[2], v[3], v[0]);
    // The script's numbers need not have unit length, so they are normalised: (2, 0, 0, 0) becomes
    // w = 1. Finite but huge numbers can still overflow the squares to infinity, which the next
    // test refuses.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length > 0.0f) || !std::isfinite(length)) return 0;   // a zero quaternion has no orientation
    q = Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    // The new frame takes over row 3 of the old matrix, so the camera turns on the spot.
    chase->SetMatrix(FrameOf(q, chase->GetMatrix().Row(3)));
    return 0;
}

int ScriptSetCameraPosition(lua_State* L) {
    float v[3];
    ChaseCamera* chase = Chase();
    if (!FiniteArgs(L, 1, 3, "SetCameraPosition", v) || chase == nullptr) return 0;
    Matrix4 m = chase->GetMatrix();
    // Row 3 holds the translation. The corner element is set to 1 afterwards, as an affine matrix
    // needs it.
    m.Row(3) = Vector3(v[0], v[1], v[2]);
    m.m[3][3] = 1.0f;
    chase->SetMatrix(m);
    return 0;
}

int ScriptMoveCameraToEntity(lua_State* L) {
    EntityGeometry* g = GeometryArg(L, 1);
    GameCamera* camera = CurrentCamera();
    if (g == nullptr || camera == nullptr) return 0;
    Matrix4 m = g->GetCollisionObject()->GetMatrix();
    // Negating rows 0 and 2 turns the frame half around its own row 1 axis, so the camera stands
    // at the object's position but faces the other way. Two negated rows keep the handedness;
    // negating one would mirror the view.
    for (int c = 0; c < 4; ++c) {
        m.m[0][c] = -m.m[0][c];
        m.m[2][c] = -m.m[2][c];
    }
    camera->SetMatrix(m);
    return 0;
}

int ScriptGetMapCameraPosition(lua_State* L) {
    const MapCamera* map = Map();
    // Without a map camera the script still gets three numbers, all zero.
    return PushVector(L, map != nullptr ? map->GetMatrix().Row(3) : Vector3(0, 0, 0));
}

int ScriptSetMapCameraPosition(lua_State* L) {
    float v[3];
    MapCamera* map = Map();
    if (!FiniteArgs(L, 1, 3, "SetMapCameraPosition", v) || map == nullptr) return 0;
    Matrix4 m = map->GetMatrix();
    m.Row(3) = Vector3(v[0], v[1], v[2]);
    m.m[3][3] = 1.0f;
    map->SetMatrix(m);
    return 0;
}

int ScriptSetMapCameraOffset(lua_State* L) {
    float v[3];
    const int mode = LuaCheckInt(L, 1);
    // The offset exists for modes 0 and 1 and is set on the class, so no map camera has to exist
    // yet.
    if (mode < 0 || mode > 1 || !FiniteArgs(L, 2, 3, "SetMapCameraOffset", v)) return 0;
    MapCamera::SetOffset(mode, Vector3(v[0], v[1], v[2]));
    return 0;
}

int ScriptSetMapCameraPitch(lua_State* L) {
    const int mode = LuaCheckInt(L, 1);
    float angle = 0.0f;
    if (mode < 0 || mode >= MapCamera::kLevels || !LuaArgFiniteFloat(L, 2, "SetMapCameraPitch", &angle)) return 0;
    // The angle is passed on as given, without the degree conversion that SetMapNorthAngle makes.
    MapCamera::SetPitch(mode, angle);
    return 0;
}

int ScriptSetMapCameraZoom(lua_State* L) {
    const int mode = LuaCheckInt(L, 1);
    MapCamera* map = Map();
    if (map != nullptr && mode >= 0 && mode < MapCamera::kLevels) map->SetZoomLevel(mode);
    return 0;
}

int ScriptGetMapCameraZoom(lua_State* L) {
    const MapCamera* map = Map();
    // Without a map camera the three results are 0, 0 and 1.0.
    LuaPushInt(L, map != nullptr ? map->GetZoomLevel() : 0);
    LuaPushInt(L, map != nullptr ? map->GetZoomStep() : 0);
    LuaPushFloat(L, map != nullptr ? map->GetZoomBlend() : 1.0f);
    return 3;
}

int ScriptSnapMapCamera(lua_State*) {
    if (MapCamera* map = Map()) map->Snap();
    return 0;
}

int ScriptSetMapNorthAngle(lua_State* L) {
    const float degrees = LuaCheckFloat(L, 1);
    if (!std::isfinite(degrees)) return 0;
    // The script speaks in degrees, the map in radians: 90 becomes about 1.5708.
    SetMapNorthAngle(degrees * kDegreesToRadians, LuaArgBool(L, 2));
    return 0;
}

int ScriptDisableSmallMapMiniMap(lua_State*) {
    CameraManager* m = GetCameraManager();
    // No manager means no views and an idle loop. For each view the on bit (0x8) is cleared and
    // the off bit (0x4) set while the other bits stay: 0x9 becomes 0x5.
    const int views = m != nullptr ? m->GetViewCount() : 0;
    for (int v = 0; v < views && v < kMapDisplayViews; ++v)
        SetMapDisplayFlags(v, (GetMapDisplayFlags(v) & ~kSmallMiniMapOn) | kSmallMiniMapOff);
    return 0;
}

int ScriptShowAllUnitsOnMinimap(lua_State* L) {
    SetMapShowAllUnits(LuaArgBool(L, 1));
    return 0;
}

int ScriptMapHideCommandPosts(lua_State* L) {
    // A call without arguments hides the posts; an explicit nil is not "none" and goes through
    // LuaArgBool.
    const bool hide = lua_isnone(L, 1) || LuaArgBool(L, 1);
    HUD::EventData d;
    d.SetInt(GetHudLocalPlayerEvent(0, kHudMapHideCPs), hide ? 1 : 0);
    d.Fire();
    return 0;
}

int ScriptMapAddRegionMarker(lua_State* L) {
    const auto* region = static_cast<const RedRegion*>(LuaArgRegion(L, 1));
    MarkerArgs a;
    // A marker belongs to a region or an object, and the other pointer is null; removal passes the
    // same pair.
    if (region != nullptr && ReadMarkerArgs(L, "MapAddRegionMarker", &a)) AddMarker(nullptr, region, a);
    return 0;
}

int ScriptMapRemoveRegionMarker(lua_State* L) {
    if (const auto* region = static_cast<const RedRegion*>(LuaArgRegion(L, 1)))
        RemoveMapMarker(nullptr, region, RemoveMaskArg(L, 2));
    return 0;
}

int ScriptMapAddEntityMarker(lua_State* L) {
    GameObject* object = ObjectArg(L, 1);
    MarkerArgs a;
    if (object != nullptr && ReadMarkerArgs(L, "MapAddEntityMarker", &a)) AddMarker(object, nullptr, a);
    return 0;
}

int ScriptMapRemoveEntityMarker(lua_State* L) {
    if (GameObject* object = ObjectArg(L, 1)) RemoveMapMarker(object, nullptr, RemoveMaskArg(L, 2));
    return 0;
}

int ScriptMapAddClassMarker(lua_State* L) {
    MarkerArgs a;
    if (!IsLuaArgString(L, 1) || !ReadMarkerArgs(L, "MapAddClassMarker", &a)) return 0;
    // The class is named by hash, so no object has to be at hand when the marker is added.
    AddClassMapMarker(HashName(lua_tostring(L, 1)), a.icon, a.size, a.teamMask, a.colour, a.flags[0], a.flags[1],
                      a.flags[2], a.size * 0.3f);
    return 0;
}

int ScriptMapRemoveClassMarker(lua_State* L) {
    if (IsLuaArgString(L, 1)) RemoveClassMapMarker(HashName(lua_tostring(L, 1)), RemoveMaskArg(L, 2));
    return 0;
}

int ScriptGetWorldPosition(lua_State* L) {
    const EntityGeometry* g = GeometryArg(L, 1);
    // An unknown object returns no values, so the script can tell it from an object at the origin.
    if (g == nullptr) return 0;
    return PushVector(L, g->GetCollisionObject()->GetMatrix().Row(3));
}

int ScriptGetScreenPosition(lua_State* L) {
    const EntityGeometry* g = GeometryArg(L, 1);
    if (g == nullptr) return 0;
    Vector3 ndc, screen;
    // The point goes through projection first and is then mapped from the viewport to the screen.
    ProjectWorldPoint(&ndc, g->GetCollisionObject()->GetMatrix().Row(3));
    ViewportToScreen(&screen, ndc);
    return PushVector(L, screen);
}

int ScriptPrint3D(lua_State* L) {
    Matrix4 m;
    const bool matrix = LuaArgMatrix(L, 1, &m);
    // luaL_checkstring raises a Lua error when argument 2 is not text, even if the matrix was bad;
    // a bad matrix alone prints nothing.
    const char* text = luaL_checkstring(L, 2);
    if (!matrix) return 0;
    const uint32_t white = 0xFFFFFFFFu;
    RedDebug::SetTextColor(&white, 0);
    // The "%s" keeps percent signs in the script's text from being read as format directives.
    RedDebug::Printf3D(m.Row(3), "%s", text);
    return 0;
}
